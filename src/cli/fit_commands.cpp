/*
 * Carries calibrate and sensitivity from option declarations to exit status. AddFitCommands binds
 * the CLI11 options to one FitOptions, CheckFitCommand turns what was parsed into checked FitArgs,
 * and RunFitCommand checks the output paths, settles the base seed and picks the command. A
 * calibration searches for parameter values, writes its reports and then the fitted scenario. A
 * sensitivity study either runs whole and is summarised here, or runs one shard and leaves a part
 * for gather.
 */
#include "cli/fit_commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/parameter_fit.h"
#include "analysis/sensitivity.h"
#include "cli/analysis_io.h"
#include "cli/analysis_report.h"
#include "cli/fit_output.h"
#include "cli/non_finite_runs.h"
#include "cli/option_checks.h"
#include "cli/runner_args.h"
#include "cli/shard_part.h"
#include "inputs/control_catalogue.h"
#include "report/fit_reports.h"
#include "report/sensitivity_report.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"
#include "support/number_text.h"

namespace torv::cli {
namespace {

// "txtCEAddMean=-8:2": the control, then its low and high values.
std::optional<analysis::FitParameter> ParamOf(const std::string& text) {
  // The splits are at the first '=' and at the first ':' after it. An empty control name or low
  // bound is refused by position alone, while text after a second colon stays in the high bound:
  // "-8:2:5" sends "2:5" to the number check.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  const std::string range = text.substr(equals + 1);
  const size_t colon = range.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  const std::string low = range.substr(0, colon), high = range.substr(colon + 1);
  // Both bounds must pass as number text first, because the lenient parser's results are used as
  // they come.
  if (!IsNumberText(low) || !IsNumberText(high)) return std::nullopt;
  return analysis::FitParameter{text.substr(0, equals), ParseLenientNumber(low), ParseLenientNumber(high)};
}

// The parameters, or none with the reason printed. A calibration's bounds
// must also lie within what each field allows; a sensitivity study may reach
// past them and show that end as refused.
std::optional<std::vector<analysis::FitParameter>> ParamsOf(const std::vector<std::string>& texts, bool withinAllowed) {
  std::vector<analysis::FitParameter> out;
  for (const std::string& t : texts) {
    const auto p = ParamOf(t);
    // The first bad parameter ends the loop, so the user sees one reason at a time and no partial
    // list is returned.
    if (!p) {
      PrintError("--param must read CONTROL=LOW:HIGH, as txtCEAddMean=-8:2; it is \"" + t + "\".");
      return std::nullopt;
    }
    // An empty string from BoundsProblem means the bounds are acceptable.
    if (const std::string problem = analysis::BoundsProblem(*p, withinAllowed); !problem.empty()) {
      PrintError("--param " + t + ": " + p->Control + " " + problem);
      return std::nullopt;
    }
    out.push_back(*p);
  }
  return out;
}

// Declares what both subcommands take. Both bind to the same options object, so the later checks
// find the values in one place whichever was parsed. CLI11 itself rejects a command line that
// lacks the scenario or has no --param.
void AddShared(CLI::App& command, FitOptions& options) {
  command.add_option("SCENARIO.dat", options.Args.Scenario, "the scenario file")->required();
  command.add_option("--param", options.Params, "CONTROL=LOW:HIGH, a number field and its bounds (repeat)")->required();
  AddReplicationOptions(command, options.Args, options.Given,
                        {"whole runs per evaluation, R", "base seed 0 to 4294967295 (default: from the clock)",
                         "sequential or keyed (default): keyed gives each source of randomness its own stream, so a "
                         "change of inputs moves the results, not the draws"});
}

// The scenario file with the fitted values and a description of the fit.
bool WriteFitted(const FitArgs& args, const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  // The scenario is read from disk again, so fields that were not fitted keep the values the file
  // holds at this moment, after the search.
  ParsedScenario parsed = ReadScenarioFile(args.Scenario);
  if (!parsed.File) {
    PrintError(parsed.Error);
    return false;
  }
  ScenarioFile& file = *parsed.File;
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    // Values[k] belongs to Parameters[k], so the two lists must keep the same order. Each control
    // must be one the catalogue knows, since c is dereferenced at once.
    const ControlSpec* c = FindControl(plan.Parameters[k].Control);
    // Real and Count give access to the field inside file.Params, so these assignments change the
    // file about to be written. A kind other than Real is stored as a count, converted from the
    // fitted double by SaturatingCount.
    if (c->Kind == FieldKind::Real) c->Real(file.Params) = fit.Best.Values[k];
    else c->Count(file.Params) = SaturatingCount(fit.Best.Values[k]);
  }
  // Replaces the description that came with the scenario file.
  file.Description = analysis::FitDescription(plan, fit);
  const FileOutcome written = WriteScenarioFile(file, args.Out);
  if (!written.Ok()) PrintError(written.Error);
  return written.Ok();
}

// Builds the callbacks for the search. The progress line is set only when stderr is a terminal, so
// redirected output does not fill with rewritten lines; the notice about a time limit is set in
// both cases. The callbacks outlive this function, so they capture their values by copy.
analysis::FitControl TerminalFitProgress(int replications) {
  analysis::FitControl control;
  const bool terminal = ::isatty(STDERR_FILENO);
  if (terminal)
    control.Progress = [](int n, const analysis::FitEvaluation& e, const analysis::FitEvaluation& best) {
      const auto text = [](const analysis::FitEvaluation& at) {
        char out[64];
        if (at.Mean) std::snprintf(out, sizeof out, "%.4g", *at.Mean);
        else std::snprintf(out, sizeof out, "not defined");
        // Appends at the current end and passes only the room left, so the text stays within its
        // 64 bytes. A mean of 12.34 with 3 undefined replications reads "12.34 (3 not defined)".
        if (at.Undefined > 0 && at.Mean)
          std::snprintf(out + std::strlen(out), sizeof out - std::strlen(out), " (%d not defined)", at.Undefined);
        return std::string(out);
      };
      // The carriage return rewrites the same terminal line, and the trailing spaces cover the end
      // of a slightly longer previous one.
      std::fprintf(stderr, "\revaluation %d: log SSR %s, best %s   ", n, text(e).c_str(), text(best).c_str());
    };
  // A time limit ends the search, not the command: say what the time still goes to.
  control.SearchEnded = [replications, terminal](const analysis::FitResult& fit) {
    // The stop reason is compared as text, so this wording must stay equal to what the search puts
    // in StopReason; a mismatch would silence the notice.
    if (fit.Cancelled || fit.NothingDefined || fit.StopReason != "time limit reached") return;
    // The progress line has no newline of its own, so it is ended before the message.
    if (terminal) std::fprintf(stderr, "\n");
    PrintError("time limit reached after " + std::to_string(fit.Evaluations) +
               (fit.Evaluations == 1 ? " evaluation" : " evaluations") + "; the held-out check on " +
               std::to_string(replications) + " more seeds follows.");
  };
  return control;
}

// Fits the parameters, then writes the JSON, CSV and text outputs, the PDF and last the fitted
// scenario. A refused fit writes nothing; a fit in which no evaluation was defined still writes
// its reports but no scenario, and fails.
int Calibrate(const FitArgs& args, uint32_t seed, const std::vector<analysis::FitParameter>& params) {
  const std::optional<RunInputs> inputs = LoadInputs(args.Scenario);
  if (!inputs) return kFailure;
  // The initialiser is positional, so its order must follow FitPlan's fields. The last value is
  // inverted because the option turns the uncertainty step off while the plan asks whether to do
  // it.
  analysis::FitPlan plan{params,         args.Replications, seed,       args.Threads,       args.MaxEvaluations,
                         args.Tolerance, args.MaxSeconds,   args.Draws, !args.NoUncertainty};
  const analysis::FitResult fit = analysis::FitParameters(*inputs, plan, TerminalFitProgress(args.Replications));
  if (::isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
  if (!fit.Problems.empty()) {
    PrintError("the calibration was refused:\n" + ProblemsText(fit.Problems));
    return kFailure;
  }
  int status = WriteOutputs(args.Json, args.Csv, CalibrationText(plan, fit), CalibrationJson(plan, fit),
                            CalibrationCsv(plan, fit));
  status = WithAnalysisReport(status, args, "calibrate", {args.Scenario}, report::CalibrationReport(plan, fit));
  // Tested after the reports are written, so they remain available to show what was tried, and
  // before WriteFitted, which would need best values.
  if (fit.NothingDefined) {
    PrintError("no evaluation of " + args.Scenario + " gave a defined log SSR (" + std::to_string(fit.Evaluations) +
               " evaluations, " + std::to_string(args.Replications) + " replications each): there is no fit, and " +
               args.Out + " was not written.");
    return kFailure;
  }
  // The scenario is written even if an earlier output failed; that failure status is kept.
  if (!WriteFitted(args, plan, fit)) status = kFailure;
  return status;
}

// A calibration uses R seeds to fit and the R that follow for its held-out check.
int64_t SeedsUsed(const FitArgs& args) { return int64_t{args.Replications} * (args.Command == "calibrate" ? 2 : 1); }
// Words the seed range message to match the count from SeedsUsed. With 100 replications a
// calibration takes 200 seeds and a sensitivity study 100; the count is widened to int64_t before
// doubling so that it cannot overflow an int.
std::string SeedsFor(const FitArgs& args) {
  return args.Command == "calibrate" ? "of the fit and its held-out check" : "of the replications";
}

// The name of the refused run may be empty, and the parentheses are then left out.
std::string RefusedText(const std::vector<Problem>& problems, const std::string& refusedRun) {
  return "the sensitivity run was refused" + (refusedRun.empty() ? std::string() : " (" + refusedRun + ")") + ":\n" +
         ProblemsText(problems);
}

// Runs the whole study in one process: first the raw runs, then the summary that the reports are
// made from.
int Sensitivity(const FitArgs& args, uint32_t seed, const std::vector<analysis::FitParameter>& params) {
  const std::optional<RunInputs> inputs = LoadInputs(args.Scenario);
  if (!inputs) return kFailure;
  // The empty braces stand where SensitivityShard passes its shard, so this plan is left without
  // one.
  const analysis::SensitivityPlan plan{params, args.Output, args.Replications, seed, args.Threads, {}, args.Draws};
  const analysis::SensitivityRuns runs = analysis::RunSensitivityRuns(*inputs, plan, TerminalProgress());
  const analysis::SensitivityResult r = analysis::SensitivityOf(plan, runs);
  // Refusals are read from the summary here; the shard path makes no summary and reads them from
  // the runs.
  if (!r.Problems.empty()) {
    PrintError(RefusedText(r.Problems, r.RefusedRun));
    return kFailure;
  }
  // The answer is held until the end: the outputs and the PDF are still written, but a non-finite
  // run then makes the command fail even if they all succeeded.
  const bool finite = ReportNonFiniteRuns(plan, runs, args.Scenario);
  const int status =
      WriteOutputs(args.Json, args.Csv, SensitivityText(plan, r), SensitivityJson(plan, r), SensitivityCsv(plan, r));
  const int reported =
      WithAnalysisReport(status, args, "sensitivity", {args.Scenario}, report::SensitivityReport(plan, r));
  return finite ? reported : kFailure;
}

// One shard of the study: every variant's replications i with i mod N = K,
// written as a part for gather.
int SensitivityShard(const FitArgs& args, uint32_t seed, const std::vector<analysis::FitParameter>& params,
                     const analysis::Shard& shard) {
  // The part's header records the build, so failing to name it ends the command before any run is
  // made.
  const std::optional<std::string> build = ThisBuild();
  if (!build) return kFailure;
  // The header also needs the scenario's hash and absolute path, which is why this path uses the
  // hashing loader.
  const std::optional<HashedInputs> loaded = LoadHashedInputs(args.Scenario);
  if (!loaded) return kFailure;
  const analysis::SensitivityPlan plan{params, args.Output, args.Replications, seed, args.Threads, shard, args.Draws};
  const analysis::SensitivityRuns runs = analysis::RunSensitivityRuns(loaded->Inputs, plan, TerminalProgress());
  if (!runs.Problems.empty()) {
    PrintError(RefusedText(runs.Problems, runs.RefusedRun));
    return kFailure;
  }
  // Describes what the part was computed from. The initialiser is positional and must follow
  // PartHeader's field order.
  const PartHeader header{"sensitivity",
                          *build,
                          {{args.Scenario, loaded->Sha256, loaded->Absolute}},
                          seed,
                          args.Replications,
                          shard,
                          args.Output,
                          params,
                          args.Draws};
  const bool finite = ReportNonFiniteRuns(plan, runs, args.Scenario);
  // The part goes to the --json path, which must be set by the time a shard runs.
  const int status = WritePart(*args.Json, SensitivityPart(header, runs), shard, args.Replications);
  return finite ? status : kFailure;
}

}  // namespace

// These names must stay equal to the ones given to add_subcommand below.
bool IsFitCommand(std::string_view firstArgument) {
  return firstArgument == "calibrate" || firstArgument == "sensitivity";
}

// CLI11 keeps references to the bound variables and fills them during parsing, so options must
// stay in place until then. The app owns the subcommands; the stored pointers serve to ask later
// which one was parsed.
void AddFitCommands(CLI::App& app, FitOptions& options) {
  FitArgs& args = options.Args;
  CLI::App* calibrate = options.Calibrate =
      app.add_subcommand("calibrate", "minimise the mean log SSR over R fixed seeds");
  AddShared(*calibrate, options);
  calibrate->add_option("--out", args.Out, "the fitted scenario file to write")->required();
  calibrate->add_option("--max-evals", args.MaxEvaluations, "evaluations at most (default 60)")
      ->transform(DecimalWholeNumber(1, 100000));
  calibrate->add_option("--tolerance", args.Tolerance, "stop when steps shrink below this share of each range")
      ->check(FiniteNumber(0.0, 1.0));
  calibrate
      ->add_option("--max-seconds", args.MaxSeconds,
                   "start no evaluation after this many seconds (default: no limit); the held-out check follows")
      ->check(FiniteNumber(0.0, std::numeric_limits<double>::max()));
  // For 3 parameters the formula in the help gives 6 + 3 = 9 extra evaluations; for 10 it gives 20
  // + 45 = 65, more than the default limit of 60 for the search.
  calibrate->add_flag("--no-uncertainty", args.NoUncertainty,
                      "skip the sd and correlations of the fitted values (by default they cost 2p + p(p-1)/2 more "
                      "evaluations for p parameters, one more at a bound, on the fitting seeds)");
  CLI::App* sensitivity = options.Sensitivity =
      app.add_subcommand("sensitivity", "an output at each input's low and high value");
  AddShared(*sensitivity, options);
  sensitivity->add_option("--output", args.Output, "a statistic as replicate names it, e.g. \"Log SSR\"")->required();
  AddShardOption(*sensitivity, options.Given);
}

// Call this after CLI11 has parsed one of the two subcommands, since anything but calibrate is
// taken as sensitivity. On success the arguments are moved out, so options.Args must not be relied
// on afterwards.
ParsedCommand<FitArgs> CheckFitCommand(FitOptions& options) {
  FitArgs& args = options.Args;
  const bool calibrate = options.Calibrate->parsed();
  // Set before the checks because SeedsUsed and SeedsFor choose by this name.
  args.Command = calibrate ? "calibrate" : "sensitivity";
  // CLI11's required() ensures that the option is given, but an empty string still gets this far.
  if (calibrate && args.Out.empty()) {
    PrintError("--out needs a file name.");
    return {};
  }
  // The checks stop at the first failure. The order matters: TakeSeed puts the seed into args
  // before SeedsWithinRange looks at args and the number of seeds needed.
  if (!OutputNamesGiven(args.Json, args.Csv) || !TakeDraws(options.Given, args) || !TakeSeed(options.Given, args) ||
      !SeedsWithinRange(args, SeedsUsed(args), SeedsFor(args)))
    return {};
  std::optional<std::vector<analysis::FitParameter>> params = ParamsOf(options.Params, calibrate);
  if (!params) return {};
  args.Params = std::move(*params);
  if (!TakeShard(options.Given, args)) return {};
  return {std::move(args), kSuccess};
}

// Uses the runner's own command line parser and takes the FitArgs out of its result, so there is
// no second grammar to keep in step.
ParsedCommand<FitArgs> ParseFitCommand(int argc, const char* const* argv) {
  return CommandOfKind<FitArgs>(ParseRunnerCommandLine(argc, argv));
}

// Output paths are checked before a seed is chosen or a scenario loaded, so a clash costs no
// simulation time and leaves no partial results.
int RunFitCommand(const FitArgs& args) {
  const bool calibrate = args.Command == "calibrate";
  std::vector<OutputFile> others = ReportOutputs(args);
  // The fitted scenario is a further output of calibrate, so it joins the PDF in the clash check
  // against the JSON, CSV and input paths.
  if (calibrate) others.push_back({args.Out, "fitted scenario file", {}, "--out"});
  if (const std::vector<Problem> clashes = OutputClashes(args.Json, args.Csv, {args.Scenario}, others);
      !clashes.empty()) {
    PrintError("the command was refused:\n" + ProblemsText(clashes));
    return kFailure;
  }
  // A given seed is used as it is. A clock seed is chosen knowing how many seeds the command
  // needs, which for calibrate includes the held-out half.
  const uint32_t base = args.Seed ? *args.Seed : ClockSeedFor(SeedsUsed(args));
  if (calibrate) return Calibrate(args, base, args.Params);
  return args.Shard ? SensitivityShard(args, base, args.Params, *args.Shard) : Sensitivity(args, base, args.Params);
}

}  // namespace torv::cli
