/*
 * Marks which lots are tested, month by month and separately for each plant size, at random
 * positions or at a fixed interval from a random start. The public Schedule functions differ in
 * the counts they read and, through a pointer to member, in the flags they set. Marks are set here
 * and not cleared, so one already in the array stays.
 */
#include <algorithm>
#include <cmath>

#include "model/stages.h"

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

void ScheduleRandom(const CountBySize& counts, MarkTable mark, int32_t nLots, RandomSource& rng, RunArrays& a) {
  const CountBySize n = TestsPerMonth(counts);
  Position position{};
  const int32_t months = NMonths(nLots);
  for (int s = Large; s <= VerySmall; ++s) {
    if (n[s] <= 0) continue;
    std::vector<Flag>& marks = a.Lots[s].*mark;
    for (int32_t m = 1; m <= months; ++m) {
      GenerateNRandomTests(rng, position, n[s]);
      MarkMonth(marks, m, position, n[s], nLots);
    }
  }
}

void ScheduleSystematic(const CountBySize& counts, MarkTable mark, int32_t nLots, RandomSource& rng, RunArrays& a) {
  const CountBySize n = TestsPerMonth(counts);
  Position position{};
  const int32_t months = NMonths(nLots);
  for (int s = Large; s <= VerySmall; ++s) {
    if (n[s] <= 0) continue;
    std::vector<Flag>& marks = a.Lots[s].*mark;
    const int32_t testInterval = kLotsPerMonth / n[s];
    // One start serves all months of this size. The division rounds down, which keeps the last
    // position inside the month: with 60 lots a month, 7 tests give an interval of 8, and a start
    // of 8 ends at 8 + 6 * 8 = 56.
    position[1] = rng.RandomInteger(1, testInterval);
    for (int32_t k = 2; k <= n[s]; ++k) position[k] = position[k - 1] + testInterval;
    for (int32_t m = 1; m <= months; ++m) MarkMonth(marks, m, position, n[s], nLots);
  }
}

}  // namespace

int32_t NMonths(int32_t nLots) {
  // 120 lots give 120 / 60 + 1 = 3, so the last month can lie partly or wholly past the run;
  // MarkMonth leaves out the lots beyond nLots.
  return static_cast<int32_t>(std::floor(static_cast<double>(nLots) / 2.0 / 30.0)) + 1;
}

void GenerateNRandomTests(RandomSource& rng, Position& RNDay, int32_t NSamples) {
  std::array<double, kLotsPerMonth + 1> testKey{};  // keys 1..NSamples, all 0
  for (int32_t p = 1; p <= kLotsPerMonth; ++p) {
    // Each position draws a key and the NSamples largest are kept in descending order: a key that
    // beats testKey[i] takes its place, and the one put out moves on down the list. The number of
    // draws is kLotsPerMonth whatever NSamples is.
    double key = static_cast<double>(rng.u());
    int32_t carried = p;
    for (int32_t i = 1; i <= NSamples; ++i) {
      if (key > testKey[i]) {
        std::swap(key, testKey[i]);
        std::swap(carried, RNDay[i]);
      }
    }
  }
  // The positions stand in the order of their keys here; this puts them in lot order.
  for (int32_t i = 1; i <= NSamples - 1; ++i)
    for (int32_t j = i + 1; j <= NSamples; ++j)
      if (RNDay[i] > RNDay[j]) std::swap(RNDay[i], RNDay[j]);
}

void ScheduleLotTestsRandom(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleRandom(p.NLotTests, &PlantLots::SampledByRule, p.NLots, rng, a);
}
void ScheduleLotTestsSystematic(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleSystematic(p.NLotTests, &PlantLots::SampledByRule, p.NLots, rng, a);
}
void ScheduleFCSTestsRandom(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleRandom(p.NFCSTests, &PlantLots::FCSSampled, p.NLots, rng, a);
}
void ScheduleFCSTestsSystematic(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  ScheduleSystematic(p.NFCSTests, &PlantLots::FCSSampled, p.NLots, rng, a);
}

}  // namespace torv
