/*
 * Checks option values and words the refusals. The two validators run inside CLI11's parse and
 * return an empty string to accept a value or the message to refuse it. The seed helpers work
 * after the parse, on the number of seeds the whole analysis uses, and leave the range arithmetic
 * to the analysis code.
 */
#include "cli/option_checks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "analysis/seed_range.h"
#include "cli/analysis_io.h"
#include "support/number_text.h"
#include "support/seeds.h"

namespace torv::cli {
namespace {

// A value quoted in a message, cut short: a command line can be long.
std::string Quoted(const std::string& text) {
  constexpr size_t kMost = 40;
  return "\"" + (text.size() > kMost ? text.substr(0, kMost) + "..." : text) + "\"";
}

}  // namespace

CLI::Validator DecimalWholeNumber(int low, int high) {
  const std::string wanted =
      "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) + " in decimal digits";
  return CLI::Validator(
      [low, high, wanted](std::string& text) -> std::string {
        // from_chars alone would take a leading minus sign and stop quietly at the first other
        // character, so the text must consist of digits only.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        // Wider than the int bounds, so 3000000000 is read correctly and refused by the range
        // test; a number too long even for 64 bits sets error.
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!digits || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
          return wanted + "; it is " + Quoted(text);
        text = std::to_string(value);  // "010" is ten, not the octal eight
        return {};
      },
      "DECIMAL " + std::to_string(low) + ".." + std::to_string(high));
}

CLI::Validator FiniteNumber(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars accepts "nan" and "inf" as numbers, hence the test for finite values;
        // comparing end with the end of the text refuses trailing characters such as "1.5x".
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
          return "must be a finite number; it is " + Quoted(text);
        if (value < low || value > high) {
          // A high bound equal to the largest double stands for no upper limit, so the message
          // then gives only the lower one.
          const std::string range = high < std::numeric_limits<double>::max()
                                        ? " from " + FormatGeneral15(low) + " to " + FormatGeneral15(high)
                                        : ", " + FormatGeneral15(low) + " or more";
          return "must be a number" + range + "; it is " + Quoted(text);
        }
        return {};
      },
      "NUMBER");
}

uint32_t LargestBaseSeed(int64_t seedsUsed) { return analysis::LargestBaseSeed(seedsUsed); }

std::optional<std::string> SeedRangeProblem(uint32_t base, int64_t seedsUsed, const std::string& seedsFor,
                                            DrawScheme draws) {
  // With base 4294967290 and 10 seeds the last would be 4294967299, past the limit, so the message
  // offers 4294967286 as the largest base.
  if (analysis::BaseSeedFits(base, seedsUsed)) return std::nullopt;
  return "--seed " + std::to_string(base) + " leaves too little room for the " + std::to_string(seedsUsed) +
         " seeds BASE to BASE + " + std::to_string(seedsUsed - 1) + " " + seedsFor +
         ": seeds stop at 4294967295, and each replication must be replayable as --seed BASE+i" +
         ReplayDrawsOption(draws) + ". The largest base seed here is " + std::to_string(LargestBaseSeed(seedsUsed)) +
         ".";
}

std::optional<DrawScheme> DrawsOf(const std::string& text) {
  if (const std::optional<DrawScheme> draws = ParseDrawScheme(text)) return draws;
  PrintError("--draws must be sequential or keyed; it is \"" + text + "\".");
  return std::nullopt;
}

std::string ReplayDrawsOption(DrawScheme draws) {
  return draws == DrawScheme::Sequential ? std::string() : " --draws " + std::string(DrawSchemeName(draws));
}

uint32_t ClockSeedFor(int64_t seedsUsed) { return analysis::BaseSeedWithin(ClockSeed(), seedsUsed); }

}  // namespace torv::cli
