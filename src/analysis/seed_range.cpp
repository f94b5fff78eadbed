/*
 * Keeps a block of consecutive seeds within 32 bits, so that it never wraps past 4294967295: 8
 * seeds allow bases up to 4294967288.
 */
#include "analysis/seed_range.h"

namespace torv::analysis {
namespace {

constexpr int64_t kSeedValues = int64_t{1} << 32;

}  // namespace

uint32_t LargestBaseSeed(int64_t seedsUsed) {
  if (seedsUsed < 1) seedsUsed = 1;
  if (seedsUsed > kSeedValues) return 0;
  return static_cast<uint32_t>(kSeedValues - seedsUsed);
}

bool BaseSeedFits(uint32_t base, int64_t seedsUsed) {
  // The count is tested as well because LargestBaseSeed returns 0 both for exactly 2^32 seeds and
  // for more.
  return seedsUsed <= kSeedValues && base <= LargestBaseSeed(seedsUsed);
}

uint32_t BaseSeedWithin(uint64_t drawn, int64_t seedsUsed) {
  // Widened before adding 1, since a single seed allows 2^32 bases.
  const uint64_t bases = static_cast<uint64_t>(LargestBaseSeed(seedsUsed)) + 1;
  return static_cast<uint32_t>(drawn % bases);
}

}  // namespace torv::analysis
