#include "cli/analysis_commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/thread_pool.h"
#include "cli/analysis_io.h"
#include "cli/analysis_output.h"
#include "cli/non_finite_runs.h"
#include "cli/option_checks.h"
#include "cli/runner_args.h"
#include "cli/shard_part.h"
#include "inputs/output_paths.h"
#include "inputs/run_inputs.h"
#include "scenario/scenario_io.h"
#include "support/file_replacement.h"

namespace torv::cli {
namespace {

// A replication the model refused part way goes to stderr.
bool ReportRunTrouble(const analysis::ReplicationSet& set, const std::string& scenario) {
  if (set.Problems.empty()) return true;
  PrintError(scenario + " with seed " + std::to_string(set.RefusedSeed) + " was refused:\n" +
             ProblemsText(set.Problems));
  return false;
}

int Replicate(const AnalysisArgs& args, const analysis::ReplicationPlan& plan) {
  const std::optional<RunInputs> inputs = LoadInputs(args.Scenarios[0]);
  if (!inputs) return kFailure;
  const analysis::ReplicationSet set = analysis::RunReplications(*inputs, plan, TerminalProgress());
  if (!ReportRunTrouble(set, args.Scenarios[0])) return kFailure;
  const bool finite = ReportNonFiniteRuns(set, args.Scenarios[0]);
  const int status =
      WriteOutputs(args.Json, args.Csv, ReplicationsText(set), ReplicationsJson(set), ReplicationsCsv(set));
  return finite ? status : kFailure;
}

int Compare(const AnalysisArgs& args, const analysis::ReplicationPlan& plan) {
  const std::optional<RunInputs> a = LoadInputs(args.Scenarios[0]);
  const std::optional<RunInputs> b = LoadInputs(args.Scenarios[1]);
  if (!a || !b) return kFailure;
  const analysis::Comparison c = analysis::CompareScenarios(*a, *b, plan, TerminalProgress());
  const bool aRan = ReportRunTrouble(c.A, args.Scenarios[0]);
  if (!ReportRunTrouble(c.B, args.Scenarios[1]) || !aRan) return kFailure;
  const bool aFinite = ReportNonFiniteRuns(c.A, args.Scenarios[0]);
  const bool finite = ReportNonFiniteRuns(c.B, args.Scenarios[1]) && aFinite;
  const int status = WriteOutputs(args.Json, args.Csv, ComparisonText(c), ComparisonJson(c), ComparisonCsv(c));
  return finite ? status : kFailure;
}

// A shard: only its replications, written as a part for gather, with each
// scenario named by the hash of the bytes it was read from.
int RunShard(const std::string& command, const AnalysisArgs& args, const analysis::ReplicationPlan& plan) {
  const std::optional<std::string> build = ThisBuild();
  if (!build) return kFailure;
  std::vector<RunInputs> inputs;
  PartHeader header{command, *build, {}, plan.BaseSeed, plan.Replications, plan.Part, {}, {}, plan.Draws};
  // Every scenario is read before giving up, so each one's fault is told at once.
  bool readAll = true;
  for (const std::string& path : args.Scenarios) {
    std::optional<HashedInputs> loaded = LoadHashedInputs(path);
    if (!loaded) {
      readAll = false;
      continue;
    }
    inputs.push_back(std::move(loaded->Inputs));
    header.Scenarios.push_back({path, loaded->Sha256, loaded->Absolute});
  }
  if (!readAll) return kFailure;
  const std::vector<analysis::ReplicationSet> sets = analysis::RunReplicationSets(inputs, plan, TerminalProgress());
  bool ran = true;
  for (size_t k = 0; k < sets.size(); ++k) ran = ReportRunTrouble(sets[k], args.Scenarios[k]) && ran;
  if (!ran) return kFailure;
  bool finite = true;
  for (size_t k = 0; k < sets.size(); ++k) finite = ReportNonFiniteRuns(sets[k], args.Scenarios[k]) && finite;
  const int status = WritePart(*args.Json, ReplicationsPart(header, sets), plan.Part, plan.Replications);
  return finite ? status : kFailure;
}

// The options both commands share.
void AddCommonOptions(CLI::App& command, AnalysisOptions& options) {
  AddReplicationOptions(command, options.Args, options.Given,
                        {"number of whole runs, R",
                         "base seed 0 to 4294967295: replication i is seeded BASE + i (default: from the clock)",
                         "sequential or keyed (default): keyed gives each source of randomness its own stream, so "
                         "scenarios on the same seeds differ by their inputs, not by where their draws fell"});
  AddShardOption(command, options.Given);
}

}  // namespace

bool IsAnalysisCommand(std::string_view firstArgument) {
  return firstArgument == "replicate" || firstArgument == "compare";
}

void AddAnalysisCommands(CLI::App& app, AnalysisOptions& options) {
  options.Replicate = app.add_subcommand("replicate", "R whole runs of one scenario, seeded BASE + i");
  options.Replicate->add_option("SCENARIO.dat", options.Scenario, "the scenario file")->required();
  AddCommonOptions(*options.Replicate, options);
  options.Compare = app.add_subcommand("compare", "scenarios A and B over the same R seeds");
  options.Compare->add_option("A.dat", options.A, "scenario A")->required();
  options.Compare->add_option("B.dat", options.B, "scenario B")->required();
  AddCommonOptions(*options.Compare, options);
}

ParsedCommand<AnalysisArgs> CheckAnalysisCommand(AnalysisOptions& options) {
  AnalysisArgs& args = options.Args;
  if (!TakeSeed(options.Given, args) || !TakeDraws(options.Given, args) || !OutputNamesGiven(args.Json, args.Csv) ||
      !SeedsWithinRange(args, args.Replications, "of the replications") || !TakeShard(options.Given, args))
    return {};
  const bool replicate = options.Replicate->parsed();
  args.Command = replicate ? "replicate" : "compare";
  args.Scenarios =
      replicate ? std::vector<std::string>{options.Scenario} : std::vector<std::string>{options.A, options.B};
  return {std::move(args), kSuccess};
}

ParsedCommand<AnalysisArgs> ParseAnalysisCommand(int argc, const char* const* argv) {
  return CommandOfKind<AnalysisArgs>(ParseRunnerCommandLine(argc, argv));
}

int RunAnalysisCommand(const AnalysisArgs& args) {
  if (const std::vector<Problem> clashes = OutputClashes(args.Json, args.Csv, args.Scenarios); !clashes.empty()) {
    PrintError("the command was refused:\n" + ProblemsText(clashes));
    return kFailure;
  }

  analysis::ReplicationPlan plan{args.Replications, args.Seed ? *args.Seed : ClockSeedFor(args.Replications),
                                 args.Threads};
  plan.Draws = args.Draws;
  try {
    if (args.Shard) {
      plan.Part = *args.Shard;
      return RunShard(args.Command, args, plan);
    }
    return args.Command == "replicate" ? Replicate(args, plan) : Compare(args, plan);
  } catch (const std::exception& e) {  // out of memory for R runs side by side, or a thread that cannot start
    PrintError(std::string("the replications stopped: ") + e.what() + ".");
    return kFailure;
  }
}

}  // namespace torv::cli
