#include "cli/runner_args.h"

#include <charconv>
#include <string>
#include <string_view>

namespace torv::cli {
namespace {

std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t seed = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return seed;
}

// Decimal digits only, as the analyses take it: "010" is ten.
std::optional<int> ParseThreads(std::string_view text) {
  int threads = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), threads);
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
    if (arg == "--seed" || arg == "--draws" || arg == "--threads" || arg == "--lot-file" || arg == "--json") {
      if (i + 1 >= argc) return fail(std::string(arg) + " needs a value.");
      const std::string value = argv[++i];
      if (arg == "--seed") {
        if (args.Seed) return fail("--seed is given twice.");
        args.Seed = ParseSeed(value);
        if (!args.Seed) return fail("--seed must be a whole number from 0 to 4294967295; it is \"" + value + "\".");
      } else if (arg == "--draws") {
        if (haveDraws) return fail("--draws is given twice.");
        const std::optional<DrawScheme> draws = ParseDrawScheme(value);
        if (!draws) return fail("--draws must be sequential or keyed; it is \"" + value + "\".");
        args.Draws = *draws;
        haveDraws = true;
      } else if (arg == "--threads") {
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
      } else {
        if (args.Json) return fail("--json is given twice.");
        if (value.empty()) return fail("--json needs a file name, or - for standard output.");
        args.Json = value;
      }
      continue;
    }
    if (arg.size() > 1 && arg.front() == '-') return fail("unknown option \"" + std::string(arg) + "\".");
    if (haveScenario) return fail("only one scenario file may be given; \"" + std::string(arg) + "\" is a second.");
    if (arg.empty()) return fail("the scenario file name is empty.");
    args.Scenario = std::string(arg);
    haveScenario = true;
  }
  if (!haveScenario) return fail("no scenario file given.");
  return {args, {}};
}

}  // namespace torv::cli
