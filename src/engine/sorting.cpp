#include "engine/sorting.h"

#include <algorithm>
#include <cmath>

namespace torv {

void sort(int32_t n, double* ra) {
  if (n < 2) return;
  int32_t l = n / 2 + 1;
  int32_t ir = n;
  for (;;) {
    double v;
    if (l > 1) {
      --l;
      v = ra[l];
    } else {
      v = ra[ir];
      ra[ir] = ra[1];
      if (--ir == 1) {
        ra[1] = v;
        return;
      }
    }
    int32_t i = l;
    int32_t j = 2 * l;
    while (j <= ir) {
      if (j < ir && ra[j] < ra[j + 1]) ++j;
      if (v < ra[j]) {
        ra[i] = ra[j];
        i = j;
        j = 2 * j;
      } else {
        j = ir + 1;
      }
    }
    ra[i] = v;
  }
}

namespace {

// Values that compare equal are the same bits, so any correct selection puts
// the same bits where the heapsort does.
bool EqualMeansIdentical(int32_t n, const double* ra) {
  bool positiveZero = false, negativeZero = false;
  for (int32_t i = 1; i <= n; ++i) {
    const double v = ra[i];
    if (std::isnan(v)) return false;
    if (v == 0) (std::signbit(v) ? negativeZero : positiveZero) = true;
  }
  return !(positiveZero && negativeZero);
}

}  // namespace

void SelectSorted(int32_t n, double* ra, std::span<const int32_t> positions) {
  if (n < 2) return;
  if (!EqualMeansIdentical(n, ra)) {
    sort(n, ra);
    return;
  }
  // Each selection leaves everything below its position no larger and
  // everything above no smaller, so the next one searches above it only.
  int32_t lo = 1;
  for (const int32_t p : positions) {
    if (p < lo || p > n) continue;
    std::nth_element(ra + lo, ra + p, ra + n + 1);
    lo = p + 1;
  }
}

}  // namespace torv
