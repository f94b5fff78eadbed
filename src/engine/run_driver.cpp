#include "engine/run_driver.h"

#include <algorithm>

#include "engine/stages.h"
#include "support/parallel_tasks.h"

namespace torv {
namespace {

void Report(const ProgressFn& progress, std::string_view stageName, double fraction) {
  if (progress) progress(stageName, fraction);
}

// Keyed lots are drawn and post-processed in ranges of this many lots, a task each.
constexpr int64_t kLotsPerChunk = 65536;

struct LotRange {
  int Size;
  int32_t First, Last;
};

std::vector<LotRange> LotRanges(int32_t nLots) {
  std::vector<LotRange> out;
  for (int s = Large; s <= VerySmall; ++s)
    for (int64_t first = 1; first <= nLots; first += kLotsPerChunk)
      out.push_back(
          {s, static_cast<int32_t>(first), static_cast<int32_t>(std::min<int64_t>(nLots, first + kLotsPerChunk - 1))});
  return out;
}

// Keyed draws depend on their key alone, so every task draws from a copy of
// the source and gets the numbers one source would have given: the plant
// sizes run side by side, and the draws that need no other lot in ranges of
// lots. Only the surface carried from lot to lot keeps each plant in order.
void RunKeyedStages(TestingSchemes schemes, const RandomSource& rng, ModelState& next, const ProgressFn& progress,
                    int threads) {
  const ParameterSet& p = next.Params;
  RunArrays& a = next.Arrays;
  const int plants = VerySmall - Large + 1;
  Report(progress, stage::kContamination, kSimulationShares.Contamination);
  RunTasks(threads, plants, [&](int i) {
    RandomSource own = rng;
    GenerateCEOfPlant(p, own, a, Large + i);
  });
  Report(progress, stage::kSchedules, kSimulationShares.Schedules);
  // Each schedule carries its month's positions from plant to plant, so it
  // keeps its own order; the two run side by side.
  RunTasks(threads, 2, [&](int i) {
    RandomSource own = rng;
    if (i == 0) {
      if (schemes.Lot == TestingScheme::Random) ScheduleLotTestsRandom(p, own, a);
      else ScheduleLotTestsSystematic(p, own, a);
    } else {
      if (schemes.FCS == TestingScheme::Random) ScheduleFCSTestsRandom(p, own, a);
      else ScheduleFCSTestsSystematic(p, own, a);
    }
  });
  Report(progress, stage::kLots, kSimulationShares.Lots);
  const std::vector<LotRange> ranges = LotRanges(p.NLots);
  const int rangeCount = static_cast<int>(ranges.size());
  RunTasks(threads, rangeCount, [&](int i) {
    RandomSource own = rng;
    DrawLotsAhead(p, own, ranges[i].Size, a, ranges[i].First, ranges[i].Last);
  });
  RunTasks(threads, plants, [&](int i) {
    RandomSource own = rng;
    SimulatePlantDrawnAhead(p, own, Large + i, a);
  });
  Report(progress, stage::kPostProcess, kSimulationShares.PostProcess);
  RunTasks(threads, rangeCount, [&](int i) {
    RandomSource own = rng;
    PostProcessChunk(p, own, a, ranges[i].Size, ranges[i].First, ranges[i].Last);
  });
}

}  // namespace

void RunStages(TestingSchemes schemes, RandomSource& rng, ModelState& next, const ProgressFn& progress, int threads) {
  if (rng.Scheme() == DrawScheme::Keyed) {
    RunKeyedStages(schemes, rng, next, progress, threads);
    return;
  }
  const ParameterSet& p = next.Params;
  RunArrays& a = next.Arrays;
  Report(progress, stage::kContamination, kSimulationShares.Contamination);
  generateCE(p, rng, a);
  Report(progress, stage::kSchedules, kSimulationShares.Schedules);
  if (schemes.Lot == TestingScheme::Random) ScheduleLotTestsRandom(p, rng, a);
  else ScheduleLotTestsSystematic(p, rng, a);
  if (schemes.FCS == TestingScheme::Random) ScheduleFCSTestsRandom(p, rng, a);
  else ScheduleFCSTestsSystematic(p, rng, a);
  Report(progress, stage::kLots, kSimulationShares.Lots);
  SimulateLots(p, rng, a);
  Report(progress, stage::kPostProcess, kSimulationShares.PostProcess);
  PostProcess(p, rng, a);
}

std::vector<Refusal> SimulateCheckedRun(const ParameterSet& params, TestingSchemes schemes, RandomSource& rng,
                                        ModelState& model, const ProgressFn& progress, int threads) {
  Report(progress, stage::kPreparing, 0.0);
  // The run writes over the last one's arrays rather than building a second
  // state beside them: a run of a million lots per size holds 400 MB.
  SizeRunArrays(params.NLots, model.Arrays);
  model.Params = params;
  try {
    RunStages(schemes, rng, model, progress, threads);
  } catch (const RunRefused& refused) {
    return refused.Refusals();
  }
  return {};
}

}  // namespace torv
