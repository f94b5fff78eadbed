#include "engine/run_arrays.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "support/thread_start.h"

namespace torv {
namespace {

// A run of a million lots touches some 400 MB of arrays. Page by page, the
// first touch costs more than the run's arithmetic (on a virtual machine
// above all); in 2 MB pages it costs a small part of that.
void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// n zeros, in the block the vector already has when it is large enough, so
// that a second run reuses the first one's memory; a larger block replaces
// the old one only after the old one is freed.
template <class T>
void ResizeZeroed(std::vector<T>& v, size_t n) {
  if (v.capacity() >= n) {
    v.assign(n, T{});
    return;
  }
  std::vector<T>().swap(v);
  v.reserve(n);
  AdviseHugePages(v.data(), n * sizeof(T));
  v.resize(n);
}

}  // namespace

void PlantLots::Resize(int32_t nLots) {
  const size_t n = static_cast<size_t>(nLots) + 1;
  for (auto* v : {&FCSSampled, &EnhancedCleaning, &FCSResult, &LotResult, &SampledByRule, &SampledByFCS})
    ResizeZeroed(*v, n);
  ResizeZeroed(Day, n);
  for (auto* v : {&FCSSwabArea, &GIPEffic, &CEAdded, &FCSArea, &FCSSanitationEffic, &FCSLsspAtEndLot, &LM, &LMPP,
                  &LMRetail, &Lspp, &LotMass, &LotMassSampled, &Ratio, &TC, &PPReduct})
    ResizeZeroed(*v, n);
}

void SizeRunArrays(int32_t nLots, RunArrays& a) {
  const int32_t n = std::max<int32_t>(nLots, 0);
  a.NLots = nLots;
  a.Lots[0] = PlantLots{};
  // Zeroing is mostly first touches of new pages, which the cores take in
  // parallel: the smaller plants' arrays are sized on threads of their own.
  std::vector<std::future<void>> others;
  for (int s = Small; s <= VerySmall; ++s) {
    try {
      BeforeThreadStart();
      others.push_back(std::async(std::launch::async, [&a, s, n] { a.Lots[s].Resize(n); }));
    } catch (const std::system_error&) {  // no thread to be had: size it here
      a.Lots[s].Resize(n);
    }
  }
  a.Lots[Large].Resize(n);
  for (std::future<void>& other : others) other.get();
  a.ContaminationDay[0].clear();
  for (int s = Large; s <= VerySmall; ++s) ResizeZeroed(a.ContaminationDay[s], kLastCalendarDay + 1);
  ResizeZeroed(a.RetailLM, static_cast<size_t>(n) + 1);
  ResizeZeroed(a.RetailSelection, static_cast<size_t>(n) + 1);
  a.NLotsSelected = {};
  a.NLotsToRetail = {};
  a.NRetailLots = 0;
}

}  // namespace torv
