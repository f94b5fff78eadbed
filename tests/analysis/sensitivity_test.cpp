// One-at-a-time sensitivity on common random numbers.
#include "analysis/sensitivity.h"

#include <gtest/gtest.h>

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
  EXPECT_GE(*r.Effects[0].Swing(), *r.Effects[1].Swing()) << "largest swing first";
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
  EXPECT_EQ(r.Effects[0].Param, "txtGrowth") << "a known swing sorts before an unknown one";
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

}  // namespace
}  // namespace torv::analysis
