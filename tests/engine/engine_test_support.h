#pragma once
// Small builders shared by the engine's tests: a scripted source that has been
// through the start-up draw, and a quiet parameter set whose every spread is 0
// so a stage's results follow from the inputs alone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameter_set.h"
#include "engine/random_source.h"
#include "engine/run_arrays.h"
#include "engine/run_driver.h"

namespace torv::model_tests {

// A scripted source that has already drawn the start-up PoissonDeviate(10)
// (answered by a uniform of 0, which ends it at once), so the Poisson cache
// holds LastMean 10 as it does in the program. The given uniforms follow.
inline RandomSource PrimedScript(std::vector<float> uniforms) {
  uniforms.insert(uniforms.begin(), 0.0f);
  RandomSource rng = RandomSource::Scripted(std::move(uniforms));
  (void)rng.PoissonDeviate(10);
  return rng;
}

// True when the scripted source has no uniform left: every uniform it was
// given has been drawn, no more and no fewer.
inline bool ScriptUsedUp(RandomSource& rng) {
  try {
    (void)rng.u();
  } catch (const std::logic_error&) {
    return true;
  }
  return false;
}

// One accepted Box-Muller pair: x1 = 0.5, x2 = 0. The first deviate is exactly
// 0 and the saved one about 1.665.
constexpr float kPairU1 = 0.75f, kPairU2 = 0.5f;

// A plant where nothing is left to chance: every spread is 0, lot mass 5000 lb
// for every size, TC 0.01, ratio 1, FCS area and swab area fixed, nothing
// contaminated, tested or post-processed until a test says so.
inline ParameterSet QuietParameters(int32_t nLots) {
  ParameterSet p;
  p.NLots = nLots;
  for (int s = Large; s <= VerySmall; ++s) {
    p.FractionProduced[s] = 1.0 / 3;
    p.LotMassMean[s] = 5000;
    p.LotMassSD[s] = 0;
  }
  p.SSOPEff = 0.9;
  p.WipeEff = 0.5;
  p.EnhanceEff = 0.99;
  p.FCSTrigger = 1;
  p.CEIntervalMean = 1;
  p.CEDurationMean = 0;
  p.CEAddMean = 0;
  p.TCMean = -2;
  p.FCSSwabMin = p.FCSSwabMax = 100;
  p.RTESampledMin = p.RTESampledMax = 25;
  p.RatioMean = 1;
  p.FCSAreaLargeMin = p.FCSAreaLargeMax = 1000;
  p.PDetectOneFCS = 1;
  p.PDetectOneLot = 1;
  return p;
}

inline RunArrays SizedArrays(int32_t nLots) {
  RunArrays a;
  SizeRunArrays(nLots, a);
  return a;
}

// Marks the production days of a plant as contamination days.
inline void MarkDays(RunArrays& a, int size, std::initializer_list<int> days) {
  for (int d : days) a.ContaminationDay[size][d] = 1;
}

// Every column of every plant size, the calendars, the retail arrays and the
// ParameterSet of two runs are identical, bit for bit.
inline void ExpectSameRun(const ModelState& a, const ModelState& b) {
  EXPECT_EQ(a.Params, b.Params);
  EXPECT_EQ(a.Arrays.NLots, b.Arrays.NLots);
  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots &x = a.Arrays.Lots[s], &y = b.Arrays.Lots[s];
    SCOPED_TRACE("plant size " + std::to_string(s));
    EXPECT_TRUE(x == y) << "some column of the lot record differs";
    EXPECT_TRUE(a.Arrays.ContaminationDay[s] == b.Arrays.ContaminationDay[s]) << "contamination calendars differ";
  }
  EXPECT_EQ(a.Arrays.RetailLM, b.Arrays.RetailLM);
  EXPECT_EQ(a.Arrays.RetailSelection, b.Arrays.RetailSelection);
  EXPECT_EQ(a.Arrays.NLotsSelected, b.Arrays.NLotsSelected);
  EXPECT_EQ(a.Arrays.NLotsToRetail, b.Arrays.NLotsToRetail);
  EXPECT_EQ(a.Arrays.NRetailLots, b.Arrays.NRetailLots);
}

}  // namespace torv::model_tests
