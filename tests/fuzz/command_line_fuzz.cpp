// libFuzzer entry for torv-run's command line: the bytes are its arguments,
// one a line, after the program's name, and go through the parse and checks
// of the command they name (the single run, replicate, compare, calibrate,
// sensitivity, uncertainty, gather), which read no file. A command line that is accepted
// must hold only what the commands can run; one that is refused must exit
// with the help (0) or wrong usage (2). Any crash, sanitizer report or
// uncaught exception is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/analysis_commands.h"
#include "cli/analysis_io.h"
#include "cli/fit_commands.h"
#include "cli/gather_command.h"
#include "cli/runner_args.h"
#include "cli/uncertainty_command.h"

namespace {

using namespace torv::cli;

// Aborting ends the process, so the input that broke a rule is reported as a crash. Since this
// never returns, the lines after a failed Expect may rely on what it checked.
[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "command line fuzz: %s\n", what.c_str());
  std::abort();
}

// The text is an ordinary argument, so callers build it even when the check holds.
void Expect(bool holds, const std::string& what) {
  if (!holds) Finding(what);
}

// Each line an argument; a final line break ends the last one.
std::vector<std::string> Arguments(const std::string& text) {
  // Empty lines count as empty arguments: "a\n\nb\n" gives "a", "" and "b", while empty input
  // gives no argument at all.
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    // Steps past the line break. After a final break, start equals the size and the loop ends
    // without adding an empty argument.
    start = end + 1;
  }
  return out;
}

// The seeds BASE .. BASE + used - 1 all within 0 .. 4294967295, so each
// replication can be replayed as a single run with --seed BASE+i.
bool SeedsFit(const std::optional<uint32_t>& seed, int64_t used) {
  // Without a seed there is nothing to replay, so it passes. The sum is taken in 64 bits, where it
  // cannot wrap: seed 4294967295 fits one replication, but two would reach 4294967296 and fail.
  return !seed || int64_t{*seed} + used - 1 <= int64_t{UINT32_MAX};
}

bool ShardFits(const std::optional<torv::analysis::Shard>& shard, const std::optional<uint32_t>& seed,
               const std::optional<std::string>& json, const std::optional<std::string>& csv) {
  if (!shard) return true;
  // The index counts from 0, so being below Count also rules out a Count of 0. Seed and json are
  // tested for presence, not value: seed 0 is enough.
  return shard->Index >= 0 && shard->Index < shard->Count && shard->Count <= kMaxShards && seed && json && !csv;
}

// An output that was not asked for passes; one asked for with an empty name does not.
bool NamesAFile(const std::optional<std::string>& path) { return !path || !path->empty(); }

// Shared by the parsed commands that carry a Status. It looks at the status only when there is no
// Line, and must come before the callers' early return.
template <typename Args>
void CheckStatus(const ParsedCommand<Args>& parsed) {
  if (!parsed.Line) Expect(parsed.Status == kSuccess || parsed.Status == kUsageError, "a refusal's exit status");
}

void CheckAnalysis(const ParsedCommand<AnalysisArgs>& parsed) {
  CheckStatus(parsed);
  if (!parsed.Line) return;
  const AnalysisArgs& a = *parsed.Line;
  // Compare takes exactly two scenarios, the other analysis commands exactly one.
  Expect(a.Scenarios.size() == (a.Command == "compare" ? 2u : 1u), "the scenarios of " + a.Command);
  Expect(a.Replications >= 1 && a.Replications <= 1000000, "R out of range");
  Expect(a.Threads >= 0 && a.Threads <= 4096, "threads out of range");
  // R is counted once, for compare as well, not once per scenario.
  Expect(SeedsFit(a.Seed, a.Replications), "a base seed whose last replication passes 4294967295");
  Expect(NamesAFile(a.Json) && NamesAFile(a.Csv), "an empty output name");
  Expect(ShardFits(a.Shard, a.Seed, a.Json, a.Csv), "a shard without its needs");
  // Samples is held to its range only when uncertain inputs are given, and those belong to compare
  // alone.
  if (!a.Inputs.empty()) {
    Expect(a.Command == "compare", "uncertain inputs on " + a.Command);
    Expect(a.Samples >= 1 && a.Samples <= 1000000, "samples out of range");
    Expect(!a.Shard, "a comparison under uncertainty in shards");
  }
}

void CheckFit(const ParsedCommand<FitArgs>& parsed) {
  CheckStatus(parsed);
  if (!parsed.Line) return;
  const FitArgs& f = *parsed.Line;
  const bool calibrate = f.Command == "calibrate";
  Expect(!f.Params.empty(), "no parameter");
  // Two finite bounds can still have an infinite range: -1e308 and 1e308 lie 2e308 apart, which
  // overflows a double. Hence the difference is checked too.
  for (const auto& p : f.Params)
    Expect(std::isfinite(p.Low) && std::isfinite(p.High) && std::isfinite(p.High - p.Low),
           "bounds whose range is not finite: " + p.Control);
  Expect(f.Replications >= 1 && f.Replications <= 1000000, "R out of range");
  // Calibrate is counted as using two seeds per replication. With R at 1000000 that is 2000000
  // seeds, so the highest base seed is 4292967296. R is widened before the product.
  Expect(SeedsFit(f.Seed, int64_t{f.Replications} * (calibrate ? 2 : 1)), "seeds past 4294967295");
  Expect(NamesAFile(f.Json) && NamesAFile(f.Csv), "an empty output name");
  if (calibrate) {
    Expect(!f.Out.empty(), "calibrate without its fitted file");
    Expect(f.MaxEvaluations >= 1 && f.MaxEvaluations <= 100000, "evaluations out of range");
    Expect(std::isfinite(f.Tolerance) && f.Tolerance >= 0 && f.Tolerance <= 1, "a tolerance out of range");
    // The finite test matters here because infinity would pass the lower bound, and there is no
    // upper one.
    Expect(std::isfinite(f.MaxSeconds) && f.MaxSeconds >= 0, "a time limit out of range");
    Expect(!f.Shard, "a calibration in shards");
  }
  // Calibrate has already been shown to have no shard, so this can only fail for the other fit
  // command lines.
  Expect(ShardFits(f.Shard, f.Seed, f.Json, f.Csv), "a shard without its needs");
}

void CheckUncertainty(const ParsedCommand<UncertaintyArgs>& parsed) {
  CheckStatus(parsed);
  if (!parsed.Line) return;
  const UncertaintyArgs& u = *parsed.Line;
  Expect(!u.Scenario.empty() && !u.Inputs.empty(), "uncertainty without its scenario or inputs");
  Expect(u.Samples >= 1 && u.Samples <= 1000000, "samples out of range");
  Expect(u.Replications >= 1 && u.Replications <= 1000000, "R out of range");
  Expect(NamesAFile(u.Json) && NamesAFile(u.Csv), "an empty output name");
  if (u.Abc) {
    // A share of 0 would keep nothing and is out of range; 1, which keeps everything, is allowed.
    Expect(u.Abc->Keep > 0 && u.Abc->Keep <= 1, "a kept share out of range");
    Expect(u.Abc->Generations >= 0, "generations out of range");
    Expect(!u.Shard, "ABC in shards");
    // With Abc, each generation and one more take a seed for every replication of every sample: 2
    // generations, 100 samples and 10 replications need 3 * 100 * 10 = 3000 seeds.
    Expect(SeedsFit(u.Seed, int64_t{u.Abc->Generations + 1} * u.Samples * u.Replications), "seeds past 4294967295");
  } else {
    // Without Abc the number of samples does not enter: only R seeds are counted from the base.
    Expect(SeedsFit(u.Seed, u.Replications), "seeds past 4294967295");
  }
  Expect(ShardFits(u.Shard, u.Seed, u.Json, u.Csv), "a shard without its needs");
}

void CheckGather(const ParsedCommand<GatherArgs>& parsed) {
  CheckStatus(parsed);
  if (!parsed.Line) return;
  Expect(!parsed.Line->Files.empty(), "gather without parts");
  Expect(NamesAFile(parsed.Line->Json) && NamesAFile(parsed.Line->Csv), "an empty output name");
}

void CheckSingleRun(const ParsedArgs& parsed) {
  if (!parsed.Args) {
    // ParsedArgs is checked for a reason rather than an exit status, so CheckStatus is not used
    // here.
    Expect(!parsed.Error.empty(), "a refused command line without a reason");
    return;
  }
  // A request for help is accepted without a scenario, so the checks below would wrongly fail it.
  if (parsed.Args->Help) return;
  Expect(!parsed.Args->Scenario.empty(), "a run without its scenario");
  Expect(NamesAFile(parsed.Args->Json) && NamesAFile(parsed.Args->LotFile), "an empty output name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = Arguments(std::string(reinterpret_cast<const char*>(data), size));
  // The program's name goes in before any pointer is taken, because inserting can move the strings
  // that argv points to.
  args.insert(args.begin(), "torv-run");
  std::vector<const char*> argv;
  // The parsers see C strings, so an argument holding a zero byte ends there for them.
  for (const std::string& a : args) argv.push_back(a.c_str());
  // A real argv ends with a null pointer at argv[argc]. argc is taken from args, so the null is
  // not counted.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  // As main chooses the command.
  if (argc > 1 && IsAnalysisCommand(argv[1])) CheckAnalysis(ParseAnalysisCommand(argc, argv.data()));
  else if (argc > 1 && IsFitCommand(argv[1])) CheckFit(ParseFitCommand(argc, argv.data()));
  else if (argc > 1 && IsGatherCommand(argv[1])) CheckGather(ParseGatherCommand(argc, argv.data()));
  else if (argc > 1 && IsUncertaintyCommand(argv[1])) CheckUncertainty(ParseUncertaintyCommand(argc, argv.data()));
  else CheckSingleRun(ParseRunnerArgs(argc, argv.data()));
  return 0;
}
