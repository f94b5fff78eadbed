/*
 * Turns text, or the system clock, into a 32-bit seed; nothing is remembered between calls.
 */
#include "support/seeds.h"

#include <charconv>
#include <chrono>

namespace torv {

std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t seed = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // A value past 4294967295 sets `error`, and "12x" leaves `end` short of the text's end.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

uint32_t ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

}  // namespace torv
