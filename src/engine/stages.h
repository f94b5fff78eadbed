#pragma once
// The simulation stages of one run, in the order the run driver calls them.
// Each reads the ParameterSet and the arrays earlier stages filled, and draws
// from the shared random source in the model's order.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/parameter_set.h"
#include "engine/random_source.h"
#include "engine/run_arrays.h"

namespace torv {

constexpr int kLotsPerDay = 2;
constexpr int kLotsPerMonth = 60;
constexpr double kGramsPerPound = 454;
constexpr double kZeroThreshold = 1e-15;
constexpr double kLotMassLo = 1000, kLotMassHi = 100000;
constexpr double kRatioLo = 0, kRatioHi = 1;
constexpr int32_t kMaxTestsPerMonth = 60;
// Work bound of generateCE: gap draws per plant size before the calendar is
// given up as unable to advance. A calendar whose gaps mostly round to 0 days
// still finishes when at least one draw in 64 moves it on a day.
constexpr int64_t kGapDrawsPerDay = 64;
constexpr int64_t kMinContaminationGapDraws = 1000000;
inline int64_t MaxContaminationGapDraws(int64_t horizonDays) {
  return std::max(kMinContaminationGapDraws, kGapDrawsPerDay * horizonDays);
}

// Production day of lot j (1-based): two lots a day.
inline int32_t ProductionDay(int32_t j) { return (j - 1) / kLotsPerDay + 1; }

// Contamination events: fills ContaminationDay for the three plant sizes.
// Throws RunRefused when the calendar cannot advance within its work bound.
void generateCE(const ParameterSet& p, RandomSource& rng, RunArrays& a);
// The same for plant size s alone.
void GenerateCEOfPlant(const ParameterSet& p, RandomSource& rng, RunArrays& a, int s);

// Testing schedules.
using Position = std::array<int32_t, kLotsPerMonth + 1>;  // positions 1..60
int32_t NMonths(int32_t nLots);
void GenerateNRandomTests(RandomSource& rng, Position& RNDay, int32_t NSamples);
void ScheduleLotTestsRandom(const ParameterSet& p, RandomSource& rng, RunArrays& a);
void ScheduleLotTestsSystematic(const ParameterSet& p, RandomSource& rng, RunArrays& a);
void ScheduleFCSTestsRandom(const ParameterSet& p, RandomSource& rng, RunArrays& a);
void ScheduleFCSTestsSystematic(const ParameterSet& p, RandomSource& rng, RunArrays& a);

// Every lot of every plant size. Throws RunRefused when a truncated normal
// cannot reach its bounds.
void SimulateLots(const ParameterSet& p, RandomSource& rng, RunArrays& a);
// Keyed draws only, where a draw depends on its key alone. The draws of lots
// first..last of plant size s that do not hang on the surface the lot meets
// (swab area, added contamination, the area a clean surface takes, the lot's
// own draws), made ahead; lots of different ranges can be drawn at once.
void DrawLotsAhead(const ParameterSet& p, RandomSource& rng, int s, RunArrays& a, int32_t first, int32_t last);
// Then the lots of plant size s in order, with those draws taken as made.
void SimulatePlantDrawnAhead(const ParameterSet& p, RandomSource& rng, int s, RunArrays& a);

// Post-processing, product tests, packaging and growth to retail.
void PostProcess(const ParameterSet& p, RandomSource& rng, RunArrays& a);
// Keyed draws only: the same for lots first..last of plant size s, each lot
// on its own, so ranges can be run at once.
void PostProcessChunk(const ParameterSet& p, RandomSource& rng, RunArrays& a, int s, int32_t first, int32_t last);

// The FCS report lag in lots: the lag rounded half to even, two lots a day.
int64_t FCSReportLagLots(double lagReportFCS);

}  // namespace torv
