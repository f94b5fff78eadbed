/*
 * Turns the argument vector into one command to run, or into an exit status whose message is
 * already printed. Whether the first argument names a registered command decides the route before
 * CLI11 parses anything. If it does, CLI11 fills that command's option struct and the command's
 * own check turns the struct into arguments. If it does not, a hand-written loop reads the single
 * run from left to right and stops at the first fault. Both routes end in the same result type, so
 * the caller need not know which one was taken.
 */
#include "cli/runner_args.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/seeds.h"

namespace torv::cli {
namespace {

// Decimal digits only, as the analyses take it: "010" is ten.
std::optional<int> ParseThreads(std::string_view text) {
  int threads = 0;
  // Signs, blanks and trailing letters stop here: "+4", " 4" and "4x" are all refused, and so is
  // an empty text.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), threads);
  // A number too big for an int comes back as an error in ec, so "99999999999" is refused rather
  // than wrapped. "0" passes the digit test and fails the lower bound, because 0 already stands
  // for every core.
  if (ec != std::errc() || ptr != text.data() + text.size() || threads < 1 || threads > kMostThreads)
    return std::nullopt;
  return threads;
}

}  // namespace

ParsedArgs ParseRunnerArgs(int argc, const char* const* argv) {
  RunnerArgs args;
  bool haveScenario = false, haveDraws = false;
  auto fail = [](std::string why) { return ParsedArgs{std::nullopt, std::move(why)}; };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      args.Help = true;
      return {args, {}};
    }
    if (arg == "--seed" || arg == "--draws" || arg == "--threads" || arg == "--lot-file" || arg == "--json" ||
        arg == "--report") {
      if (i + 1 >= argc) return fail(std::string(arg) + " needs a value.");
      // Stepping i past the value keeps the loop from reading it again as an option or a scenario:
      // in `--json --seed` the file name is "--seed".
      const std::string value = argv[++i];
      if (arg == "--seed") {
        if (args.Seed) return fail("--seed is given twice.");
        args.Seed = ParseSeed(value);
        if (!args.Seed) return fail("--seed must be a whole number from 0 to 4294967295; it is \"" + value + "\".");
      } else if (arg == "--draws") {
        // Draws starts out as a real scheme, so unlike the optional fields it cannot show whether
        // the option was given; the flag does.
        if (haveDraws) return fail("--draws is given twice.");
        const std::optional<DrawScheme> draws = ParseDrawScheme(value);
        if (!draws) return fail("--draws must be sequential or keyed; it is \"" + value + "\".");
        args.Draws = *draws;
        haveDraws = true;
      } else if (arg == "--threads") {
        // ParseThreads gives at least 1, so a count above 0 can only come from an earlier
        // --threads.
        if (args.Threads > 0) return fail("--threads is given twice.");
        const std::optional<int> threads = ParseThreads(value);
        if (!threads)
          return fail("--threads must be a whole number from 1 to " + std::to_string(kMostThreads) +
                      " in decimal digits; it is \"" + value + "\".");
        args.Threads = *threads;
      } else if (arg == "--lot-file") {
        if (args.LotFile) return fail("--lot-file is given twice.");
        if (value.empty()) return fail("--lot-file needs a file name.");
        args.LotFile = value;
      } else if (arg == "--report") {
        if (args.Report) return fail("--report is given twice.");
        if (value.empty()) return fail("--report needs a file name.");
        args.Report = value;
      } else {
        if (args.Json) return fail("--json is given twice.");
        if (value.empty()) return fail("--json needs a file name, or - for standard output.");
        args.Json = value;
      }
      continue;
    }
    // A lone "-" is too short to count as an option and goes on as the scenario's name.
    if (arg.size() > 1 && arg.front() == '-') return fail("unknown option \"" + std::string(arg) + "\".");
    if (haveScenario) return fail("only one scenario file may be given; \"" + std::string(arg) + "\" is a second.");
    if (arg.empty()) return fail("the scenario file name is empty.");
    args.Scenario = std::string(arg);
    haveScenario = true;
  }
  if (!haveScenario) return fail("no scenario file given.");
  return {args, {}};
}

namespace {

// The single run: its faults and help printed as the commands' are.
ParsedCommand<Command> SingleRun(int argc, const char* const* argv) {
  ParsedArgs parsed = ParseRunnerArgs(argc, argv);
  if (!parsed.Args) {
    PrintError(parsed.Error);
    std::fprintf(stderr, "%s\n", kUsage);
    return {std::nullopt, kUsageError};
  }
  if (parsed.Args->Help) {
    std::printf("%s\n", kUsage);
    return {std::nullopt, kSuccess};
  }
  return {std::move(*parsed.Args), kSuccess};
}

bool NamesCommand(const CLI::App& app, int argc, const char* const* argv) {
  if (argc < 2) return false;
  const std::string first = argv[1];
  // Given a filter, CLI11 looks through the registered commands rather than the parsed ones, so
  // this works before the parse. A command added to the app is found here without a second list of
  // names.
  return !app.get_subcommands([&first](const CLI::App* command) { return command->check_name(first); }).empty();
}

template <typename Args>
ParsedCommand<Command> AsCommand(ParsedCommand<Args> parsed) {
  // Without arguments only the status is carried over, so help keeps its success and a fault its
  // error code.
  if (!parsed.Line) return {std::nullopt, parsed.Status};
  return {Command(std::move(*parsed.Line)), kSuccess};
}

}  // namespace

ParsedCommand<Command> ParseRunnerCommandLine(int argc, const char* const* argv) {
  CLI::App app{
      "Runs a scenario, or replications, comparisons, calibrations, sensitivity studies and uncertainty "
      "analyses of scenarios",
      "torv-run"};
  // Exactly one command must be given; the choice at the end of this function relies on it.
  app.require_subcommand(1, 1);
  AnalysisOptions analysis;
  AddAnalysisCommands(app, analysis);
  FitOptions fit;
  AddFitCommands(app, fit);
  UncertaintyOptions uncertainty;
  AddUncertaintyCommand(app, uncertainty);
  GatherOptions gather;
  AddGatherCommand(app, gather);
  // Only a first argument names a command: `torv-run --json gather X.dat` is the single run.
  if (!NamesCommand(app, argc, argv)) return SingleRun(argc, argv);
  // A status ends the run here. Without one the parse went through, and the option structs above,
  // which must live until now, hold what was given.
  if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return {std::nullopt, *status};
  if (analysis.Replicate->parsed() || analysis.Compare->parsed()) return AsCommand(CheckAnalysisCommand(analysis));
  if (fit.Calibrate->parsed() || fit.Sensitivity->parsed()) return AsCommand(CheckFitCommand(fit));
  if (uncertainty.Command->parsed()) return AsCommand(CheckUncertaintyCommand(uncertainty));
  // One command is required and the others were tested above, so gather is what remains.
  return AsCommand(CheckGatherCommand(gather));
}

}  // namespace torv::cli
