#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/stages.h"

namespace torv {
namespace {

using MarkTable = std::vector<Flag> PlantLots::*;

// Counts above 60 a month are refused before a run; the clamp only keeps the
// position list in bounds for callers that skip the checks.
CountBySize TestsPerMonth(CountBySize counts) {
  for (auto& c : counts) c = std::min(c, kMaxTestsPerMonth);
  return counts;
}

// Marks positions 1..n of one month, those that fall within the run.
void MarkMonth(std::vector<Flag>& marks, int32_t month, const Position& position, int32_t n, int32_t nLots) {
  for (int32_t k = 1; k <= n; ++k) {
    const int64_t lot = static_cast<int64_t>(month - 1) * kLotsPerMonth + position[k];
    if (lot <= nLots) marks[lot] = 1;
  }
}

// Calls plan(size, tests a month, months, marks) for each plant size that
// tests, Large first.
template <class Plan>
void ForEachTestedSize(const CountBySize& counts, MarkTable mark, int32_t nLots, RunArrays& a, Plan plan) {
  const CountBySize n = TestsPerMonth(counts);
  const int32_t months = NMonths(nLots);
  for (int s = Large; s <= VerySmall; ++s)
    if (n[s] > 0) plan(s, n[s], months, a.Lots[s].*mark);
}

void ScheduleRandom(const CountBySize& counts, MarkTable mark, DrawStream stream, int32_t nLots, RandomSource& rng,
                    RunArrays& a) {
  // One position list for every size and month: a month that draws fewer
  // positive keys than tests keeps the positions the one before left.
  Position position{};
  ForEachTestedSize(counts, mark, nLots, a, [&](int s, int32_t n, int32_t months, std::vector<Flag>& marks) {
    for (int32_t m = 1; m <= months; ++m) {
      rng.Enter(stream, PlantEntity(s, static_cast<uint64_t>(m)));
      GenerateNRandomTests(rng, position, n);
      MarkMonth(marks, m, position, n, nLots);
    }
  });
}

void ScheduleSystematic(const CountBySize& counts, MarkTable mark, DrawStream stream, int32_t nLots, RandomSource& rng,
                        RunArrays& a) {
  Position position{};
  ForEachTestedSize(counts, mark, nLots, a, [&](int s, int32_t n, int32_t months, std::vector<Flag>& marks) {
    const int32_t testInterval = kLotsPerMonth / n;
    rng.Enter(stream, PlantEntity(s, 0));  // months count from 1: entity 0 is the start
    position[1] = rng.RandomInteger(1, testInterval);
    for (int32_t k = 2; k <= n; ++k) position[k] = position[k - 1] + testInterval;
    for (int32_t m = 1; m <= months; ++m) MarkMonth(marks, m, position, n, nLots);
  });
}

// The positions with the n largest keys, in ascending order, as carrying
// each (key, position) pair down a list of n, largest key first, leaves them.
// A key only displaces a smaller one, so a key of exactly 0 never takes the
// place of an empty (0) entry, which keeps the position an earlier call left
// there. Keys are single-precision uniforms, compared as drawn.
using Keys = std::array<float, kLotsPerMonth + 1>;  // keys 1..60

// The list walked pair by pair: 60 x n steps. Kept for the case the quick way
// cannot settle, equal keys across the cut, where the order of arrival
// decides which stay.
void CarryDownTheList(const Keys& key, Position& RNDay, int32_t n) {
  std::array<float, kLotsPerMonth + 1> testKey{};  // keys 1..n, all 0
  for (int32_t p = 1; p <= kLotsPerMonth; ++p) {
    float carriedKey = key[p];
    int32_t carried = p;
    for (int32_t i = 1; i <= n; ++i) {
      if (carriedKey > testKey[i]) {
        std::swap(carriedKey, testKey[i]);
        std::swap(carried, RNDay[i]);
      }
    }
  }
  std::sort(RNDay.begin() + 1, RNDay.begin() + 1 + n);
}

// The same result in a few passes over the 60 keys. With t keys above 0:
// when t < n every such key is kept, and each took the first empty entry
// left, so entries t+1..n still hold what the earlier call left there; when
// t >= n the kept keys are those at or above the n-th largest. False, with
// RNDay untouched, when keys equal to the n-th largest lie on both sides of
// the cut.
bool PickByThreshold(const Keys& key, Position& RNDay, int32_t n) {
  std::array<float, kLotsPerMonth> sorted;
  std::copy(key.begin() + 1, key.end(), sorted.begin());
  const auto positive = std::count_if(sorted.begin(), sorted.end(), [](float k) { return k > 0; });
  if (positive < n) {
    // Entries 1..t take the positive keys' positions; t+1..n stay as they are.
    int32_t i = 1;
    for (int32_t p = 1; p <= kLotsPerMonth; ++p)
      if (key[p] > 0) RNDay[i++] = p;
    std::sort(RNDay.begin() + 1, RNDay.begin() + 1 + n);
    return true;
  }
  std::nth_element(sorted.begin(), sorted.begin() + (n - 1), sorted.end(), std::greater<float>());
  const float cut = sorted[n - 1];
  const auto above = std::count_if(key.begin() + 1, key.end(), [cut](float k) { return k > cut; });
  const auto atCut = std::count(key.begin() + 1, key.end(), cut);
  if (above + atCut > n) return false;
  int32_t i = 1;
  for (int32_t p = 1; p <= kLotsPerMonth; ++p)
    if (key[p] >= cut) RNDay[i++] = p;
  return true;
}

}  // namespace

int32_t NMonths(int32_t nLots) { return static_cast<int32_t>(std::floor(static_cast<double>(nLots) / 2.0 / 30.0)) + 1; }

void GenerateNRandomTests(RandomSource& rng, Position& RNDay, int32_t NSamples) {
  Keys key{};
  for (int32_t p = 1; p <= kLotsPerMonth; ++p) key[p] = rng.u();
  if (NSamples <= 0) return;
  const int32_t n = std::min(NSamples, kLotsPerMonth);
  if (!PickByThreshold(key, RNDay, n)) CarryDownTheList(key, RNDay, n);
}

void ScheduleLotTestsRandom(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleRandom(p.NLotTests, &PlantLots::SampledByRule, DrawStream::LotTestSchedule, p.NLots, rng, a);
}
void ScheduleLotTestsSystematic(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleSystematic(p.NLotTests, &PlantLots::SampledByRule, DrawStream::LotTestSchedule, p.NLots, rng, a);
}
void ScheduleFCSTestsRandom(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleRandom(p.NFCSTests, &PlantLots::FCSSampled, DrawStream::FCSTestSchedule, p.NLots, rng, a);
}
void ScheduleFCSTestsSystematic(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleSystematic(p.NFCSTests, &PlantLots::FCSSampled, DrawStream::FCSTestSchedule, p.NLots, rng, a);
}

}  // namespace torv
