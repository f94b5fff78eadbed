// The lot simulation: surface load, transfer, cleaning, FCS tests and what an
// FCS positive sets off, and the exact order of the draws of a lot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inputs/run_problem.h"
#include "engine/stages.h"
#include "tests/engine/engine_test_support.h"

namespace torv {
namespace {

using model_tests::kPairU1;
using model_tests::kPairU2;
using model_tests::MarkDays;
using model_tests::QuietParameters;
using model_tests::ScriptUsedUp;
using model_tests::SizedArrays;

std::vector<int> FlaggedLots(const std::vector<Flag>& flags) {
  std::vector<int> lots;
  for (size_t j = 0; j < flags.size(); ++j)
    if (flags[j]) lots.push_back(static_cast<int>(j));
  return lots;
}

// ---------------------------------------------------------------- one lot's arithmetic

TEST(SimulateLots, WorkedLotTakesItsShareAndTheWipeDownRemovesNinetyPercent) {
  ParameterSet p = QuietParameters(2);
  for (int s = Large; s <= VerySmall; ++s) p.LotMassMean[s] = 10000;
  p.FCSAreaLargeMin = p.FCSAreaLargeMax = 1000;
  p.CEAddMean = 0;  // 1 cfu/cm2
  p.TCMean = -2;    // 0.01
  p.RatioMean = 1;
  p.WipeEff = 0.9;
  p.SSOPEff = 0.5;
  RunArrays a = SizedArrays(2);
  MarkDays(a, Large, {1});
  RandomSource rng(1u);

  SimulateLots(p, rng, a);

  const PlantLots& L = a.Lots[Large];
  EXPECT_EQ(L.Day[1], 1);
  EXPECT_EQ(L.FCSArea[1], 1000.0);
  EXPECT_EQ(L.CEAdded[1], 1.0);
  EXPECT_EQ(L.LotMass[1], 10000.0);
  EXPECT_EQ(L.TC[1], 0.01);
  EXPECT_NEAR(L.Lspp[1], 2.2026e-6, 0.0001e-6);
  EXPECT_EQ(L.Lspp[1], 1000.0 * 1.0 / (10000.0 * 454) * 0.01);
  EXPECT_EQ(L.LM[1], L.Lspp[1]);
  EXPECT_DOUBLE_EQ(L.FCSLsspAtEndLot[1], 0.099);
  EXPECT_EQ(L.FCSSanitationEffic[1], 0.9);
  // The second lot of the day gets its own addition and end-of-day cleaning.
  EXPECT_EQ(L.Day[2], 1);
  EXPECT_EQ(L.CEAdded[2], 1.0);
  EXPECT_EQ(L.FCSArea[2], 1000.0);
  EXPECT_DOUBLE_EQ(L.Lspp[2], 1000.0 * 1.099 / (10000.0 * 454) * 0.01);
  EXPECT_DOUBLE_EQ(L.FCSLsspAtEndLot[2], 0.5 * 0.99 * 1.099);
  EXPECT_EQ(L.FCSSanitationEffic[2], 0.5);
  // The other sizes saw no contamination.
  for (int s : {Small, VerySmall})
    for (int j = 0; j <= 2; ++j) {
      EXPECT_EQ(a.Lots[s].Lspp[j], 0.0);
      EXPECT_EQ(a.Lots[s].FCSLsspAtEndLot[j], 0.0);
    }
}

TEST(SimulateLots, LotConcentrationIsEvaluatedInTheWrittenOrder) {
  ParameterSet p = QuietParameters(1);
  p.LotMassMean[Large] = 51253;
  p.FCSAreaLargeMin = p.FCSAreaLargeMax = 2329;
  p.CEAddMean = std::log10(0.595);
  p.TCMean = std::log10(0.00601);
  p.RatioMean = 0.37;
  RunArrays a = SizedArrays(1);
  MarkDays(a, Large, {1});
  RandomSource rng(2u);

  SimulateLots(p, rng, a);

  const PlantLots& L = a.Lots[Large];
  const double load = L.CEAdded[1];
  EXPECT_EQ(L.Lspp[1], (L.FCSArea[1] * load) / (L.LotMass[1] * 454) * L.TC[1]);
  EXPECT_EQ(L.LM[1], L.Ratio[1] * L.Lspp[1]);
  EXPECT_EQ(L.FCSLsspAtEndLot[1], (1 - p.WipeEff) * ((1 - L.TC[1]) * load));
}

TEST(SimulateLots, TransferCoefficientIsCappedAtOne) {
  ParameterSet p = QuietParameters(2);
  p.TCMean = 1;  // 10, capped
  p.SSOPEff = p.WipeEff = 0;
  RunArrays a = SizedArrays(2);
  MarkDays(a, Large, {1});
  RandomSource rng(3u);

  SimulateLots(p, rng, a);

  const PlantLots& L = a.Lots[Large];
  EXPECT_EQ(L.TC[1], 1.0);
  EXPECT_EQ(L.Lspp[1], 1000.0 * 1.0 / (5000.0 * 454) * 1.0) << "the lot takes the whole load";
  EXPECT_EQ(L.FCSLsspAtEndLot[1], 0.0) << "and leaves the surface clean with no cleaning at all";
}

TEST(SimulateLots, CleanPlantRedrawsItsAreaEveryLotAndAlternatesWipeAndEndOfDay) {
  // Five lots, an odd count: the last is the first lot of day 3 and gets a wipe-down.
  ParameterSet p = QuietParameters(5);
  p.FCSAreaLargeMin = 1000;
  p.FCSAreaLargeMax = 2000;
  RunArrays a = SizedArrays(5);
  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 5; ++j) a.Lots[s].FCSSampled[j] = 1;
  RandomSource rng(4u);

  SimulateLots(p, rng, a);

  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& L = a.Lots[s];
    EXPECT_EQ(L.Day, (std::vector<int32_t>{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(L.FCSSanitationEffic, (std::vector<double>{0, 0.5, 0.9, 0.5, 0.9, 0.5}));
    EXPECT_EQ(FlaggedLots(L.FCSResult), std::vector<int>{}) << "a clean surface never tests positive";
    for (int j = 1; j <= 5; ++j) {
      EXPECT_EQ(L.FCSLsspAtEndLot[j], 0.0);
      EXPECT_EQ(L.Lspp[j], 0.0);
      EXPECT_EQ(L.LM[j], 0.0);
      EXPECT_NE(L.FCSArea[j], L.FCSArea[j - 1]) << "size " << s << " lot " << j << ": area not redrawn";
      EXPECT_GE(L.FCSArea[j], 1000.0);
      EXPECT_LT(L.FCSArea[j], 2000.0);
    }
  }
}

struct ThresholdCase {
  double ssopEff;
  bool endsAtZero;
};

class ZeroThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ZeroThresholdTest, LoadBelowOneInTenToTheFifteenBecomesZeroAndTheNextLotRedrawsItsArea) {
  // Day 1 contaminated with 1e-14 cfu/cm2 per lot; TC negligible; no wipe-down.
  const ThresholdCase c = GetParam();
  ParameterSet p = QuietParameters(4);
  p.CEAddMean = -14;
  p.TCMean = -30;
  p.WipeEff = 0;
  p.SSOPEff = c.ssopEff;
  p.FCSAreaLargeMin = 1000;
  p.FCSAreaLargeMax = 2000;
  RunArrays a = SizedArrays(4);
  MarkDays(a, Large, {1});
  RandomSource rng(5u);

  SimulateLots(p, rng, a);

  const PlantLots& L = a.Lots[Large];
  EXPECT_EQ(L.FCSArea[2], L.FCSArea[0]) << "a contaminated surface keeps the area of the last clean lot";
  if (c.endsAtZero) {
    EXPECT_EQ(L.FCSLsspAtEndLot[2], 0.0);
    EXPECT_NE(L.FCSArea[3], L.FCSArea[2]);
  } else {
    EXPECT_DOUBLE_EQ(L.FCSLsspAtEndLot[2], (1 - c.ssopEff) * 2e-14);
    EXPECT_EQ(L.FCSArea[3], L.FCSArea[2]);
    EXPECT_GT(L.FCSLsspAtEndLot[3], 0.0);
  }
}

// 2e-14 after lot 2: 0.97 removed leaves 6e-16 (gone); 0.9 leaves 2e-15 (kept).
INSTANTIATE_TEST_SUITE_P(Cases, ZeroThresholdTest,
                         ::testing::Values(ThresholdCase{0.97, true}, ThresholdCase{0.9, false}));

TEST(SimulateLots, TruncatedDrawsStayWithinTheirBounds) {
  ParameterSet p = QuietParameters(20000);
  p.LotMassMean = {0, 1200, 99000, 50000};
  p.LotMassSD = {0, 2000, 5000, 80000};
  p.RatioMean = 0.05;
  p.RatioStdDev = 0.5;
  RunArrays a = SizedArrays(20000);
  RandomSource rng(6u);

  SimulateLots(p, rng, a);

  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& L = a.Lots[s];
    int atLowerBound = 0;
    for (int j = 1; j <= 20000; ++j) {
      ASSERT_GE(L.LotMass[j], 1000.0);
      ASSERT_LE(L.LotMass[j], 100000.0);
      ASSERT_GE(L.Ratio[j], 0.0);
      ASSERT_LE(L.Ratio[j], 1.0);
      atLowerBound += L.LotMass[j] == 1000.0;
    }
    EXPECT_EQ(atLowerBound, 0) << "the bounds truncate the draw, they do not clamp it";
  }
}

// ---------------------------------------------------------------- the order of draws

// Two lots per size. Uniform draws carry marker values k/16 that show where
// they landed. Every Box-Muller pair gives the deviate 0 and then the saved D
// (about 1.665); the deviates of lot mass, TC and ratio have spreads, so their
// values show which of the two each took. Large lot 1 is contaminated and
// swabbed, and tests positive. The deviates fall as:
//   Large lot 1: CE (new pair), lot mass (saved), TC (new pair), ratio (saved)
//   Large lot 2: the same
//   Small lot 1: lot mass (new pair), TC (saved), ratio (new pair)
//   Small lot 2: lot mass (saved), TC (new pair), ratio (saved)
//   Very Small: as Small.
TEST(SimulateLots, DrawsEachLotsUniformsInTheModelsOrder) {
  ParameterSet p = QuietParameters(2);
  p.LotMassMean = {0, 5000, 2500, 1250};
  p.FCSSwabMin = 0;
  p.FCSSwabMax = 1;
  p.FCSAreaLargeMin = 0;
  p.FCSAreaLargeMax = 1000;
  p.RTESampledMin = 0;
  p.RTESampledMax = 100;
  p.RatioMean = 0.5;
  p.RatioStdDev = 0.1;
  p.TCStdDev = 1;
  p.LotMassSD = {0, 100, 100, 100};
  p.PDetectOneFCS = 0.5;
  p.FCSPositiveActionTestLot = 1;
  p.FCSPositiveActionClean = 1;
  p.FCSTrigger = 1;
  p.LagReportFCS = 0;
  p.EnhanceEff = 0.75;
  p.WipeEff = 0.5;
  p.SSOPEff = 0.25;
  RunArrays a = SizedArrays(2);
  MarkDays(a, Large, {1});
  a.Lots[Large].FCSSampled[1] = 1;

  std::vector<float> u;
  auto add = [&u](std::initializer_list<float> v) { u.insert(u.end(), v); };
  add({1 / 16.f, 3 / 16.f, 5 / 16.f});  // FCSArea(p, 0) for the three sizes
  add({6 / 16.f, kPairU1, kPairU2, 0.9f, 0.5f, 0.625f, 2 / 16.f, kPairU1, kPairU2});  // Large lot 1
  add({7 / 16.f, kPairU1, kPairU2, 3 / 16.f, kPairU1, kPairU2});                      // Large lot 2
  add({9 / 16.f, 11 / 16.f, kPairU1, kPairU2, 13 / 16.f, kPairU1, kPairU2});          // Small lot 1
  add({15 / 16.f, 1 / 16.f, 4 / 16.f, kPairU1, kPairU2});                             // Small lot 2
  add({5 / 16.f, 7 / 16.f, kPairU1, kPairU2, 9 / 16.f, kPairU1, kPairU2});            // Very Small lot 1
  add({11 / 16.f, 13 / 16.f, 15 / 16.f, kPairU1, kPairU2});                           // Very Small lot 2
  RandomSource rng = RandomSource::Scripted(u);

  SimulateLots(p, rng, a);

  EXPECT_TRUE(ScriptUsedUp(rng)) << "every scripted uniform drawn, and no more";
  EXPECT_FALSE(rng.Normal().HaveSaved);
  const PlantLots &L = a.Lots[Large], &S = a.Lots[Small], &V = a.Lots[VerySmall];
  // Initial areas, scaled by mean lot mass relative to Large: 1, 1/2, 1/4.
  EXPECT_EQ(L.FCSArea[0], 1000 / 16.0);
  EXPECT_EQ(S.FCSArea[0], 3000 / 16.0 * 0.5);
  EXPECT_EQ(V.FCSArea[0], 5000 / 16.0 * 0.25);
  // Large: contaminated both lots, so the area of lot 0 holds; swabbed and positive at lot 1.
  EXPECT_EQ(L.FCSSwabArea, (std::vector<double>{0, 6 / 16.0, 7 / 16.0}));
  EXPECT_EQ(L.FCSArea, (std::vector<double>{1000 / 16.0, 1000 / 16.0, 1000 / 16.0}));
  EXPECT_EQ(L.LotMassSampled, (std::vector<double>{0, 200 / 16.0, 300 / 16.0}));
  EXPECT_EQ(FlaggedLots(L.FCSResult), std::vector<int>{1});
  EXPECT_EQ(FlaggedLots(L.SampledByFCS), std::vector<int>{1});
  EXPECT_EQ(FlaggedLots(L.EnhancedCleaning), std::vector<int>{1});
  EXPECT_EQ(L.FCSSanitationEffic, (std::vector<double>{0, 0.75, 0.25}));
  EXPECT_EQ(L.CEAdded, (std::vector<double>{0, 1, 1}));
  EXPECT_DOUBLE_EQ(L.FCSLsspAtEndLot[1], 0.25 * 0.99);
  EXPECT_DOUBLE_EQ(L.FCSLsspAtEndLot[2], 0.75 * 0.99 * (1 + 0.25 * 0.99));
  // Small and Very Small: clean, the area redrawn at each lot after the swab area.
  EXPECT_EQ(S.FCSSwabArea, (std::vector<double>{0, 9 / 16.0, 15 / 16.0}));
  EXPECT_EQ(S.FCSArea, (std::vector<double>{3000 / 16.0 * 0.5, 11000 / 16.0 * 0.5, 1000 / 16.0 * 0.5}));
  EXPECT_EQ(S.LotMassSampled, (std::vector<double>{0, 1300 / 16.0, 400 / 16.0}));
  EXPECT_EQ(V.FCSSwabArea, (std::vector<double>{0, 5 / 16.0, 11 / 16.0}));
  EXPECT_EQ(V.FCSArea, (std::vector<double>{5000 / 16.0 * 0.25, 7000 / 16.0 * 0.25, 13000 / 16.0 * 0.25}));
  EXPECT_EQ(V.LotMassSampled, (std::vector<double>{0, 900 / 16.0, 1500 / 16.0}));
  // Deviates: 0 from a new pair, D when saved.
  const double d = 0.5 * std::sqrt(-2.0 * std::log(0.25) / 0.25);
  const double tcAtD = std::pow(10.0, d * 1 + -2), ratioAtD = d * 0.1 + 0.5;
  EXPECT_EQ(L.LotMass, (std::vector<double>{0, d * 100 + 5000, d * 100 + 5000}));
  EXPECT_EQ(L.TC, (std::vector<double>{0, 0.01, 0.01}));
  EXPECT_EQ(L.Ratio, (std::vector<double>{0, ratioAtD, ratioAtD}));
  for (const PlantLots* plant : {&S, &V}) {
    EXPECT_EQ(plant->TC, (std::vector<double>{0, tcAtD, 0.01}));
    EXPECT_EQ(plant->Ratio, (std::vector<double>{0, 0.5, ratioAtD}));
  }
  EXPECT_EQ(S.LotMass, (std::vector<double>{0, 2500, d * 100 + 2500}));
  EXPECT_EQ(V.LotMass, (std::vector<double>{0, 1250, d * 100 + 1250}));
}

// ---------------------------------------------------------------- FCS positives

// Every cleaning removes everything except enhanced cleaning (half), so a
// tested lot is positive exactly when its day is a contamination day: 1 cfu/cm2
// on 100 cm2 swabbed, every organism detected.
struct PositiveCase {
  const char* name;
  int32_t trigger;
  double lagDays;
  int32_t testLotState, cleanState;
  int16_t hold;
  std::vector<int> contaminatedDays, testedLots;
  std::vector<int> positives, sampledByFCS, enhanced;
};

class FCSPositiveActionsTest : public ::testing::TestWithParam<PositiveCase> {};

TEST_P(FCSPositiveActionsTest, MarkTheLotsTheModelSays) {
  const PositiveCase& c = GetParam();
  ParameterSet p = QuietParameters(40);
  p.SSOPEff = p.WipeEff = 1;
  p.EnhanceEff = 0.5;
  p.CEAddMean = 0;
  p.FCSSwabMin = p.FCSSwabMax = 100;
  p.PDetectOneFCS = 1;
  p.FCSTrigger = c.trigger;
  p.LagReportFCS = c.lagDays;
  p.FCSPositiveActionTestLot = c.testLotState;
  p.FCSPositiveActionClean = c.cleanState;
  p.HoldFCS = {0, c.hold, c.hold, c.hold};
  RunArrays a = SizedArrays(40);
  for (int s = Large; s <= VerySmall; ++s) {
    for (int d : c.contaminatedDays) a.ContaminationDay[s][d] = 1;
    for (int j : c.testedLots) a.Lots[s].FCSSampled[j] = 1;
  }
  RandomSource rng(9u);

  SimulateLots(p, rng, a);

  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& L = a.Lots[s];
    EXPECT_EQ(FlaggedLots(L.FCSResult), c.positives) << "size " << s;
    EXPECT_EQ(FlaggedLots(L.SampledByFCS), c.sampledByFCS) << "size " << s;
    EXPECT_EQ(FlaggedLots(L.EnhancedCleaning), c.enhanced) << "size " << s;
    for (int j = 1; j <= 40; ++j) {
      const bool enhanced = L.EnhancedCleaning[j] != 0;
      EXPECT_EQ(L.FCSSanitationEffic[j], enhanced ? 0.5 : 1.0) << "size " << s << " lot " << j;
    }
  }
}

const std::vector<int> kDaysOneAndThree{1, 3};  // lots 1, 2, 5, 6
const std::vector<int> kLotsOneFiveNine{1, 5, 9};

INSTANTIATE_TEST_SUITE_P(
    Cases, FCSPositiveActionsTest,
    ::testing::Values(
        PositiveCase{"TriggerOneLagZero", 1, 0, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {1, 5}, {1, 5}},
        PositiveCase{"TriggerOneLagOneDay", 1, 1, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {3, 7}, {3, 7}},
        PositiveCase{
            "LagHalfDayRoundsToZero", 1, 0.5, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {1, 5}, {1, 5}},
        PositiveCase{
            "LagOneAndAHalfRoundsToTwo", 1, 1.5, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {5, 9}, {5, 9}},
        PositiveCase{
            "LagTwoAndAHalfRoundsToTwo", 1, 2.5, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {5, 9}, {5, 9}},
        // positives at 1, 5, 9 (negative 3 in between) trigger at 9; 13, 17, 21 at 21
        PositiveCase{"TriggerThreeCountsPositivesOnly",
                     3,
                     0,
                     1,
                     1,
                     0,
                     {1, 3, 5, 7, 9, 11, 13},
                     {1, 3, 5, 9, 13, 17, 21},
                     {1, 5, 9, 13, 17, 21},
                     {1, 5, 9, 13, 17, 21},
                     {9, 21}},
        PositiveCase{
            "TriggerZeroActsLikeOne", 0, 0, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {1, 5}, {1, 5}},
        PositiveCase{
            "NegativeTriggerActsLikeOne", -5, 0, 1, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {1, 5}, {1, 5}},
        // with hold the swabbed lot itself is tested, whatever the lag; cleaning still waits
        PositiveCase{
            "HoldMarksTheSwabbedLot", 1, 2, 1, 1, 1, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {1, 5}, {5, 9}},
        PositiveCase{
            "GreyedTestLotMarksNothing", 1, 0, 2, 1, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {}, {1, 5}},
        PositiveCase{"GreyedCleanCleansNothing", 1, 0, 1, 2, 0, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {1, 5}, {}},
        PositiveCase{"NoActions", 1, 0, 0, 0, 1, kDaysOneAndThree, kLotsOneFiveNine, {1, 5}, {}, {}},
        // lag of 4 lots: the positive at 35 marks 39; those at 37 and 39 would mark past lot 40
        PositiveCase{"LagRunsPastTheLastLot", 1, 2, 1, 1, 0, {18, 19, 20}, {35, 37, 39}, {35, 37, 39}, {39}, {39}},
        PositiveCase{
            "HoldAtTheEndStillMarks", 1, 2, 1, 1, 1, {18, 19, 20}, {35, 37, 39}, {35, 37, 39}, {35, 37, 39}, {39}}),
    [](const ::testing::TestParamInfo<PositiveCase>& info) { return std::string(info.param.name); });

TEST(SimulateLots, HoldIsReadPerPlantSize) {
  ParameterSet p = QuietParameters(40);
  p.SSOPEff = p.WipeEff = 1;
  p.FCSPositiveActionTestLot = 1;
  p.LagReportFCS = 2;
  p.HoldFCS = {0, 0, 1, 0};  // Small only
  RunArrays a = SizedArrays(40);
  for (int s = Large; s <= VerySmall; ++s) {
    MarkDays(a, s, {1, 3});
    a.Lots[s].FCSSampled[1] = a.Lots[s].FCSSampled[5] = 1;
  }
  RandomSource rng(10u);

  SimulateLots(p, rng, a);

  EXPECT_EQ(FlaggedLots(a.Lots[Large].SampledByFCS), (std::vector<int>{5, 9}));
  EXPECT_EQ(FlaggedLots(a.Lots[Small].SampledByFCS), (std::vector<int>{1, 5}));
  EXPECT_EQ(FlaggedLots(a.Lots[VerySmall].SampledByFCS), (std::vector<int>{5, 9}));
}

TEST(SimulateLots, PositiveCountStartsAfreshForEachPlantSize) {
  // Trigger 2: Large has one positive, which must not count towards Small's.
  ParameterSet p = QuietParameters(40);
  p.SSOPEff = p.WipeEff = 1;
  p.FCSPositiveActionClean = 1;
  p.FCSTrigger = 2;
  RunArrays a = SizedArrays(40);
  MarkDays(a, Large, {1});
  MarkDays(a, Small, {3, 5});
  a.Lots[Large].FCSSampled[1] = 1;
  a.Lots[Small].FCSSampled[5] = a.Lots[Small].FCSSampled[9] = 1;
  RandomSource rng(11u);

  SimulateLots(p, rng, a);

  EXPECT_EQ(FlaggedLots(a.Lots[Large].EnhancedCleaning), std::vector<int>{});
  EXPECT_EQ(FlaggedLots(a.Lots[Small].EnhancedCleaning), std::vector<int>{9});
}

}  // namespace
}  // namespace torv
