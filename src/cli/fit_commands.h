#pragma once
// The runner's calibration and sensitivity commands:
//   torv-run calibrate SCENARIO.dat --param CONTROL=LO:HI ... --replications R --out FITTED.dat
//            [--max-evals N] [--tolerance X] [--max-seconds S] [--no-uncertainty] [--threads T] [--seed BASE]
//            [--json PATH|-] [--csv PATH]
//   torv-run sensitivity SCENARIO.dat --param CONTROL=LO:HI ... --output NAME --replications R
//            [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH] [--shard K/N]
// Both take --draws sequential|keyed (keyed by default).
#include <string>
#include <string_view>
#include <vector>

#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "cli/analysis_io.h"
#include "cli/replication_options.h"

namespace torv::cli {

bool IsFitCommand(std::string_view firstArgument);

// Replications are per evaluation; only sensitivity takes a shard.
struct FitArgs : ReplicationOptions {
  std::string Command;  // "calibrate" or "sensitivity"
  std::string Scenario;
  std::vector<analysis::FitParameter> Params;  // checked: finite bounds, within the field's for calibrate
  // calibrate
  std::string Out;
  int MaxEvaluations = 60;
  double Tolerance = 1e-3;
  double MaxSeconds = 0;
  bool NoUncertainty = false;  // --no-uncertainty: no sd or correlations of the fitted values
  // sensitivity
  std::string Output;
};

// calibrate and sensitivity on the runner's command line: what CLI11 fills
// in as it parses, checked afterwards by CheckFitCommand.
struct FitOptions {
  FitArgs Args;
  std::vector<std::string> Params;  // CONTROL=LO:HI
  GivenReplicationOptions Given;
  CLI::App* Calibrate = nullptr;
  CLI::App* Sensitivity = nullptr;
};
void AddFitCommands(CLI::App& app, FitOptions& options);

// The checks that take several options together, once calibrate or
// sensitivity was parsed: the command to run, or the status after the reason
// printed.
ParsedCommand<FitArgs> CheckFitCommand(FitOptions& options);

// The command line, read and checked without reading the scenario, as the
// runner reads it (the first argument names calibrate or sensitivity).
ParsedCommand<FitArgs> ParseFitCommand(int argc, const char* const* argv);

// 0 on success, 1 when a scenario cannot be read or is refused or an output
// cannot be written.
int RunFitCommand(const FitArgs& args);

}  // namespace torv::cli
