#include "cli/uncertainty_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analysis/statistic_table.h"
#include "analysis/uncertain_inputs.h"
#include "cli/analysis_output.h"
#include "cli/analysis_report.h"
#include "cli/option_checks.h"
#include "cli/runner_args.h"
#include "cli/shard_part.h"
#include "inputs/output_paths.h"
#include "report/pdf_report.h"
#include "report/report_csv.h"
#include "report/uncertainty_report.h"

namespace torv::cli {
namespace {

// How many samples with results that are not finite are named one by one.
constexpr size_t kNonFiniteNamed = 10;

// --keep: a share above 0 and at most 1.
CLI::Validator KeepShare() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            value <= 0 || value > 1)
          return "must be a number above 0 and at most 1; it is \"" + text + "\"";
        return {};
      },
      "SHARE");
}

// Without ABC every sample runs on the R seeds BASE .. BASE + R - 1; with
// it, each sample of each generation on R seeds of its own.
int64_t SeedsUsed(const UncertaintyArgs& args) {
  if (!args.Abc) return args.Replications;
  return int64_t{args.Abc->Generations + 1} * args.Samples * args.Replications;
}
std::string SeedsFor(const UncertaintyArgs& args) {
  return args.Abc ? "of the samples of every generation, each on seeds of its own"
                  : "of the replications every sample runs";
}

// --generations and --keep need --abc; false with the reason printed.
bool TakeAbc(UncertaintyOptions& options) {
  if (!options.Abc) {
    if (!options.Generations && !options.Keep) return true;
    PrintError("--generations and --keep go with --abc.");
    return false;
  }
  analysis::AbcPlan abc;
  if (options.Generations) abc.Generations = *options.Generations;
  if (options.Keep) abc.Keep = *options.Keep;
  options.Args.Abc = abc;
  return true;
}

// The outputs may replace neither the scenario, nor the inputs' file, nor
// each other, and each must be a file that can be written.
std::vector<Problem> OutputProblems(const UncertaintyArgs& args) {
  std::vector<Problem> problems = InputsFileClashes(args.Json, args.Csv, ReportOutputs(args), args.Inputs);
  for (Problem& p : OutputClashes(args.Json, args.Csv, {args.Scenario}, ReportOutputs(args)))
    problems.push_back(std::move(p));
  return problems;
}

std::string RefusedText(const std::vector<Problem>& problems, const std::string& refusedRun) {
  return "the uncertainty analysis was refused" + (refusedRun.empty() ? std::string() : " (" + refusedRun + ")") +
         ":\n" + ProblemsText(problems);
}

// Each sample whose runs gave results that are not finite, then how many:
// the outputs are written, but the statistics leave those results out.
bool ReportNonFiniteSamples(const report::UncertaintyOutcome& o) {
  std::vector<std::string> lines;
  size_t samples = 0, total = 0;
  auto look = [&](const analysis::SampleSet& set, const std::string& generation) {
    total += set.Runs.size();
    for (size_t j = 0; j < set.Runs.size(); ++j) {
      if (set.Runs[j].Warnings.empty()) continue;
      ++samples;
      const std::string sample = "sample " + std::to_string(set.Part.Replication(static_cast<int>(j))) + generation;
      for (const std::string& warning : set.Runs[j].Warnings)
        if (lines.size() < kNonFiniteNamed) lines.push_back(o.Scenario + ", " + sample + ", " + warning);
    }
  };
  if (o.AbcSettings)
    for (size_t g = 0; g < o.Abc.Generations.size(); ++g)
      look(o.Abc.Generations[g].Set, " of generation " + std::to_string(g));
  else look(o.Prior, "");
  if (samples == 0) return true;
  for (const std::string& line : lines) PrintError(line);
  PrintError(std::to_string(samples) + " of the " + std::to_string(total) + " samples of " + o.Scenario +
             " gave results that are not finite in some replication (named above, the first " +
             std::to_string(kNonFiniteNamed) + " at most); the statistics leave those results out." +
             (o.Plan.Draws == DrawScheme::Keyed ? " Keyed draws: replay one with --seed N --draws keyed." : ""));
  return false;
}

std::vector<std::string> Settings(const UncertaintyArgs& args, const report::Report& report) {
  std::vector<std::string> lines = AnalysisSettings("uncertainty", {args.Scenario}, args, report);
  lines.insert(lines.begin() + 2, "Uncertain inputs: " + args.Inputs);
  lines.insert(lines.begin() + 3, "Samples: " + std::to_string(args.Samples) + (args.Abc ? " per generation" : ""));
  if (args.Abc)
    lines.push_back("ABC: " + std::to_string(args.Abc->Generations) + " generations after the prior sample, keep " +
                    report::ShortNumber(args.Abc->Keep));
  return lines;
}

// The tables as the other analyses' reports have them, then the charts.
int WithReport(int status, const UncertaintyArgs& args, const report::UncertaintyOutcome& o,
               const report::Report& report) {
  if (!args.Report) return status;
  report::PdfDocument document = report::AnalysisPdf("Torv uncertainty report", Settings(args, report), report);
  report::AddUncertaintyCharts(document, o);
  const std::string error = report::WritePdfReport(document, *args.Report);
  if (error.empty()) return status;
  PrintError(error);
  return kFailure;
}

// Every sample refused by the checks: the outputs say which and why, but
// there are no results.
bool SomeSampleRan(const report::UncertaintyOutcome& o) {
  const auto ran = [](const analysis::SampleSet& set) {
    for (const analysis::SampleRuns& runs : set.Runs)
      if (runs.Refused.empty()) return true;
    return false;
  };
  if (!o.AbcSettings) return ran(o.Prior);
  for (const analysis::AbcGeneration& g : o.Abc.Generations)
    if (ran(g.Set)) return true;
  return false;
}

int WriteResults(const UncertaintyArgs& args, const report::UncertaintyOutcome& o) {
  const int status = WriteUncertaintyResults(args.Json, args.Csv, o);
  if (!args.Report) return status;
  const int reported = WithReport(kSuccess, args, o, report::UncertaintyReport(o));
  return reported == kSuccess ? status : kFailure;
}

// A shard of the prior sample: its samples, written as a part for gather.
int RunShard(const UncertaintyArgs& args, const HashedInputs& scenario, report::UncertaintyOutcome& o) {
  const std::optional<std::string> build = ThisBuild();
  if (!build) return kFailure;
  PartHeader header{"uncertainty",
                    *build,
                    {{args.Scenario, scenario.Sha256, scenario.Absolute}},
                    o.Plan.BaseSeed,
                    o.Plan.Replications,
                    o.Plan.Part,
                    {},
                    {},
                    o.Plan.Draws};
  header.InputsFile = args.Inputs;
  header.Uncertain = o.Plan.Inputs;
  header.Samples = o.Plan.Samples;
  header.CurvePoints = o.Plan.CurvePoints;
  o.Prior = analysis::RunSamples(scenario.Inputs, o.Plan, analysis::PriorPoints(o.Plan), TerminalProgress());
  if (!o.Prior.Problems.empty()) {
    PrintError(RefusedText(o.Prior.Problems, o.Prior.RefusedRun));
    return kFailure;
  }
  const bool finite = ReportNonFiniteSamples(o);
  const int status = WritePart(*args.Json, UncertaintyPart(header, o.Prior), o.Plan.Part, o.Plan.Samples, "samples");
  return finite ? status : kFailure;
}

int RunPrior(const UncertaintyArgs& args, const RunInputs& inputs, report::UncertaintyOutcome& o) {
  o.Prior = analysis::RunSamples(inputs, o.Plan, analysis::PriorPoints(o.Plan), TerminalProgress());
  if (!o.Prior.Problems.empty()) {
    PrintError(RefusedText(o.Prior.Problems, o.Prior.RefusedRun));
    return kFailure;
  }
  o.Summary = analysis::Summarise(o.Plan, o.Prior);
  return WriteResults(args, o);
}

int RunPosterior(const UncertaintyArgs& args, const RunInputs& inputs, report::UncertaintyOutcome& o) {
  o.AbcSettings = args.Abc;
  o.Abc = analysis::RunAbc(inputs, o.Plan, *args.Abc, TerminalProgress());
  if (!o.Abc.Problems.empty()) {
    PrintError(RefusedText(o.Abc.Problems, o.Abc.RefusedRun));
    return kFailure;
  }
  if (!o.Abc.Generations.empty()) {
    const analysis::AbcGeneration& last = o.Abc.Generations.back();
    o.Summary = analysis::Summarise(o.Plan, last.Set, last.Weights);
  }
  return WriteResults(args, o);
}

}  // namespace

int WriteUncertaintyResults(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                            const report::UncertaintyOutcome& o) {
  const bool ran = SomeSampleRan(o);
  if (!ran)
    PrintError("the checks refused the values of every sample of " + o.Scenario +
               " (the outputs name the problems): there are no results.");
  const bool whole = ReportNonFiniteSamples(o) && ran;
  const report::Report report = report::UncertaintyReport(o);
  const int status = WriteOutputs(json, csv, ReportText(report), report::UncertaintyJson(o), report::ReportCsv(report));
  return whole ? status : kFailure;
}

bool IsUncertaintyCommand(std::string_view firstArgument) { return firstArgument == "uncertainty"; }

void AddUncertaintyCommand(CLI::App& app, UncertaintyOptions& options) {
  UncertaintyArgs& args = options.Args;
  CLI::App* command = options.Command = app.add_subcommand(
      "uncertainty", "samples of uncertain inputs, each run R times on shared seeds; with --abc, their posterior");
  command->add_option("SCENARIO.dat", args.Scenario, "the scenario file")->required();
  command->add_option("--inputs", args.Inputs, "U.json: the uncertain inputs and their distributions")
      ->required()
      ->check([](const std::string& path) { return path.empty() ? std::string("--inputs needs a file name.") : ""; });
  command->add_option("--samples", args.Samples, "samples of the inputs, N (of each generation with --abc)")
      ->required()
      ->transform(DecimalWholeNumber(1, 1000000));
  args.Replications = 1;
  AddReplicationOptions(*command, args, options.Given,
                        {"runs of each sample, R (default 1)",
                         "base seed 0 to 4294967295: every sample's replication r is seeded BASE + r (default: from "
                         "the clock)",
                         "sequential or keyed (default): keyed gives each source of randomness its own stream, so "
                         "samples on the same seeds differ by their inputs, not by where their draws fell"});
  command->get_option("--replications")->required(false);
  command->add_flag("--abc", options.Abc,
                    "approximate Bayesian computation from the calibration targets: the posterior of the inputs");
  command->add_option("--generations", options.Generations, "generations after the prior sample, G (default 3)")
      ->transform(DecimalWholeNumber(0, 1000));
  command->add_option("--keep", options.Keep, "the share of each generation's samples kept (default 0.1)")
      ->check(KeepShare());
  AddShardOption(*command, options.Given);
}

ParsedCommand<UncertaintyArgs> CheckUncertaintyCommand(UncertaintyOptions& options) {
  UncertaintyArgs& args = options.Args;
  if (!TakeSeed(options.Given, args) || !TakeDraws(options.Given, args) || !OutputNamesGiven(args.Json, args.Csv) ||
      !TakeAbc(options) || !SeedsWithinRange(args, SeedsUsed(args), SeedsFor(args)) || !TakeShard(options.Given, args))
    return {};
  if (args.Shard && args.Abc) {
    PrintError(
        "--shard runs a share of the prior sample; --abc's generations each start from the whole generation before "
        "it, so run --abc on one machine.");
    return {};
  }
  return {std::move(args), kSuccess};
}

ParsedCommand<UncertaintyArgs> ParseUncertaintyCommand(int argc, const char* const* argv) {
  return CommandOfKind<UncertaintyArgs>(ParseRunnerCommandLine(argc, argv));
}

int RunUncertaintyCommand(const UncertaintyArgs& args) {
  if (const std::vector<Problem> clashes = OutputProblems(args); !clashes.empty()) {
    PrintError("the command was refused:\n" + ProblemsText(clashes));
    return kFailure;
  }
  const analysis::UncertainInputsRead read = analysis::ReadUncertainInputs(args.Inputs);
  if (!read.Error.empty()) {
    PrintError(read.Error);
    return kFailure;
  }
  const std::optional<HashedInputs> scenario = LoadHashedInputs(args.Scenario);
  if (!scenario) return kFailure;
  const RunInputs* inputs = &scenario->Inputs;
  report::UncertaintyOutcome o;
  o.Scenario = args.Scenario;
  o.InputsFile = args.Inputs;
  o.Plan.Inputs = read.Inputs;
  o.Plan.Samples = args.Samples;
  o.Plan.Replications = args.Replications;
  o.Plan.BaseSeed = args.Seed ? *args.Seed : ClockSeedFor(SeedsUsed(args));
  o.Plan.Threads = args.Threads;
  o.Plan.Draws = args.Draws;
  o.Targets = analysis::RetailTargets(inputs->Product);
  if (const std::vector<Problem> problems = analysis::CheckUncertaintyPlan(*inputs, o.Plan); !problems.empty()) {
    PrintError(RefusedText(problems, {}));
    return kFailure;
  }
  if (args.Shard) o.Plan.Part = *args.Shard;
  try {
    if (args.Shard) return RunShard(args, *scenario, o);
    return args.Abc ? RunPosterior(args, *inputs, o) : RunPrior(args, *inputs, o);
  } catch (const std::exception& e) {  // out of memory, or a thread that cannot start
    PrintError(std::string("the uncertainty analysis stopped: ") + e.what() + ".");
    return kFailure;
  }
}

}  // namespace torv::cli
