#pragma once
// The runner's command line: torv-run SCENARIO.dat [--seed N] [--draws sequential|keyed] [--threads T]
// [--lot-file PATH] [--json PATH|-] [--report PATH.pdf], or one of the commands of kUsage.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cli/analysis_commands.h"
#include "cli/fit_commands.h"
#include "cli/gather_command.h"
#include "cli/uncertainty_command.h"
#include "engine/draw_scheme.h"

namespace torv::cli {

inline constexpr const char* kUsage =
    "usage: torv-run SCENARIO.dat [--seed N] [--draws sequential|keyed] [--threads T] [--lot-file PATH]\n"
    "                [--json PATH|-] [--report PATH.pdf]\n"
    "       torv-run replicate SCENARIO.dat --replications R [--threads T] [--seed BASE] [--draws D] [--json PATH|-]\n"
    "                [--csv PATH] [--report PATH.pdf] [--shard K/N]\n"
    "       torv-run compare A.dat B.dat --replications R [--threads T] [--seed BASE] [--draws D] [--json PATH|-]\n"
    "                [--csv PATH] [--report PATH.pdf] [--shard K/N]\n"
    "       torv-run calibrate SCENARIO.dat --param CONTROL=LO:HI ... --replications R --out FITTED.dat\n"
    "                [--max-evals N] [--tolerance X] [--max-seconds S] [--threads T] [--seed BASE] [--draws D]\n"
    "                [--json PATH|-] [--csv PATH] [--report PATH.pdf]\n"
    "       torv-run sensitivity SCENARIO.dat --param CONTROL=LO:HI ... --output NAME --replications R\n"
    "                [--threads T] [--seed BASE] [--draws D] [--json PATH|-] [--csv PATH] [--report PATH.pdf]\n"
    "                [--shard K/N]\n"
    "       torv-run uncertainty SCENARIO.dat --inputs U.json --samples N [--replications R] [--threads T]\n"
    "                [--seed BASE] [--draws D] [--json PATH|-] [--csv PATH] [--report PATH.pdf]\n"
    "                [--abc [--generations G] [--keep SHARE]]\n"
    "       torv-run gather PART.json... [--json PATH|-] [--csv PATH]\n"
    "--draws D is sequential (the single run's default: the model's own order of draws) or keyed (the analyses'\n"
    "default: each source of randomness its own stream, so runs on one seed differ by their inputs, not by noise).";

// The most threads --threads takes, as on the analyses.
inline constexpr int kMostThreads = 4096;

struct RunnerArgs {
  std::string Scenario;
  std::optional<uint32_t> Seed;  // none: seeded from the clock
  DrawScheme Draws = DrawScheme::Sequential;
  int Threads = 0;                     // 0: every core; keyed draws only use more than one
  std::optional<std::string> LotFile;  // none: the scenario's output-file name in the current folder
  std::optional<std::string> Json;     // "-" for standard output
  std::optional<std::string> Report;   // the PDF report of the run; none: no report
  bool Help = false;
};

struct ParsedArgs {
  std::optional<RunnerArgs> Args;
  std::string Error;  // what is wrong with the command line, when Args is empty
};

// The single run's arguments, left to right: the first fault found is the
// one told, an option takes the next argument as its value whatever it reads,
// and --help before any fault asks for the usage.
ParsedArgs ParseRunnerArgs(int argc, const char* const* argv);

// What torv-run was asked to do: the single run or one of its commands.
using Command = std::variant<RunnerArgs, AnalysisArgs, FitArgs, GatherArgs, UncertaintyArgs>;

// The whole command line, read once: one CLI11 app holds the commands
// (replicate, compare, calibrate, sensitivity, uncertainty, gather), named by the first
// argument; any other first argument starts the single run, whose arguments go
// to ParseRunnerArgs as given. The help and every fault are printed here:
// a fault with the usage on standard error (kUsageError), the help asked for
// on standard output (kSuccess).
ParsedCommand<Command> ParseRunnerCommandLine(int argc, const char* const* argv);

// The command of one kind, as the parse functions of each command give it;
// none, with kUsageError, when the command line named another.
template <typename Args>
ParsedCommand<Args> CommandOfKind(ParsedCommand<Command> parsed) {
  if (!parsed.Line) return {std::nullopt, parsed.Status};
  if (Args* args = std::get_if<Args>(&*parsed.Line)) return {std::move(*args), kSuccess};
  return {};
}

}  // namespace torv::cli
