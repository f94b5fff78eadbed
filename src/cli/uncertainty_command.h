#pragma once
// The runner's uncertainty analysis:
//   torv-run uncertainty SCENARIO.dat --inputs U.json --samples N [--replications R] [--draws keyed|sequential]
//            [--seed BASE] [--threads T] [--json PATH|-] [--csv PATH] [--report PATH.pdf]
//            [--abc [--generations G] [--keep SHARE] [--previous STATE]] [--shard K/N]
// N samples of the uncertain inputs of U.json (a Latin hypercube), each run R
// times (default 1) on the seeds BASE .. BASE + R - 1 that every sample
// shares. With --abc, approximate Bayesian computation from the calibration
// targets: the prior sample, then G generations (default 3) of N samples each,
// every generation keeping the share SHARE (default 0.1) of its samples with
// the smallest mean log SSR. --shard K/N runs the samples i with i mod N = K
// of the prior sample and writes them with --json as a part for `torv-run
// gather`. With --abc it runs them of one generation: the first without
// --previous, else the one after the generations STATE holds; gather joins a
// generation's parts into the next STATE, or after the last into the results.
// --previous without --shard runs the generations after STATE on one
// machine.
#include <optional>
#include <string>
#include <string_view>

#include "analysis/uncertainty.h"
#include "cli/analysis_io.h"
#include "cli/replication_options.h"
#include "report/uncertainty_report.h"

namespace torv::cli {

bool IsUncertaintyCommand(std::string_view firstArgument);

struct UncertaintyArgs : ReplicationOptions {
  std::string Scenario;
  std::string Inputs;  // the uncertain inputs' JSON file
  int Samples = 0;
  std::optional<analysis::AbcPlan> Abc;  // none without --abc
  // --previous: a gathered ABC generation (or a part of one shard), the
  // state the generations after it start from.
  std::optional<std::string> Previous;
};

// uncertainty on the runner's command line: what CLI11 fills in as it
// parses, checked afterwards by CheckUncertaintyCommand.
struct UncertaintyOptions {
  UncertaintyArgs Args;
  GivenReplicationOptions Given;
  bool Abc = false;
  std::optional<int> Generations;
  std::optional<double> Keep;
  CLI::App* Command = nullptr;
};
void AddUncertaintyCommand(CLI::App& app, UncertaintyOptions& options);

// The checks that take several options together, once uncertainty was
// parsed: the command to run, or the status after the reason printed.
ParsedCommand<UncertaintyArgs> CheckUncertaintyCommand(UncertaintyOptions& options);

// The command line, read and checked without reading any file, as the runner
// reads it (the first argument names uncertainty).
ParsedCommand<UncertaintyArgs> ParseUncertaintyCommand(int argc, const char* const* argv);

// The printed table, JSON and CSV of a finished analysis (no PDF), as the
// command writes them and gather of its parts: 1 when the checks refused
// every sample, some results were not finite, or an output failed.
int WriteUncertaintyResults(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                            const report::UncertaintyOutcome& outcome);

// 0 on success; 1 when the inputs' file or the scenario cannot be read or is
// refused, an output cannot be written, or some results were not finite (the
// outputs are then still written).
int RunUncertaintyCommand(const UncertaintyArgs& args);

}  // namespace torv::cli
