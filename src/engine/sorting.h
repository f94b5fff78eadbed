#pragma once
#include <cstdint>
#include <span>

namespace torv {

// Heapsort, ascending, in place, on ra[1..n]. ra[0] and entries above n are
// never read or written.
void sort(int32_t n, double* ra);

// Puts into ra[p], for each 1-based position p in `positions` (ascending),
// the value sort(n, ra) would put there, bit for bit, without sorting the
// rest: selection when that is sure to agree with the heapsort, the heapsort
// itself when it might not (a NaN among the values, or 0.0 and -0.0 both
// present: they compare equal but print differently, and which one lands at
// a position depends on the algorithm). Other entries of ra[1..n] end up in
// some order; ra[0] and entries above n are never touched.
void SelectSorted(int32_t n, double* ra, std::span<const int32_t> positions);

}  // namespace torv
