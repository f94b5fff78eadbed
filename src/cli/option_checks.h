#pragma once
// Checks of the analysis commands' option values. CLI11 runs them on the
// text as given, while it parses, so a bad value is refused naming its option
// before anything is read or run.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/draw_scheme.h"

namespace torv::cli {

// A whole number from `low` to `high` in decimal digits only. "0x10", "010",
// "1e1", "+5" and " 5" would otherwise be read as 16, 8, 10 or 5 by the
// conversion behind the option; the value is handed on in its plain form.
CLI::Validator DecimalWholeNumber(int low, int high);

// A number from `low` to `high` that is finite: "nan" and "inf" are refused
// (a NaN passes every comparison with a bound).
CLI::Validator FiniteNumber(double low, double high);

// The largest base seed for which the `seedsUsed` seeds BASE .. BASE +
// seedsUsed - 1 all stay within 0 .. 4294967295, so replication i can be
// replayed as the single run with --seed BASE+i.
uint32_t LargestBaseSeed(int64_t seedsUsed);

// None when `base` leaves room for every seed; otherwise the message, naming
// --seed, what the seeds are for, how a replication replays and the largest
// base allowed.
std::optional<std::string> SeedRangeProblem(uint32_t base, int64_t seedsUsed, const std::string& seedsFor,
                                            DrawScheme draws);

// --draws as given: the scheme, or none with the reason printed, naming the
// choices.
std::optional<DrawScheme> DrawsOf(const std::string& text);

// The options that replay one run of a scheme after --seed N: empty for
// sequential draws, the single run's default, " --draws keyed" otherwise.
std::string ReplayDrawsOption(DrawScheme draws);

// A base seed from the clock that leaves room for `seedsUsed` seeds.
uint32_t ClockSeedFor(int64_t seedsUsed);

}  // namespace torv::cli
