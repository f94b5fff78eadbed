#pragma once
// Seeds as every part of the program reads and makes them: the runner's
// --seed, the analyses' base seed, and the clock's seed of a run asked for
// without one.
#include <cstdint>
#include <optional>
#include <string_view>

namespace torv {

// A seed written as decimal digits only (no sign, blank or exponent), from 0
// to 4294967295; none for any other text.
std::optional<uint32_t> ParseSeed(std::string_view text);

// A seed from the system clock: its ticks with the high half folded onto the
// low, so two runs a moment apart differ.
uint32_t ClockSeed();

}  // namespace torv
