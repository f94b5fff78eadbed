#pragma once
#include <cstdint>

namespace torv {

// Heapsort, ascending, in place, on ra[1..n]. ra[0] and entries above n are
// never read or written.
void sort(int32_t n, double* ra);

}  // namespace torv
