#pragma once
// The runner's analysis commands, beside the single run:
//   torv-run replicate SCENARIO.dat --replications R [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
//   torv-run compare A.dat B.dat --replications R [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
// Both take --draws sequential|keyed (keyed by default). Either with --shard K/N runs only the replications i with i
// mod N = K and writes them with --json as a part for `torv-run gather`. replicate with
//   --until-halfwidth X [--statistic NAME] [--max-replications N]
// runs R replications (--replications, default 8), then doubles R until the 95% half-width of the mean of NAME
// (default "Log SSR") is at most X, or R reaches N (default 1024); not with --shard. compare with
//   --inputs U.json --samples N
// runs A and B at the same N samples of the uncertain inputs of U.json (a Latin hypercube), each R times on the
// seeds every sample shares, and gives the spread of B - A over the samples; not with --shard.
#include <string>
#include <string_view>
#include <vector>

#include "analysis/replications.h"
#include "analysis/stopping_rule.h"
#include "cli/analysis_io.h"
#include "cli/replication_options.h"

namespace torv::cli {

// Whether the first argument names an analysis command rather than a scenario.
bool IsAnalysisCommand(std::string_view firstArgument);

struct AnalysisArgs : ReplicationOptions {
  std::string Command;                          // "replicate" or "compare"
  std::vector<std::string> Scenarios;           // one for replicate, A and B for compare
  std::optional<analysis::StoppingRule> Until;  // replicate until a half-width is met
  // compare under uncertainty: the uncertain inputs' file and the samples of
  // them at which A and B both run (R times each); empty without --inputs.
  std::string Inputs;
  int Samples = 0;
};

// replicate and compare on the runner's command line: what CLI11 fills in
// as it parses, checked afterwards by CheckAnalysisCommand.
struct AnalysisOptions {
  AnalysisArgs Args;
  GivenReplicationOptions Given;
  std::string Scenario, A, B;
  // replicate's stopping rule as given, checked by CheckAnalysisCommand.
  std::optional<std::string> UntilHalfwidth, Statistic;
  std::optional<int> MaxReplications;
  // compare's --inputs and --samples as given, checked by CheckAnalysisCommand.
  std::optional<std::string> Inputs;
  std::optional<int> Samples;
  CLI::App* Replicate = nullptr;
  CLI::App* Compare = nullptr;
};
void AddAnalysisCommands(CLI::App& app, AnalysisOptions& options);

// The checks that take several options together, once replicate or compare
// was parsed: the command to run, or the status after the reason printed.
ParsedCommand<AnalysisArgs> CheckAnalysisCommand(AnalysisOptions& options);

// The command line, read and checked without reading a scenario, as the
// runner reads it (the first argument names replicate or compare).
ParsedCommand<AnalysisArgs> ParseAnalysisCommand(int argc, const char* const* argv);

// Runs one analysis command: 0 on success, 1 when a scenario cannot be read
// or is refused or an output cannot be written.
int RunAnalysisCommand(const AnalysisArgs& args);

}  // namespace torv::cli
