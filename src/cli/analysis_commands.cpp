/*
 * Takes the replicate and compare commands from option definitions to exit status.
 * AddAnalysisCommands binds the flags to an AnalysisOptions; once the parser has filled it,
 * CheckAnalysisCommand settles the options that depend on each other and moves the finished
 * AnalysisArgs out. RunAnalysisCommand refuses clashing outputs, builds one replication plan and
 * hands it to one of five runners. Each runner loads its scenarios, runs them, stops if the model
 * refused a run, and then writes its results. Results that are not finite do not stop the writing,
 * but they turn the exit status into a failure.
 */
#include "cli/analysis_commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "analysis/stopping_rule.h"
#include "analysis/thread_pool.h"
#include "analysis/uncertainty.h"
#include "cli/analysis_io.h"
#include "cli/analysis_output.h"
#include "cli/analysis_report.h"
#include "cli/non_finite_runs.h"
#include "cli/option_checks.h"
#include "cli/runner_args.h"
#include "cli/shard_part.h"
#include "inputs/output_paths.h"
#include "inputs/run_inputs.h"
#include "report/replication_reports.h"
#include "report/report_csv.h"
#include "report/report_json.h"
#include "report/uncertain_comparison_report.h"
#include "scenario/scenario_io.h"
#include "support/file_replacement.h"

namespace torv::cli {
namespace {

// A replication the model refused part way goes to stderr.
bool ReportRunTrouble(const analysis::ReplicationSet& set, const std::string& scenario) {
  // True tells the caller to go on. A set with problems is given up whole, so its callers return
  // before any output is written.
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
  // Kept for the last line instead of returning at once: the outputs are still written when some
  // results are not finite, and only the exit status tells of it.
  const bool finite = ReportNonFiniteRuns(set, args.Scenarios[0]);
  const int status =
      WriteOutputs(args.Json, args.Csv, ReplicationsText(set), ReplicationsJson(set), ReplicationsCsv(set));
  const int reported = WithAnalysisReport(status, args, "replicate", args.Scenarios, report::ReplicationsReport(set));
  return finite ? reported : kFailure;
}

// The stopping rule's outcome as a line under the replications' table and a
// "stopping_rule" member of their JSON.
void AddStoppingRule(report::Report& report, const analysis::StoppingRule& rule,
                     const analysis::StoppingOutcome& outcome) {
  // Counted from the seeds of the final set, not from the plan, because the rule may have gone on
  // past the number it started with.
  const int r = static_cast<int>(outcome.Set.Seeds.size());
  // The half-width is optional in the outcome, so the text line needs words for the case where
  // there is none.
  const std::string halfwidth = outcome.Halfwidth ? report::ShortNumber(*outcome.Halfwidth) : "not defined";
  std::string line = "Stopping rule: " + std::to_string(r) + " replications; the 95% half-width of the mean of \"" +
                     rule.Statistic + "\" is " + halfwidth + ", target " + report::ShortNumber(rule.TargetHalfwidth);
  if (outcome.Met) line += ": met.";
  else line += ": not met within " + std::to_string(rule.MaxReplications) + " replications.";
  // Goes in front of the sections the replications' report already has, so the outcome of the rule
  // is the first of them.
  report.Sections.insert(report.Sections.begin(), report::LinesSection({line}));
  report.Fields.push_back(report::GroupField(
      "stopping_rule",
      {report::SingleField("statistic", rule.Statistic), report::SingleField("target_halfwidth", rule.TargetHalfwidth),
       report::SingleField("halfwidth", report::NumberValue(outcome.Halfwidth)),
       report::SingleField("replications", static_cast<long long>(r)),
       report::SingleField("met", report::YesNo{outcome.Met})}));
}

int ReplicateUntil(const AnalysisArgs& args, const analysis::ReplicationPlan& plan) {
  const std::optional<RunInputs> inputs = LoadInputs(args.Scenarios[0]);
  if (!inputs) return kFailure;
  // Until is dereferenced without a test: RunAnalysisCommand comes here only when it is set. The
  // plan's Replications is the number the rule starts from.
  const analysis::StoppingOutcome outcome = analysis::RunUntilHalfwidth(*inputs, plan, *args.Until, TerminalProgress());
  const analysis::ReplicationSet& set = outcome.Set;
  if (!ReportRunTrouble(set, args.Scenarios[0])) return kFailure;
  const bool finite = ReportNonFiniteRuns(set, args.Scenarios[0]);
  // Kept in a variable of its own because the rule's outcome is added to it. The text, JSON, CSV
  // and analysis report below are all made from this one object and so agree.
  report::Report report = report::ReplicationsReport(set);
  AddStoppingRule(report, *args.Until, outcome);
  const int status =
      WriteOutputs(args.Json, args.Csv, ReportText(report), report::ReportJson(report), report::ReportCsv(report));
  const int reported = WithAnalysisReport(status, args, "replicate", args.Scenarios, report);
  return finite ? reported : kFailure;
}

int Compare(const AnalysisArgs& args, const analysis::ReplicationPlan& plan) {
  // Both files are loaded before either result is tested, so two bad scenarios are both told in
  // one go.
  const std::optional<RunInputs> a = LoadInputs(args.Scenarios[0]);
  const std::optional<RunInputs> b = LoadInputs(args.Scenarios[1]);
  if (!a || !b) return kFailure;
  const analysis::Comparison c = analysis::CompareScenarios(*a, *b, plan, TerminalProgress());
  // A's result is stored first and B's call stands on the left of the ||, so both scenarios'
  // troubles are printed, A's before B's. Testing A first in the condition would hide B's whenever
  // A was refused.
  const bool aRan = ReportRunTrouble(c.A, args.Scenarios[0]);
  if (!ReportRunTrouble(c.B, args.Scenarios[1]) || !aRan) return kFailure;
  const bool aFinite = ReportNonFiniteRuns(c.A, args.Scenarios[0]);
  // The call comes before aFinite for the same reason: && would skip B's report if A's result were
  // tested first.
  const bool finite = ReportNonFiniteRuns(c.B, args.Scenarios[1]) && aFinite;
  const int status = WriteOutputs(args.Json, args.Csv, ComparisonText(c), ComparisonJson(c), ComparisonCsv(c));
  const int reported = WithAnalysisReport(status, args, "compare", args.Scenarios, report::ComparisonReport(c));
  return finite ? reported : kFailure;
}

// Samples whose runs gave results that are not finite, named on stderr (the
// first ten); true when there were none. The differences leave those results out.
bool ReportNonFiniteSamples(const analysis::SampleSet& set, const std::string& scenario) {
  constexpr int kNamed = 10;
  int samples = 0;
  // A sample counts once however many warnings it has, and all its warnings are printed if it is
  // among the first ten. The count goes on past ten, so with 12 such samples out of 200, ten are
  // named and the closing line says 12 of the 200.
  for (size_t j = 0; j < set.Runs.size(); ++j) {
    if (set.Runs[j].Warnings.empty()) continue;
    if (++samples <= kNamed)
      for (const std::string& warning : set.Runs[j].Warnings)
        PrintError(scenario + ", sample " + std::to_string(j) + ", " + warning);
  }
  if (samples == 0) return true;
  PrintError(std::to_string(samples) + " of the " + std::to_string(set.Runs.size()) + " samples of " + scenario +
             " gave results that are not finite in some replication (named above, the first " + std::to_string(kNamed) +
             " at most); the differences leave those results out.");
  return false;
}

// A and B at the same samples of the uncertain inputs, on the same seeds.
int CompareUnderUncertainty(const AnalysisArgs& args, const analysis::ReplicationPlan& replications) {
  // The uncertain inputs are read before the scenarios, so a fault in their file ends the command
  // without loading either.
  const analysis::UncertainInputsRead read = analysis::ReadUncertainInputs(args.Inputs);
  if (!read.Error.empty()) {
    PrintError(read.Error);
    return kFailure;
  }
  const std::optional<RunInputs> a = LoadInputs(args.Scenarios[0]);
  const std::optional<RunInputs> b = LoadInputs(args.Scenarios[1]);
  if (!a || !b) return kFailure;
  report::UncertainComparisonOutcome o;
  // The outcome carries the names, the plan and both sample sets together, since the report is
  // made from this one object. Seeds, draws and threads are copied from the replication plan, so
  // the common options mean the same here as in a plain compare.
  o.A = args.Scenarios[0];
  o.B = args.Scenarios[1];
  o.InputsFile = args.Inputs;
  o.Plan.Inputs = read.Inputs;
  o.Plan.Samples = args.Samples;
  o.Plan.Replications = replications.Replications;
  o.Plan.BaseSeed = replications.BaseSeed;
  o.Plan.Threads = replications.Threads;
  o.Plan.Draws = replications.Draws;
  o.Plan.CurvePoints = 0;
  bool accepted = true;
  // The same plan is checked against each scenario, and the loop does not stop at the first
  // refusal, so the problems of A and B are both printed before any run starts.
  for (size_t k = 0; k < 2; ++k)
    if (const std::vector<Problem> problems = analysis::CheckUncertaintyPlan(k == 0 ? *a : *b, o.Plan);
        !problems.empty()) {
      PrintError(args.Scenarios[k] + " was refused with these uncertain inputs:\n" + ProblemsText(problems));
      accepted = false;
    }
  if (!accepted) return kFailure;
  // The points are drawn once and given to both scenarios. Sample j of A and sample j of B
  // therefore have the same uncertain inputs, which is what lets the two sets be compared sample
  // by sample. Drawing them separately for each would break that pairing.
  const std::vector<std::vector<double>> points = analysis::PriorPoints(o.Plan);
  o.SetA = analysis::RunSamples(*a, o.Plan, points, TerminalProgress());
  // B's runs are skipped when A's set is not complete, since there would be nothing to compare
  // them with. SetB then stays as it was default constructed, and the loop below looks for the
  // problems to print.
  if (o.SetA.Complete()) o.SetB = analysis::RunSamples(*b, o.Plan, points, TerminalProgress());
  for (const analysis::SampleSet* set : {&o.SetA, &o.SetB})
    if (!set->Problems.empty()) {
      // The set's address tells which scenario it belongs to. RefusedRun goes into the message so
      // that the reader knows which run was refused.
      PrintError((set == &o.SetA ? o.A : o.B) + " (" + set->RefusedRun + ") was refused:\n" +
                 ProblemsText(set->Problems));
      return kFailure;
    }
  // Reached only when neither set has problems.
  o.Differences = analysis::CompareUnderUncertainty(o.SetA, o.SetB);
  // A single & on purpose: both operands are evaluated, so samples of B are still reported when A
  // has some. With && a false result for A would drop B's.
  const bool finite = ReportNonFiniteSamples(o.SetA, o.A) & ReportNonFiniteSamples(o.SetB, o.B);
  const report::Report report = report::UncertainComparisonReport(o);
  const int status =
      WriteOutputs(args.Json, args.Csv, ReportText(report), report::ReportJson(report), report::ReportCsv(report));
  const int reported = WithAnalysisReport(status, args, "compare", args.Scenarios, report);
  return finite ? reported : kFailure;
}

// A shard: only its replications, written as a part for gather, with each
// scenario named by the hash of the bytes it was read from.
int RunShard(const std::string& command, const AnalysisArgs& args, const analysis::ReplicationPlan& plan) {
  // A part carries the build that made it, so without one there is nothing to write and the
  // command ends before reading a scenario.
  const std::optional<std::string> build = ThisBuild();
  if (!build) return kFailure;
  std::vector<RunInputs> inputs;
  // Filled by position, so the order here must follow the members of PartHeader. The list of
  // scenarios starts empty and grows in the loop below.
  PartHeader header{command, *build, {}, plan.BaseSeed, plan.Replications, plan.Part, {}, {}, plan.Draws};
  // Every scenario is read before giving up, so each one's fault is told at once.
  bool readAll = true;
  for (const std::string& path : args.Scenarios) {
    std::optional<HashedInputs> loaded = LoadHashedInputs(path);
    if (!loaded) {
      readAll = false;
      continue;
    }
    // Inputs and header.Scenarios grow together, in the order of args.Scenarios. Only the Inputs
    // member is moved from, so the hash and the path can still be read on the next line.
    inputs.push_back(std::move(loaded->Inputs));
    header.Scenarios.push_back({path, loaded->Sha256, loaded->Absolute});
  }
  if (!readAll) return kFailure;
  // From here on every scenario has been loaded, so sets[k] belongs to args.Scenarios[k]. If a
  // failed one had merely been skipped, the indexes would no longer match.
  const std::vector<analysis::ReplicationSet> sets = analysis::RunReplicationSets(inputs, plan, TerminalProgress());
  bool ran = true;
  // The call stands before ran in the &&, so each refused scenario is told, not just the first.
  // The loop for finite results below keeps the same order.
  for (size_t k = 0; k < sets.size(); ++k) ran = ReportRunTrouble(sets[k], args.Scenarios[k]) && ran;
  if (!ran) return kFailure;
  bool finite = true;
  for (size_t k = 0; k < sets.size(); ++k) finite = ReportNonFiniteRuns(sets[k], args.Scenarios[k]) && finite;
  // Json must be set by now; ShardUsage turns down a shard without it. No text, CSV or analysis
  // report is written here, only the part.
  const int status = WritePart(*args.Json, ReplicationsPart(header, sets), plan.Part, plan.Replications);
  return finite ? status : kFailure;
}

// replicate's --until-halfwidth, --statistic and --max-replications into
// options.Args.Until; --replications, which the rule makes optional, is
// otherwise required. False with the reason printed.
bool TakeStoppingRule(AnalysisOptions& options) {
  AnalysisArgs& args = options.Args;
  // Asks whether the option was typed, not what value it holds, because the value alone cannot
  // show that it was left out.
  const bool given = options.Replicate->get_option("--replications")->count() > 0;
  if (!options.UntilHalfwidth) {
    // Without a target these two would have no effect, so they are refused instead of being
    // silently ignored.
    if (options.Statistic || options.MaxReplications) {
      PrintError("--statistic and --max-replications go with --until-halfwidth.");
      return false;
    }
    if (!given) PrintError("replicate: --replications is required (or --until-halfwidth).");
    return given;
  }
  analysis::StoppingRule rule;
  const std::string& text = *options.UntilHalfwidth;
  double target = 0;
  // The whole text must be one number: "0.5x" stops at the x and is refused because end is not the
  // end of the text. from_chars also reads "inf" and "nan" without an error, hence the test for a
  // finite value. "1e-3" is accepted.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), target);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(target) || target <= 0) {
    PrintError("--until-halfwidth must be a number above 0; it is \"" + text + "\".");
    return false;
  }
  rule.TargetHalfwidth = target;
  // When the option is absent the rule keeps its own default name, which then goes through the
  // same check.
  if (options.Statistic) rule.Statistic = *options.Statistic;
  // Looked up before any run, so a misspelt name costs no computing time, and the message lists
  // the names that would do.
  if (!analysis::KnownStatistic(rule.Statistic)) {
    std::string names;
    for (const std::string& name : analysis::StatisticNames()) names += "\n  " + name;
    PrintError("--statistic \"" + rule.Statistic + "\" is not a statistic of a run; the statistics are:" + names);
    return false;
  }
  if (options.MaxReplications) rule.MaxReplications = *options.MaxReplications;
  // The default start is capped by the limit: a start of 8 with --max-replications 4 becomes 4.
  // The comparison below can therefore fail only for a --replications that was typed.
  if (!given) args.Replications = std::min(analysis::kStoppingStartReplications, rule.MaxReplications);
  if (args.Replications > rule.MaxReplications) {
    PrintError("--replications (" + std::to_string(args.Replications) + ") is more than --max-replications (" +
               std::to_string(rule.MaxReplications) + ").");
    return false;
  }
  // Set last, so Until holds a value only after every check here has passed. Later code takes its
  // presence to mean that a stopping rule is in force.
  args.Until = rule;
  return true;
}

// The options both commands share.
void AddCommonOptions(CLI::App& command, AnalysisOptions& options) {
  // Both subcommands bind to the same Args and Given, so the later checks read one place whichever
  // command was parsed.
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
  // CLI11 keeps references to the members of options and writes through them while parsing, so the
  // object must stay where it is until the parse is over. The subcommand pointers are kept because
  // the checks ask them what was parsed.
  options.Replicate = app.add_subcommand("replicate", "R whole runs of one scenario, seeded BASE + i");
  options.Replicate->add_option("SCENARIO.dat", options.Scenario, "the scenario file")->required();
  // Must come before get_option below, which throws for an option that has not been added yet.
  AddCommonOptions(*options.Replicate, options);
  // With a stopping rule R is where the batches start; without, it is needed.
  options.Replicate->get_option("--replications")->required(false);
  options.Replicate->add_option("--until-halfwidth", options.UntilHalfwidth,
                                "X: add replications (R, then doubling R) until the 95% half-width of the mean of "
                                "the statistic is at most X (R starts at --replications, default " +
                                    std::to_string(analysis::kStoppingStartReplications) + ")");
  options.Replicate->add_option("--statistic", options.Statistic,
                                "NAME: the statistic of --until-halfwidth (default \"Log SSR\")");
  options.Replicate
      ->add_option("--max-replications", options.MaxReplications,
                   "N: the most replications --until-halfwidth runs (default " +
                       std::to_string(analysis::kStoppingMaxReplications) + ")")
      ->transform(DecimalWholeNumber(1, 1000000));
  options.Compare = app.add_subcommand("compare", "scenarios A and B over the same R seeds");
  options.Compare->add_option("A.dat", options.A, "scenario A")->required();
  options.Compare->add_option("B.dat", options.B, "scenario B")->required();
  AddCommonOptions(*options.Compare, options);
  // Bound to optionals, so that an option left out can be told from one given an empty value.
  options.Compare->add_option("--inputs", options.Inputs,
                              "U.json: compare under uncertainty, at --samples samples of these uncertain inputs");
  options.Compare->add_option("--samples", options.Samples, "N: samples of the uncertain inputs of --inputs")
      ->transform(DecimalWholeNumber(1, 1000000));
}

ParsedCommand<AnalysisArgs> CheckAnalysisCommand(AnalysisOptions& options) {
  // Every early return {} leaves Line empty and Status at kUsageError, which ends the command as a
  // usage error. Args is a reference into options, so the checks below fill in the object that is
  // finally moved out.
  AnalysisArgs& args = options.Args;
  const bool replicate = options.Replicate->parsed();
  if (replicate && !TakeStoppingRule(options)) return {};
  // With a stopping rule the seeds are checked for the largest number it may reach, not for its
  // start: a start of 8 with a limit of 1024 is checked as 1024 seeds. Otherwise the range could
  // be left in the middle of the run.
  const int seedsUsed = args.Until ? std::max(args.Replications, args.Until->MaxReplications) : args.Replications;
  // The || stops at the first check that fails, so the later ones do not run. TakeSeed comes ahead
  // of SeedsWithinRange, which is given the same args.
  if (!TakeSeed(options.Given, args) || !TakeDraws(options.Given, args) || !OutputNamesGiven(args.Json, args.Csv) ||
      !SeedsWithinRange(args, seedsUsed, "of the replications") || !TakeShard(options.Given, args))
    return {};
  if (args.Until && args.Shard) {
    PrintError(
        "--until-halfwidth cannot be used with --shard: how many replications to run is known only as they run. "
        "Run the shards with a fixed --replications.");
    return {};
  }
  // Unequal means that exactly one of the two was given. After this test, finding Inputs set is
  // enough to dereference Samples as well.
  if (options.Inputs.has_value() != options.Samples.has_value()) {
    PrintError("compare: --inputs and --samples go together.");
    return {};
  }
  if (options.Inputs) {
    // RunAnalysisCommand takes an empty Inputs to mean a plain compare, so an empty name let
    // through here would quietly run a different analysis.
    if (options.Inputs->empty()) {
      PrintError("compare: --inputs needs a file name.");
      return {};
    }
    if (args.Shard) {
      PrintError("compare: --shard is not taken with --inputs; a comparison under uncertainty runs on one machine.");
      return {};
    }
    args.Inputs = *options.Inputs;
    args.Samples = *options.Samples;
  }
  // RunAnalysisCommand tests for "replicate" and treats anything else as compare, so these two
  // spellings must match it.
  args.Command = replicate ? "replicate" : "compare";
  args.Scenarios =
      replicate ? std::vector<std::string>{options.Scenario} : std::vector<std::string>{options.A, options.B};
  // Moves the arguments out of options, which is why this can be called only once for each parse.
  return {std::move(args), kSuccess};
}

ParsedCommand<AnalysisArgs> ParseAnalysisCommand(int argc, const char* const* argv) {
  return CommandOfKind<AnalysisArgs>(ParseRunnerCommandLine(argc, argv));
}

int RunAnalysisCommand(const AnalysisArgs& args) {
  // Checked before a scenario is loaded or a run starts, so a long computation cannot end in an
  // output that was never allowed.
  std::vector<Problem> clashes = OutputClashes(args.Json, args.Csv, args.Scenarios, ReportOutputs(args));
  // The uncertain inputs' file is not among the scenarios, so it needs a check of its own. Its
  // clashes join the same list and are told together with the others.
  if (!args.Inputs.empty())
    for (Problem& p : InputsFileClashes(args.Json, args.Csv, ReportOutputs(args), args.Inputs))
      clashes.push_back(std::move(p));
  if (!clashes.empty()) {
    PrintError("the command was refused:\n" + ProblemsText(clashes));
    return kFailure;
  }

  // The base seed is settled once, here. Both scenarios of a compare get it through the one plan,
  // and that keeps them on the same seeds even when it comes from the clock.
  analysis::ReplicationPlan plan{args.Replications, args.Seed ? *args.Seed : ClockSeedFor(args.Replications),
                                 args.Threads};
  plan.Draws = args.Draws;
  try {
    // Tested before the command's name, because a shard of either command takes the same way; the
    // name is passed on and stored in the part.
    if (args.Shard) {
      plan.Part = *args.Shard;
      return RunShard(args.Command, args, plan);
    }
    if (args.Command == "replicate") return args.Until ? ReplicateUntil(args, plan) : Replicate(args, plan);
    return args.Inputs.empty() ? Compare(args, plan) : CompareUnderUncertainty(args, plan);
  } catch (const std::exception& e) {  // out of memory for R runs side by side, or a thread that cannot start
    // Turns the exception into a message and the ordinary failure status, so it does not leave the
    // command.
    PrintError(std::string("the replications stopped: ") + e.what() + ".");
    return kFailure;
  }
}

}  // namespace torv::cli
