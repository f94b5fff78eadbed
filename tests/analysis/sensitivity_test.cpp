// One-at-a-time sensitivity on common random numbers.
#include "analysis/sensitivity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

RunInputs Example() { return testing_support::ScenarioInputs("data/Base_listeria.dat", 2000); }

double MeanOf(const RunInputs& inputs, const std::string& output, int r, uint32_t base) {
  const ReplicationSet set = RunReplications(inputs, {r, base, 1});
  const auto& names = StatisticNames();
  const size_t k = std::find(names.begin(), names.end(), output) - names.begin();
  return *Summarize(set.Values[k]).Mean;
}

TEST(RunSensitivity, EachEndIsTheMeanOverTheSameSeedsWithTheOthersAtBase) {
  SensitivityPlan plan;
  plan.Parameters = {{"txtGrowth", 0.0, 0.5}, {"txtTCMean", -0.2, 0.0}};
  plan.Output = "Q99 (cfu/gm)";
  plan.Replications = 3;
  plan.BaseSeed = 5;
  const RunInputs base = Example();
  const SensitivityResult r = RunSensitivity(base, plan);
  ASSERT_TRUE(r.Problems.empty()) << ProblemsText(r.Problems);
  ASSERT_EQ(r.Effects.size(), 2u);
  EXPECT_EQ(*r.Base, MeanOf(base, plan.Output, 3, 5));
  for (const Effect& e : r.Effects) {
    ASSERT_TRUE(e.AtLow && e.AtHigh) << e.Param;
    EXPECT_EQ(*e.AtLow, MeanOf(WithValue(base, e.Param, e.Low), plan.Output, 3, 5)) << e.Param;
    EXPECT_EQ(*e.AtHigh, MeanOf(WithValue(base, e.Param, e.High), plan.Output, 3, 5)) << e.Param;
  }
  EXPECT_GE(*r.Effects[0].Deviation, *r.Effects[1].Deviation) << "largest change from the base first";
}

TEST(RunSensitivity, AnEndTheChecksRefuseIsReportedAndTheRestRun) {
  SensitivityPlan plan;
  plan.Parameters = {{"txtWipeEff", -0.5, 0.9}, {"txtGrowth", 0.0, 0.2}};
  plan.Output = "Log SSR";
  plan.Replications = 2;
  plan.BaseSeed = 1;
  const SensitivityResult r = RunSensitivity(Example(), plan);
  ASSERT_TRUE(r.Problems.empty()) << ProblemsText(r.Problems);
  ASSERT_EQ(r.Effects.size(), 2u);
  EXPECT_EQ(r.Effects[0].Param, "txtGrowth") << "a known change sorts before an unknown one";
  const Effect& wipe = r.Effects[1];
  EXPECT_FALSE(wipe.AtLow);
  ASSERT_FALSE(wipe.RefusedLow.empty());
  EXPECT_EQ(wipe.RefusedLow[0].Control, "txtWipeEff");
  EXPECT_TRUE(wipe.AtHigh);
}

TEST(RunSensitivity, AnUnknownOutputIsRefused) {
  SensitivityPlan plan;
  plan.Parameters = {{"txtGrowth", 0.0, 0.2}};
  plan.Output = "Q42";
  plan.Replications = 2;
  const SensitivityResult r = RunSensitivity(Example(), plan);
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_NE(r.Problems[0].Message.find("\"Q42\""), std::string::npos);
}

// Hand-made runs of four seeds: variant 0 the base, then each parameter's low
// and high value, the output "Log SSR" alone filled in.
SensitivityRuns Synthetic(const std::vector<MaybeValues>& byVariant) {
  const auto& names = StatisticNames();
  const size_t k = std::find(names.begin(), names.end(), "Log SSR") - names.begin();
  SensitivityRuns runs;
  runs.Refused.resize(byVariant.size());
  for (const MaybeValues& values : byVariant) {
    ReplicationSet set;
    set.Values.assign(names.size(), MaybeValues(values.size()));
    set.Values[k] = values;
    runs.Sets.push_back(std::move(set));
  }
  return runs;
}

// Ranked by the largest change from the base, not by |high - low|: "Bends"
// puts both ends far above the base (a swing of only 1.4), "Spreads" has the
// widest swing (5) and the smallest change. Each end's interval is the t
// interval of the per-seed differences over the seeds where both runs have a
// value; the others are counted.
TEST(SensitivityOf, RanksByTheLargestChangeFromTheBaseWithPairedIntervals) {
  const std::optional<double> none;
  SensitivityPlan plan;
  plan.Parameters = {{"Spreads", 0, 1}, {"Falls", 0, 1}, {"Bends", 0, 1}};
  plan.Output = "Log SSR";
  plan.Replications = 4;
  const SensitivityResult r = SensitivityOf(plan, Synthetic({{0.5, 1.0, 1.0, none},
                                                             {-2, -2, -2, -2},
                                                             {3, 3, 3, 3},
                                                             {12, 13, 11, 10},
                                                             {7, 8, 7, 8},
                                                             {36, 37, none, 36},
                                                             {38, 37, 38, 38}}));
  ASSERT_TRUE(r.Problems.empty());
  ASSERT_NEAR(*r.Base, 2.5 / 3, 1e-12);
  ASSERT_EQ(r.Effects.size(), 3u);
  struct Expected {
    const char* Param;
    double ChangeLow, ChangeHigh, Deviation, Swing;
  };
  const double base = 2.5 / 3;
  const Expected expected[] = {
      {"Bends", 109.0 / 3 - base, 37.75 - base, 37.75 - base, 37.75 - 109.0 / 3},
      {"Falls", 11.5 - base, 7.5 - base, 11.5 - base, 4},
      {"Spreads", -2 - base, 3 - base, 2 + base, 5},
  };
  for (size_t i = 0; i < 3; ++i) {
    const Effect& e = r.Effects[i];
    EXPECT_EQ(e.Param, expected[i].Param) << i;
    EXPECT_NEAR(*e.ChangeLow, expected[i].ChangeLow, 1e-12) << e.Param;
    EXPECT_NEAR(*e.ChangeHigh, expected[i].ChangeHigh, 1e-12) << e.Param;
    EXPECT_NEAR(*e.Deviation, expected[i].Deviation, 1e-12) << e.Param;
    EXPECT_NEAR(*e.Swing(), expected[i].Swing, 1e-12) << e.Param;
  }
  // Bends at low: seeds 0 and 1 pair (differences 35.5 and 36); seed 2 has
  // no value at low, seed 3 none at the base. t(1) = 12.706, se = 0.25.
  const EndChange& bendsLow = r.Effects[0].PairedLow;
  EXPECT_EQ(bendsLow.Pairs, 2);
  EXPECT_EQ(bendsLow.Undefined, 2);
  ASSERT_TRUE(bendsLow.Band);
  EXPECT_NEAR(bendsLow.Band->Low, 35.75 - 12.7062 * 0.25, 1e-3);
  EXPECT_NEAR(bendsLow.Band->High, 35.75 + 12.7062 * 0.25, 1e-3);
  // Falls at high: differences 6.5, 7 and 6 over seeds 0 to 2; sd 0.5,
  // t(2) = 4.3027.
  const EndChange& fallsHigh = r.Effects[1].PairedHigh;
  EXPECT_EQ(fallsHigh.Pairs, 3);
  EXPECT_EQ(fallsHigh.Undefined, 1);
  ASSERT_TRUE(fallsHigh.Band);
  EXPECT_NEAR(fallsHigh.Band->Low, 6.5 - 4.3027 * 0.5 / std::sqrt(3.0), 1e-3);
  EXPECT_NEAR(fallsHigh.Band->High, 6.5 + 4.3027 * 0.5 / std::sqrt(3.0), 1e-3);
}

// A single pair gives a change but no interval; a refused end none at all.
TEST(SensitivityOf, TooFewPairsGiveNoIntervalAndARefusedEndNoChange) {
  const std::optional<double> none;
  SensitivityPlan plan;
  plan.Parameters = {{"One", 0, 1}};
  plan.Output = "Log SSR";
  plan.Replications = 2;
  SensitivityRuns runs = Synthetic({{1, none}, {none, 4}, {5, 6}});
  runs.Refused[1].push_back(Problem{});
  runs.Sets[1] = {};
  const SensitivityResult r = SensitivityOf(plan, runs);
  ASSERT_EQ(r.Effects.size(), 1u);
  const Effect& e = r.Effects[0];
  EXPECT_FALSE(e.ChangeLow);
  EXPECT_EQ(e.PairedLow.Pairs, 0);
  EXPECT_FALSE(e.PairedLow.Band);
  EXPECT_DOUBLE_EQ(*e.ChangeHigh, 4.5);
  EXPECT_EQ(e.PairedHigh.Pairs, 1);
  EXPECT_EQ(e.PairedHigh.Undefined, 1);
  EXPECT_FALSE(e.PairedHigh.Band);
  EXPECT_DOUBLE_EQ(*e.Deviation, 4.5);
}

}  // namespace
}  // namespace torv::analysis
