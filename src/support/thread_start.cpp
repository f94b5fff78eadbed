/*
 * Counts down one atomic allowance of thread starts, shared by the whole program.
 */
#include "support/thread_start.h"

#include <atomic>
#include <system_error>

namespace torv {
namespace {

// Starts still allowed; negative: no limit.
std::atomic<int> startsLeft{-1};

}  // namespace

void BeforeThreadStart() {
  int left = startsLeft.load();
  while (left >= 0) {
    if (left == 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    // A failed exchange reloads `left`, so two threads cannot take the same start.
    if (startsLeft.compare_exchange_weak(left, left - 1)) return;
  }
}

void RefuseThreadStartsAfter(int allowed) { startsLeft = allowed < 0 ? -1 : allowed; }

}  // namespace torv
