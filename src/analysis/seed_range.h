#pragma once
// The seeds of a set of replications are BASE .. BASE + n - 1, and each must
// stay within 0 .. 4294967295 so that replication i can be replayed alone as
// the single run with seed BASE + i: a seed past the top would wrap to 0.
// The runner and the window refuse the same bases by these functions, each
// in its own words.
#include <cstdint>

namespace torv::analysis {

// The largest base seed for which all `seedsUsed` seeds stay within range
// (0 when even base 0 leaves too little room).
uint32_t LargestBaseSeed(int64_t seedsUsed);

// Whether `base` leaves room for all `seedsUsed` seeds.
bool BaseSeedFits(uint32_t base, int64_t seedsUsed);

// A base seed drawn at random (from the clock), folded into the bases that
// leave room for `seedsUsed` seeds.
uint32_t BaseSeedWithin(uint64_t drawn, int64_t seedsUsed);

// The seeds a calibration of `replications` uses: its own, then as many for
// the held-out check.
inline int64_t CalibrationSeedsUsed(int replications) { return 2 * int64_t{replications}; }

}  // namespace torv::analysis
