// Paired comparison of two scenarios over the same seeds.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/comparison.h"
#include "analysis/statistic_table.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

using testing_support::ScenarioInputs;

const Difference& Named(const std::vector<Difference>& differences, const std::string& name) {
  const auto it = std::find_if(differences.begin(), differences.end(), [&](const auto& d) { return d.Name == name; });
  EXPECT_NE(it, differences.end()) << name;
  return *it;
}

TEST(Comparison, AScenarioWithItselfDiffersInNothing) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 1000);
  const Comparison c = CompareScenarios(inputs, inputs, {8, 3, 2});
  ASSERT_EQ(c.Differences.size(), StatisticNames().size());
  EXPECT_EQ(c.A.Values, c.B.Values);
  for (const Difference& d : c.Differences) {
    if (d.Pairs == 0) continue;
    EXPECT_EQ(*d.MeanDiff, 0.0) << d.Name;
    EXPECT_EQ(*d.MeanA, *d.MeanB) << d.Name;
    EXPECT_EQ(d.DiffInterval->Low, 0.0) << d.Name;
    EXPECT_EQ(d.DiffInterval->High, 0.0) << d.Name;
    EXPECT_EQ(*d.ShareBLower, 0.0) << d.Name;
    EXPECT_EQ(d.Judged, Verdict::Identical) << d.Name;
  }
  // Replications with no log SSR pair with nothing and are left out.
  const size_t logSSR =
      std::find(StatisticNames().begin(), StatisticNames().end(), "Log SSR") - StatisticNames().begin();
  const MaybeValues& values = c.A.Values[logSSR];
  EXPECT_EQ(Named(c.Differences, "Log SSR").Pairs, 8 - std::count(values.begin(), values.end(), std::nullopt));
}

// Five times the product tests of the Large plant: B tests more Large lots
// in every replication, and the words say so.
TEST(Comparison, MoreTestingShowsAsBHigherBeyondNoise) {
  const RunInputs a = ScenarioInputs("data/Base_listeria.dat", 1000);
  RunInputs b = a;
  b.Params.NLotTests[Large] = a.Params.NLotTests[Large] * 5;
  const Comparison c = CompareScenarios(a, b, {6, 11, 2});
  const Difference& tested = Named(c.Differences, "No. Lots Tested by Routine (Large)");
  EXPECT_EQ(tested.Judged, Verdict::BHigher);
  EXPECT_EQ(*tested.ShareBLower, 0.0);
  EXPECT_GT(tested.DiffInterval->Low, 0.0);
  EXPECT_NEAR(*tested.MeanDiff, *tested.MeanB - *tested.MeanA, 1e-9);
  const Difference& produced = Named(c.Differences, "No. Lots Produced (Large)");
  EXPECT_EQ(produced.Judged, Verdict::Identical);
  const std::string words = ComparisonInWords(c.Differences);
  EXPECT_NE(words.find("B is higher than A beyond Monte Carlo noise"), std::string::npos);
  EXPECT_NE(words.find("No. Lots Tested by Routine (Large)"), std::string::npos);
}

struct PairCase {
  const char* What;
  MaybeValues A, B;
  Verdict Expected;
  int Pairs;
};
class PairedDifferenceOf : public ::testing::TestWithParam<PairCase> {};
TEST_P(PairedDifferenceOf, JudgesByTheIntervalOfTheMeanDifference) {
  const PairCase& c = GetParam();
  const Difference d = PairedDifference("x", c.A, c.B);
  EXPECT_EQ(d.Judged, c.Expected) << c.What;
  EXPECT_EQ(d.Pairs, c.Pairs) << c.What;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PairedDifferenceOf,
    ::testing::Values(
        PairCase{"lower every time", {5, 6, 7, 8}, {4, 5.1, 6, 7.2}, Verdict::BLower, 4},
        PairCase{"higher every time", {1, 2, 3}, {2, 3.5, 4}, Verdict::BHigher, 3},
        PairCase{"either way", {1, 2, 3, 4}, {1.5, 1.5, 3.5, 3.5}, Verdict::WithinNoise, 4},
        PairCase{"undefined pairs left out", {1, std::nullopt, 3}, {1, 2, std::nullopt}, Verdict::Identical, 1},
        PairCase{"one pair with a difference", {1, std::nullopt}, {2, 5}, Verdict::TooFew, 1}));

}  // namespace
}  // namespace torv::analysis
