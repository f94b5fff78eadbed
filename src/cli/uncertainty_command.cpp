/*
 * Takes the uncertainty analysis from its parsed options to its outputs. The options are
 * registered, then checked together; the run refuses clashing output names before it reads a file,
 * then fills one outcome with the plan and the targets. That outcome is the state the rest shares:
 * a shard writes its samples as a part, while a whole run simulates the prior sample or the ABC
 * generations, summarises them and writes the results. A state to continue from is first held
 * against a header built from this run's own plan. Results that are not finite are still written,
 * but make the status a failure.
 */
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
#include "cli/gather_command.h"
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
        // from_chars stops at the first character it cannot use, so "0.1x" parses as 0.1 and only
        // the comparison of `end` with the text's end refuses it. It also takes no leading plus
        // sign.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars reads "nan" and "inf" as numbers. A NaN compares false with both bounds, so
        // without isfinite it would pass as a share.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            value <= 0 || value > 1)
          return "must be a number above 0 and at most 1; it is \"" + text + "\"";
        // For a CLI11 validator an empty string means that the value is accepted; other text is
        // the error shown.
        return {};
      },
      "SHARE");
}

// Without ABC every sample runs on the R seeds BASE .. BASE + R - 1; with
// it, each sample of each generation on R seeds of its own.
int64_t SeedsUsed(const UncertaintyArgs& args) {
  if (!args.Abc) return args.Replications;
  // The + 1 is the prior sample, which runs as generation 0. With G = 3, N = 100 and R = 2 that is
  // 4 * 100 * 2 = 800 seeds. The first factor is 64 bits wide so that the product is too: 1001
  // generations of 1000000 samples already go beyond 32 bits.
  return int64_t{args.Abc->Generations + 1} * args.Samples * args.Replications;
}
// Completes the message of the seed range check, so it has to branch on the same condition as
// SeedsUsed.
std::string SeedsFor(const UncertaintyArgs& args) {
  return args.Abc ? "of the samples of every generation, each on seeds of its own"
                  : "of the replications every sample runs";
}

// --generations, --keep and --previous need --abc; false with the reason printed.
bool TakeAbc(UncertaintyOptions& options) {
  if (!options.Abc) {
    if (!options.Generations && !options.Keep && !options.Args.Previous) return true;
    PrintError("--generations, --keep and --previous go with --abc.");
    return false;
  }
  // A default AbcPlan supplies the values of the options that were not given. The code after this
  // tests Args.Abc, not the flag, to tell an ABC run from a plain one.
  analysis::AbcPlan abc;
  if (options.Generations) abc.Generations = *options.Generations;
  if (options.Keep) abc.Keep = *options.Keep;
  options.Args.Abc = abc;
  return true;
}

// The outputs may replace neither the scenario, nor the inputs' file, nor
// the state they continue from, nor each other, and each must be a file that
// can be written.
std::vector<Problem> OutputProblems(const UncertaintyArgs& args) {
  std::vector<Problem> problems = InputsFileClashes(args.Json, args.Csv, ReportOutputs(args), args.Inputs);
  for (Problem& p : OutputClashes(args.Json, args.Csv, {args.Scenario}, ReportOutputs(args)))
    problems.push_back(std::move(p));
  if (!args.Previous) return problems;
  std::vector<OutputFile> outputs = ReportOutputs(args);
  // With --json, "-" is no file name but the printed output, so it cannot be the state file.
  if (args.Json && *args.Json != "-") outputs.push_back({*args.Json, "JSON file", {}, "--json"});
  if (args.Csv) outputs.push_back({*args.Csv, "CSV file", {}, "--csv"});
  // SameFile compares the files rather than the spelling of their names. The state is an input
  // that took whole runs to make, hence the refusal before anything is simulated.
  for (const OutputFile& o : outputs)
    if (SameFile(o.Path, *args.Previous))
      problems.push_back({{},
                          {},
                          "The " + o.What + " \"" + o.Path.string() + "\" (" + o.Option +
                              ") is the state given with --previous: writing it would replace the state. Choose "
                              "another name.",
                          {}});
  return problems;
}

// `refusedRun` says which run met the problems; when it is empty the parentheses are left out as
// well.
std::string RefusedText(const std::vector<Problem>& problems, const std::string& refusedRun) {
  return "the uncertainty analysis was refused" + (refusedRun.empty() ? std::string() : " (" + refusedRun + ")") +
         ":\n" + ProblemsText(problems);
}

// The sets whose samples a message names: the prior sample, or each ABC
// generation with its number.
struct NamedSet {
  // Borrowed, not owned: the set has to outlive this entry.
  const analysis::SampleSet* Set;
  std::string Generation;  // " of generation 2"; empty for the prior sample
};
// The entries point into `o`, so it must stay alive, and its list of generations must not grow,
// while they are in use. AbcSettings makes the choice, so it has to be set before this is called
// for an ABC outcome.
std::vector<NamedSet> SetsOf(const report::UncertaintyOutcome& o) {
  if (!o.AbcSettings) return {{&o.Prior, ""}};
  std::vector<NamedSet> sets;
  for (size_t g = 0; g < o.Abc.Generations.size(); ++g)
    sets.push_back({&o.Abc.Generations[g].Set, " of generation " + std::to_string(g)});
  return sets;
}

// Each sample whose runs gave results that are not finite, then how many:
// the outputs are written, but the statistics leave those results out.
bool ReportNonFiniteSamples(const std::vector<NamedSet>& sets, const std::string& scenario, DrawScheme draws) {
  std::vector<std::string> lines;
  size_t samples = 0, total = 0;
  for (const NamedSet& named : sets) {
    const analysis::SampleSet& set = *named.Set;
    // Refused samples count here too: the total is of the samples held, not of those that ran.
    total += set.Runs.size();
    for (size_t j = 0; j < set.Runs.size(); ++j) {
      if (set.Runs[j].Warnings.empty()) continue;
      ++samples;
      // A shard holds only some of the samples: 1/4 has those numbered 1, 5, 9 and so on. Position
      // j is therefore not the sample's number, and the set's part translates it.
      const std::string sample =
          "sample " + std::to_string(set.Part.Replication(static_cast<int>(j))) + named.Generation;
      // The limit is on lines, not samples: one sample with 12 warnings uses up all 10 lines.
      // Later samples are then no longer named but still counted.
      for (const std::string& warning : set.Runs[j].Warnings)
        if (lines.size() < kNonFiniteNamed) lines.push_back(scenario + ", " + sample + ", " + warning);
    }
  }
  if (samples == 0) return true;
  for (const std::string& line : lines) PrintError(line);
  PrintError(std::to_string(samples) + " of the " + std::to_string(total) + " samples of " + scenario +
             " gave results that are not finite in some replication (named above, the first " +
             std::to_string(kNonFiniteNamed) + " at most); the statistics leave those results out." +
             (draws == DrawScheme::Keyed ? " Keyed draws: replay one with --seed N --draws keyed." : ""));
  return false;
}
bool ReportNonFiniteSamples(const report::UncertaintyOutcome& o) {
  return ReportNonFiniteSamples(SetsOf(o), o.Scenario, o.Plan.Draws);
}

// The lines of the report's settings. The two insertions need at least two lines from
// AnalysisSettings, and the second position counts on the first insertion having been made.
// begin() is taken anew each time because an insertion can invalidate iterators.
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
  // The status passed in comes back unchanged when no PDF was asked for or the PDF was written;
  // only a failed PDF overrides it.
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
  for (const NamedSet& named : SetsOf(o))
    for (const analysis::SampleRuns& runs : named.Set->Runs)
      if (runs.Refused.empty()) return true;
  return false;
}

// Writes the table, JSON and CSV first and then the PDF, which is tried even when the first step
// failed, for example because some results were not finite.
int WriteResults(const UncertaintyArgs& args, const report::UncertaintyOutcome& o) {
  const int status = WriteUncertaintyResults(args.Json, args.Csv, o);
  if (!args.Report) return status;
  // kSuccess goes in so that the answer speaks of the PDF alone; the earlier status is then merged
  // in, and a failure of either one is returned.
  const int reported = WithReport(kSuccess, args, o, report::UncertaintyReport(o));
  return reported == kSuccess ? status : kFailure;
}

// What a part of this command says it ran, the shard aside.
std::optional<PartHeader> HeaderOf(const UncertaintyArgs& args, const HashedInputs& scenario,
                                   const report::UncertaintyOutcome& o) {
  // A part names the build that made it, so without one there is no header and the caller stops.
  const std::optional<std::string> build = ThisBuild();
  if (!build) return std::nullopt;
  // The values are matched to the fields of PartHeader by position, so a change in the order of
  // those fields has to be followed here. Empty braces leave a field at its empty value.
  PartHeader header{"uncertainty",
                    *build,
                    {{args.Scenario, scenario.Sha256, scenario.Absolute}},
                    o.Plan.BaseSeed,
                    o.Plan.Replications,
                    {},
                    {},
                    {},
                    o.Plan.Draws};
  header.InputsFile = args.Inputs;
  // Taken from the outcome's plan rather than from `args`, since only the plan holds the base seed
  // when it came from the clock.
  header.Uncertain = o.Plan.Inputs;
  header.Samples = o.Plan.Samples;
  header.CurvePoints = o.Plan.CurvePoints;
  if (args.Abc) {
    header.Abc = args.Abc;
    header.Targets = o.Targets;
  }
  return header;
}

// The weighed generations of the state --previous names, once it is held to
// be a whole generation of this very analysis before its last; none, with
// the reason printed, otherwise.
std::optional<std::vector<analysis::AbcGeneration>> ReadPrevious(const UncertaintyArgs& args,
                                                                 const PartHeader& expected) {
  // Requires --previous to have been given: the optional is dereferenced without a test.
  const std::string& file = *args.Previous;
  ReadPartResult read = ReadPart(file);
  if (!read.Part) {
    PrintError("--previous was refused: " + read.Error);
    return std::nullopt;
  }
  PartFile& state = *read.Part;
  const PartHeader& h = state.Header;
  const std::string named = "the state \"" + Shown(file) + "\"";
  const auto refuse = [&](const std::string& why) {
    PrintError("--previous was refused: " + why);
    return std::nullopt;
  };
  // Has to be the first check, because the later ones dereference h.Abc.
  if (h.Command != "uncertainty" || !h.Abc)
    return refuse(named + " is not a generation of an ABC uncertainty analysis.");
  // A count of 1 marks a whole generation. A lone shard cannot be continued, since the next
  // generation builds on all samples of this one.
  if (h.Part.Count != 1)
    return refuse(named + " is shard " + std::to_string(h.Part.Index) + "/" + std::to_string(h.Part.Count) +
                  " of generation " + std::to_string(h.Generation) +
                  "; --previous takes the generation's parts gathered (torv-run gather PARTS... --json STATE).");
  // An empty answer means the same analysis; otherwise the text says what differs.
  if (const std::string why = SameAnalysisAs(expected, h, named, "this command"); !why.empty()) return refuse(why);
  // Generations are numbered from 0, the prior sample, to G. With G = 3 a state of generation 2
  // leaves one to run, and a state of generation 3 leaves none.
  if (h.Generation >= h.Abc->Generations)
    return refuse(named + " holds generation " + std::to_string(h.Generation) +
                  ", the last: there is no generation after it (gather it for the results).");
  // Only the samples and the earlier generations are moved out of `state`; `h` refers to its
  // header, which stays intact for the calls and messages below.
  std::vector<analysis::AbcGeneration> generations = std::move(state.Earlier);
  analysis::SampleSet whole = std::move(state.Samples);
  // A state carries its earlier generations finished but its own samples as they were run, so
  // those are made into a generation here. A state of generation 1 gives two entries, and RunShard
  // takes that size, 2, as the number of the next generation.
  if (const std::optional<Problem> none =
          analysis::AddGeneration(UncertaintyPlanOf(h), *h.Abc, generations, std::move(whole)))
    return refuse(named + " cannot be continued: " + none->Message);
  return generations;
}

// A shard of the prior sample, or of the ABC generation after `earlier`: its
// samples, written as a part for gather.
int RunShard(const UncertaintyArgs& args, const HashedInputs& scenario, report::UncertaintyOutcome& o,
             const PartHeader& whole, const std::vector<analysis::AbcGeneration>& earlier) {
  PartHeader header = whole;
  header.Part = o.Plan.Part;
  analysis::UncertaintyPlan plan = o.Plan;
  std::vector<std::vector<double>> points;
  if (args.Abc) {
    // `earlier` holds generations 0 up to the last finished one, so its size is the number of the
    // next; without --previous it is empty and this is generation 0.
    header.Generation = static_cast<int>(earlier.size());
    plan = analysis::GenerationPlan(o.Plan, header.Generation);
    // Set again after GenerationPlan replaced the whole plan, so that this shard's own share of
    // the samples is what runs.
    plan.Part = o.Plan.Part;
    // The points come from the analysis's plan, not from the generation's plan made above.
    points = analysis::NextPoints(o.Plan, earlier);
  } else {
    points = analysis::PriorPoints(o.Plan);
  }
  const analysis::SampleSet set = analysis::RunSamples(scenario.Inputs, plan, points, TerminalProgress());
  if (!set.Problems.empty()) {
    PrintError(RefusedText(set.Problems, set.RefusedRun));
    return kFailure;
  }
  const std::string generation = args.Abc ? " of generation " + std::to_string(header.Generation) : "";
  const bool finite = ReportNonFiniteSamples({{&set, generation}}, o.Scenario, plan.Draws);
  // The part is written even when some results are not finite, so gather can still use it; the
  // status alone reports them. args.Json is dereferenced, so a shard must come with --json.
  const int status =
      WritePart(*args.Json, UncertaintyPart(header, set, earlier), o.Plan.Part, o.Plan.Samples, "samples" + generation);
  return finite ? status : kFailure;
}

// The plain analysis on one machine. If the checks report problems nothing is written; otherwise
// the samples are summarised without weights.
int RunPrior(const UncertaintyArgs& args, const RunInputs& inputs, report::UncertaintyOutcome& o) {
  o.Prior = analysis::RunSamples(inputs, o.Plan, analysis::PriorPoints(o.Plan), TerminalProgress());
  if (!o.Prior.Problems.empty()) {
    PrintError(RefusedText(o.Prior.Problems, o.Prior.RefusedRun));
    return kFailure;
  }
  o.Summary = analysis::Summarise(o.Plan, o.Prior);
  return WriteResults(args, o);
}

// Runs the ABC generations that follow `earlier`, or all from the prior sample on when it is
// empty.
int RunPosterior(const UncertaintyArgs& args, const RunInputs& inputs, report::UncertaintyOutcome& o,
                 std::vector<analysis::AbcGeneration> earlier) {
  // Set before the results are written: SetsOf looks at it to choose the generations over the
  // prior sample, which stays empty here.
  o.AbcSettings = args.Abc;
  o.Abc = analysis::RunAbc(inputs, o.Plan, *args.Abc, TerminalProgress(), std::move(earlier));
  if (!o.Abc.Problems.empty()) {
    PrintError(RefusedText(o.Abc.Problems, o.Abc.RefusedRun));
    return kFailure;
  }
  // back() on an empty vector is undefined, so without a generation the summary keeps its initial
  // state.
  if (!o.Abc.Generations.empty()) {
    const analysis::AbcGeneration& last = o.Abc.Generations.back();
    // Only the last generation is summarised, with its weights; the earlier ones remain in the
    // outcome for the outputs.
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
  // The call stands first so that `&&` cannot skip it: its messages are printed even when no
  // sample ran.
  const bool whole = ReportNonFiniteSamples(o) && ran;
  const report::Report report = report::UncertaintyReport(o);
  // Written whatever was found above, so the outputs can name the refused samples and their
  // problems.
  const int status = WriteOutputs(json, csv, ReportText(report), report::UncertaintyJson(o), report::ReportCsv(report));
  return whole ? status : kFailure;
}

bool IsUncertaintyCommand(std::string_view firstArgument) { return firstArgument == "uncertainty"; }

// CLI11 keeps references to the fields of `options` and fills them while parsing, so the object
// must stay alive and in place until then.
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
  // --replications is optional here: this 1 stands unless it is given, and required(false) below
  // lifts the requirement from the shared registration.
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
  // Kept as an optional so that TakeAbc can tell an absent option from one given with its default
  // value. 0 is allowed and runs the prior sample alone.
  command->add_option("--generations", options.Generations, "generations after the prior sample, G (default 3)")
      ->transform(DecimalWholeNumber(0, 1000));
  command->add_option("--keep", options.Keep, "the share of each generation's samples kept (default 0.1)")
      ->check(KeepShare());
  command
      ->add_option("--previous", args.Previous,
                   "STATE: a gathered ABC generation; run the generations after it (with --shard, one shard of the "
                   "next)")
      ->check([](const std::string& path) { return path.empty() ? std::string("--previous needs a file name.") : ""; });
  AddShardOption(*command, options.Given);
}

ParsedCommand<UncertaintyArgs> CheckUncertaintyCommand(UncertaintyOptions& options) {
  UncertaintyArgs& args = options.Args;
  // The order matters: `||` runs the checks from left to right and stops at the first failure.
  // TakeAbc has to precede SeedsUsed and SeedsFor, which read the Args.Abc it sets; `args` refers
  // to that same object.
  if (!TakeSeed(options.Given, args) || !TakeDraws(options.Given, args) || !OutputNamesGiven(args.Json, args.Csv) ||
      !TakeAbc(options) || !SeedsWithinRange(args, SeedsUsed(args), SeedsFor(args)) || !TakeShard(options.Given, args))
    return {};
  // Moves the arguments out, so options.Args is not to be read after this call.
  return {std::move(args), kSuccess};
}

ParsedCommand<UncertaintyArgs> ParseUncertaintyCommand(int argc, const char* const* argv) {
  return CommandOfKind<UncertaintyArgs>(ParseRunnerCommandLine(argc, argv));
}

int RunUncertaintyCommand(const UncertaintyArgs& args) {
  // Comes before any file is read, so a clash costs no work and no input is overwritten.
  if (const std::vector<Problem> clashes = OutputProblems(args); !clashes.empty()) {
    PrintError("the command was refused:\n" + ProblemsText(clashes));
    return kFailure;
  }
  const analysis::UncertainInputsRead read = analysis::ReadUncertainInputs(args.Inputs);
  if (!read.Error.empty()) {
    PrintError(read.Error);
    return kFailure;
  }
  // The inputs and their hash come from one load, so a part's header describes the scenario that
  // was simulated. `inputs` points into this object, which therefore lives until the function
  // ends.
  const std::optional<HashedInputs> scenario = LoadHashedInputs(args.Scenario);
  if (!scenario) return kFailure;
  const RunInputs* inputs = &scenario->Inputs;
  report::UncertaintyOutcome o;
  o.Scenario = args.Scenario;
  o.InputsFile = args.Inputs;
  o.Plan.Inputs = read.Inputs;
  o.Plan.Samples = args.Samples;
  o.Plan.Replications = args.Replications;
  // From here on the base seed is read from the plan, as args.Seed stays empty when the clock
  // supplies it.
  o.Plan.BaseSeed = args.Seed ? *args.Seed : ClockSeedFor(SeedsUsed(args));
  o.Plan.Threads = args.Threads;
  o.Plan.Draws = args.Draws;
  o.Targets = analysis::RetailTargets(inputs->Product);
  // Checked before the shard is put into the plan, so the check sees the whole analysis whichever
  // shard this is.
  if (const std::vector<Problem> problems = analysis::CheckUncertaintyPlan(*inputs, o.Plan); !problems.empty()) {
    PrintError(RefusedText(problems, {}));
    return kFailure;
  }
  if (args.Shard) o.Plan.Part = *args.Shard;
  try {
    std::optional<PartHeader> header;
    std::vector<analysis::AbcGeneration> earlier;
    if (args.Shard || args.Previous) {
      // Needs the finished plan and targets: it is both what a shard writes and what the
      // --previous state is compared with.
      header = HeaderOf(args, *scenario, o);
      if (!header) return kFailure;
    }
    if (args.Previous) {
      std::optional<std::vector<analysis::AbcGeneration>> previous = ReadPrevious(args, *header);
      if (!previous) return kFailure;
      earlier = std::move(*previous);
    }
    // The shard is tested first: with --previous as well, it runs one shard of the single next
    // generation, not all that remain.
    if (args.Shard) return RunShard(args, *scenario, o, *header, earlier);
    return args.Abc ? RunPosterior(args, *inputs, o, std::move(earlier)) : RunPrior(args, *inputs, o);
  } catch (const std::exception& e) {  // out of memory, or a thread that cannot start
    PrintError(std::string("the uncertainty analysis stopped: ") + e.what() + ".");
    return kFailure;
  }
}

}  // namespace torv::cli
