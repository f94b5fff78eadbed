/*
 * Runs whole simulations and checks properties of the results that hold from run to run, not
 * single values. A Fields scenario is adjusted by control name, turned into inputs by InputsOf and
 * passed to RunSimulation, which fills a ModelState and returns something empty on success. The
 * random source belongs to the caller, so the seed and the order of runs decide the results: equal
 * seeds must agree, while a second run on the same source must differ. Results are kept per plant
 * size from Large to VerySmall, with lots counted from 1 and entry 0 spare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

using model_tests::ExpectSameRun;

// Counts entries equal to 1, so a mark stored as some other nonzero value would be missed here.
int CountFlags(const std::vector<Flag>& flags) { return static_cast<int>(std::count(flags.begin(), flags.end(), 1)); }

TEST(RunSimulation, SameSeedGivesIdenticalArrays) {
  Fields fields = testing_support::RealisticScenario(5000);
  fields.SetText("txtCEAddMean", "2");  // enough LM for some product positives
  // Two sources with one seed are needed. Handing one source to both runs would start the second
  // where the first stopped.
  RandomSource rngA(7u), rngB(7u);
  ModelState a, b;
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(fields), rngA, a).empty());
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(fields), rngB, b).empty());
  ExpectSameRun(a, b);

  // The comparison means something only if the run went through every branch.
  int positives = 0, enhanced = 0, sampledByFCS = 0, lotPositives = 0, contaminatedLots = 0;
  // The totals run over all sizes together, so a single size may contribute nothing without
  // failing the checks below.
  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& L = a.Arrays.Lots[s];
    positives += CountFlags(L.FCSResult);
    enhanced += CountFlags(L.EnhancedCleaning);
    sampledByFCS += CountFlags(L.SampledByFCS);
    lotPositives += CountFlags(L.LotResult);
    contaminatedLots +=
        static_cast<int>(std::count_if(L.CEAdded.begin(), L.CEAdded.end(), [](double x) { return x > 0; }));
  }
  EXPECT_GT(contaminatedLots, 0);
  EXPECT_GT(positives, 0);
  EXPECT_GT(enhanced, 0);
  EXPECT_GT(sampledByFCS, 0);
  EXPECT_GT(lotPositives, 0);
}

TEST(RunSimulation, SecondRunContinuesTheStream) {
  const Fields fields = testing_support::RealisticScenario(1000);
  RandomSource rng(7u);
  ModelState first, second;
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(fields), rng, first).empty());
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(fields), rng, second).empty());
  // The inputs are the same both times, so different lot masses can only come from the source
  // having moved on. A run that reseeded it would repeat the first masses exactly.
  EXPECT_NE(first.Arrays.Lots[Large].LotMass, second.Arrays.Lots[Large].LotMass);
}

// Positions (1..60) of the marks in each whole month.
std::vector<std::vector<int>> MonthlyPositions(const std::vector<Flag>& marks, int nLots) {
  std::vector<std::vector<int>> months;
  // An incomplete last month is left out, since its missing lots would make it look different from
  // the others. With 1200 lots the last start is 1141, because 1141 + 59 = 1200, which gives 20
  // months.
  for (int first = 1; first + 59 <= nLots; first += 60) {
    std::vector<int> positions;
    for (int k = 0; k < 60; ++k)
      if (marks[first + k]) positions.push_back(k + 1);
    months.push_back(positions);
  }
  return months;
}

bool EveryMonthAlike(const std::vector<std::vector<int>>& months) {
  // With no months all_of returns true without calling the lambda, so front() is never reached on
  // an empty list.
  return std::all_of(months.begin(), months.end(), [&](const auto& m) { return m == months.front(); });
}

struct ScheduleChoice {
  bool lotRandom, fcsRandom;
};

class ScheduleChoiceTest : public ::testing::TestWithParam<ScheduleChoice> {};

TEST_P(ScheduleChoiceTest, EachOptionPairChoosesItsOwnSchedule) {
  const ScheduleChoice c = GetParam();
  Fields fields = testing_support::RealisticScenario(1200);  // 20 whole months
  // Each choice is a pair of opposite options, so both are set to keep exactly one of them
  // selected.
  fields.SetOption("optLotRandom", c.lotRandom);
  fields.SetOption("optLotSystematic", !c.lotRandom);
  fields.SetOption("optFCSRandom", c.fcsRandom);
  fields.SetOption("optFCSSystematic", !c.fcsRandom);
  RandomSource rng(23u);
  ModelState model;
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(fields), rng, model).empty());

  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& L = model.Arrays.Lots[s];
    const auto lotMonths = MonthlyPositions(L.SampledByRule, 1200);
    const auto fcsMonths = MonthlyPositions(L.FCSSampled, 1200);
    // Random or systematic, a whole month must hold exactly the configured number of tests. The
    // first month stands for this check.
    EXPECT_EQ(lotMonths.front().size(), static_cast<size_t>(model.Params.NLotTests[s]));
    EXPECT_EQ(fcsMonths.front().size(), static_cast<size_t>(model.Params.NFCSTests[s]));
    // A systematic schedule draws one start and repeats it, so its months are identical, while
    // random months are drawn afresh. This tells them apart only for counts from 1 to 59: with 0
    // or 60 tests, random months would be alike too.
    EXPECT_EQ(EveryMonthAlike(lotMonths), !c.lotRandom) << "product schedule, size " << s;
    EXPECT_EQ(EveryMonthAlike(fcsMonths), !c.fcsRandom) << "FCS schedule, size " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, ScheduleChoiceTest,
                         ::testing::Values(ScheduleChoice{true, true}, ScheduleChoice{false, true},
                                           ScheduleChoice{true, false}, ScheduleChoice{false, false}));

TEST(RunSimulation, SwabCompositeCountAndProductLagChangeNoResult) {
  Fields plain = testing_support::RealisticScenario(2000);
  Fields changed = plain;
  changed.SetText("txtFCSSwabsNComposited", "25");
  changed.SetText("txtLagReportLot", "9");
  RandomSource rngA(29u), rngB(29u);
  ModelState a, b;
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(plain), rngA, a).empty());
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(changed), rngB, b).empty());
  // Shows that the changed fields did reach the parameters. Otherwise the comparison would hold
  // merely because both runs had the same input.
  EXPECT_EQ(b.Params.FCSSwabsNComposited, 25);
  EXPECT_EQ(b.Params.LagReportLot, 9);
  // The two parameters differ on purpose, so they are levelled first. Whatever ExpectSameRun still
  // finds would be an effect on the run itself.
  b.Params.FCSSwabsNComposited = a.Params.FCSSwabsNComposited;
  b.Params.LagReportLot = a.Params.LagReportLot;
  ExpectSameRun(a, b);
}

TEST(RunSimulation, ANewRunReplacesEveryResultOfTheLast) {
  RandomSource rng(31u);
  ModelState model;
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(testing_support::RealisticScenario(1000)), rng, model).empty());
  Fields smaller = testing_support::RealisticScenario(200);
  smaller.SetText("txtGrowth", "0");
  // The same model object is filled again, so anything the second run fails to reset would still
  // show the 1000-lot run.
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(smaller), rng, model).empty());

  EXPECT_EQ(model.Params.NLots, 200);
  EXPECT_EQ(model.Params.GrowthFactor, 0.0);
  EXPECT_EQ(model.Arrays.NLots, 200);
  for (int s = Large; s <= VerySmall; ++s) {
    // 200 lots plus the unused entry 0.
    EXPECT_EQ(model.Arrays.Lots[s].LotMass.size(), 201u);
    EXPECT_EQ(model.Arrays.Lots[s].SampledByRule.size(), 201u);
    // Events of 200 lots start by day 100 and last days, not months: marks
    // further on could only be left over from the 1000-lot run.
    for (int d = 201; d <= 1000000; ++d) ASSERT_FALSE(model.Arrays.ContaminationDay[s][d]) << "day " << d;
  }
}

}  // namespace
}  // namespace torv
