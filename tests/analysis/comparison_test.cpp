// Paired comparison of two scenarios over the same seeds.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/comparison.h"
#include "analysis/statistic_table.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

using testing_support::ScenarioInputs;

// Looks a statistic up by its name, so a test does not depend on the order of the list. The result
// refers into `differences`, so the vector must outlive it.
const Difference& Named(const std::vector<Difference>& differences, const std::string& name) {
  const auto it = std::find_if(differences.begin(), differences.end(), [&](const auto& d) { return d.Name == name; });
  EXPECT_NE(it, differences.end()) << name;
  return *it;
}

TEST(Comparison, AScenarioWithItselfDiffersInNothing) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 1000);
  // The first number of the plan is the count of replications, 8, which the pair count at the end
  // of this test relies on.
  const Comparison c = CompareScenarios(inputs, inputs, {8, 3, 2});
  ASSERT_EQ(c.Differences.size(), StatisticNames().size());
  // Both sides run the same inputs on the same seeds, so the values must agree exactly; that is
  // why the checks below compare with 0.0 and allow no tolerance.
  EXPECT_EQ(c.A.Values, c.B.Values);
  for (const Difference& d : c.Differences) {
    // The optionals below are read only where at least one pair stands behind them.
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
  // Both sides are equal here, so a replication without a value on A has none on B either, and
  // counting A's gaps is enough.
  EXPECT_EQ(Named(c.Differences, "Log SSR").Pairs, 8 - std::count(values.begin(), values.end(), std::nullopt));
}

// Five times the product tests of the Large plant: B tests more Large lots
// in every replication, and the words say so.
TEST(Comparison, MoreTestingShowsAsBHigherBeyondNoise) {
  const RunInputs a = ScenarioInputs("data/Base_listeria.dat", 1000);
  RunInputs b = a;
  // The only input that differs between the two sides, so any difference found comes from it.
  b.Params.NLotTests[Large] = a.Params.NLotTests[Large] * 5;
  const Comparison c = CompareScenarios(a, b, {6, 11, 2});
  const Difference& tested = Named(c.Differences, "No. Lots Tested by Routine (Large)");
  EXPECT_EQ(tested.Judged, Verdict::BHigher);
  EXPECT_EQ(*tested.ShareBLower, 0.0);
  EXPECT_GT(tested.DiffInterval->Low, 0.0);
  // Holds only if both means are taken over the same pairs as the differences; the tolerance is
  // for rounding.
  EXPECT_NEAR(*tested.MeanDiff, *tested.MeanB - *tested.MeanA, 1e-9);
  const Difference& produced = Named(c.Differences, "No. Lots Produced (Large)");
  // Testing more lots must leave the number produced the same in each pair, not merely close.
  EXPECT_EQ(produced.Judged, Verdict::Identical);
  const std::string words = ComparisonInWords(c.Differences);
  EXPECT_NE(words.find("B is higher than A beyond Monte Carlo noise"), std::string::npos);
  EXPECT_NE(words.find("No. Lots Tested by Routine (Large)"), std::string::npos);
}

// The share undefined as a paired statistic: 1 where a side has no value, 0
// where it has one, on every seed; each side's undefined count beside the
// pairs; the log SSR and its share undefined shown first.
TEST(Comparison, CountsEachSidesUndefinedAndPairsTheShareUndefined) {
  // Sets built by hand, without running the model: one row per statistic in the order of
  // StatisticNames(), one column per seed.
  ReplicationSet a, b;
  a.Seeds = b.Seeds = {1, 2, 3, 4, 5, 6};
  const size_t logSSR = IndexOfStatistic(kLogSSRStatistic);
  for (size_t s = 0; s < StatisticNames().size(); ++s) {
    a.Values.push_back(MaybeValues(6, 1.0));
    b.Values.push_back(MaybeValues(6, 1.0));
  }
  a.Values[logSSR] = {1.0, std::nullopt, 3.0, 4.0, 5.0, 6.0};
  // Both sides have a value only on the fourth and sixth seeds, which gives 2 pairs. A lacks one
  // value and B four.
  b.Values[logSSR] = {std::nullopt, std::nullopt, std::nullopt, 4.5, std::nullopt, 6.5};
  const Comparison c = CompareSets(a, b);
  const Difference& values = Named(c.Differences, "Log SSR");
  EXPECT_EQ(values.Pairs, 2);
  EXPECT_EQ(values.UndefinedA, 1);
  EXPECT_EQ(values.UndefinedB, 4);
  const Difference& undefined = Named(c.Undefined, "Log SSR undefined");
  // The share has a value on every seed, so no pair drops out. A reads 0 1 0 0 0 0 and B 1 1 1 0 1
  // 0: means 1/6 and 4/6, difference 3/6, and B below A on no seed.
  EXPECT_EQ(undefined.Pairs, 6);
  EXPECT_DOUBLE_EQ(*undefined.MeanA, 1.0 / 6);
  EXPECT_DOUBLE_EQ(*undefined.MeanB, 4.0 / 6);
  EXPECT_DOUBLE_EQ(*undefined.MeanDiff, 0.5);
  EXPECT_DOUBLE_EQ(*undefined.ShareBLower, 0.0);
  // Only statistics that a run can leave undefined have a share; counts never.
  for (const Difference& d : c.Undefined) EXPECT_EQ(d.Name.find("No. Lots"), std::string::npos) << d.Name;
  EXPECT_EQ(c.Undefined.size(),
            static_cast<size_t>(std::count_if(StatisticKeys().begin(), StatisticKeys().end(), CanBeUndefined)));
  const std::vector<Difference> shown = ShownDifferences(c);
  ASSERT_EQ(shown.size(), c.Differences.size() + c.Undefined.size());
  EXPECT_EQ(shown[0].Name, "Log SSR");
  EXPECT_EQ(shown[1].Name, "Log SSR undefined");
}

struct PairCase {
  const char* What;
  // Values at the same position form a pair; a gap on either side drops that position.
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
// The differences B - A decide. "lower every time" has -1, -0.9, -1 and -0.8, an interval wholly
// below zero; "either way" has 0.5, -0.5, 0.5 and -0.5, mean 0, an interval around zero. A single
// pair is enough for Identical when its values are equal, but one that differs shows no spread to
// judge by and gives TooFew.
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
