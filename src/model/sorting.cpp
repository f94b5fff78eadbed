/*
 * Heapsort with 1-based indexes, so that the children of entry i are 2i and 2i + 1.
 */
#include "model/sorting.h"

namespace torv {

void sort(int32_t n, double* ra) {
  if (n < 2) return;
  int32_t l = n / 2 + 1;
  int32_t ir = n;
  for (;;) {
    double v;
    // While l > 1 the heap is being built; after that the largest entry, ra[1], goes to the end
    // and the heap shrinks by one.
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

}  // namespace torv
