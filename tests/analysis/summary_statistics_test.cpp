// The summaries and intervals, on values whose answers are known.
#include <gtest/gtest.h>

#include <random>

#include "analysis/summary_statistics.h"

namespace torv::analysis {
namespace {

// Two-sided 95% points of Student's t from published tables; 201, the first
// df the series serves, from the exact sum solved to full precision.
struct TCase {
  int Df;
  double T;
};
class StudentT : public ::testing::TestWithParam<TCase> {};
TEST_P(StudentT, MatchesTables) { EXPECT_NEAR(StudentT975(GetParam().Df), GetParam().T, 2e-7); }
INSTANTIATE_TEST_SUITE_P(Tables, StudentT,
                         ::testing::Values(TCase{1, 12.7062047}, TCase{2, 4.3026527}, TCase{3, 3.1824463},
                                           TCase{5, 2.5705818}, TCase{10, 2.2281389}, TCase{30, 2.0422725},
                                           TCase{200, 1.9718962}, TCase{201, 1.9718365}, TCase{1000, 1.9623391}));

TEST(Summarize, CountsUndefinedValuesAndLeavesThemOut) {
  const Summary s = Summarize({4.0, std::nullopt, 1.0, 3.0, std::nullopt, 2.0});
  EXPECT_EQ(s.Defined, 4);
  EXPECT_EQ(s.Undefined, 2);
  EXPECT_DOUBLE_EQ(*s.Mean, 2.5);
  EXPECT_DOUBLE_EQ(*s.Sd, std::sqrt(5.0 / 3.0));
  EXPECT_DOUBLE_EQ(*s.Se, std::sqrt(5.0 / 3.0) / 2);
  EXPECT_DOUBLE_EQ(*s.Median, 2.5);
  EXPECT_DOUBLE_EQ(*s.Q025, 1.075);  // 1 + 0.075 of the way to 2
  EXPECT_DOUBLE_EQ(*s.Q975, 3.925);
}

TEST(Summarize, OneValueHasNoSpreadAndNoneHasNothing) {
  const Summary one = Summarize({7.0});
  EXPECT_DOUBLE_EQ(*one.Mean, 7.0);
  EXPECT_DOUBLE_EQ(*one.Median, 7.0);
  EXPECT_FALSE(one.Sd);
  EXPECT_FALSE(one.Se);
  const Summary none = Summarize({std::nullopt, std::nullopt});
  EXPECT_EQ(none.Undefined, 2);
  EXPECT_FALSE(none.Mean);
  EXPECT_FALSE(none.Median);
}

// Normal samples of a known mean: the 95% interval of the mean must hold it
// in about 95% of 4000 samples (3 standard errors: 0.939 to 0.961).
class IntervalCoverage : public ::testing::TestWithParam<int> {};
TEST_P(IntervalCoverage, HoldsTheTrueMeanAtTheStatedRate) {
  const int n = GetParam();
  constexpr int kTrials = 4000;
  constexpr double kTrueMean = 3.0;
  std::mt19937 gen(20240601 + n);
  std::normal_distribution<double> normal(kTrueMean, 2.0);
  int covered = 0;
  for (int t = 0; t < kTrials; ++t) {
    MaybeValues values;
    for (int i = 0; i < n; ++i) values.push_back(normal(gen));
    const Summary s = Summarize(values);
    const std::optional<Interval> band = MeanInterval(*s.Mean, *s.Sd, s.Defined);
    ASSERT_TRUE(band);
    if (band->Low <= kTrueMean && kTrueMean <= band->High) ++covered;
  }
  const double rate = static_cast<double>(covered) / kTrials;
  EXPECT_GT(rate, 0.939);
  EXPECT_LT(rate, 0.961);
}
INSTANTIATE_TEST_SUITE_P(SampleSizes, IntervalCoverage, ::testing::Values(3, 8, 64));

TEST(RunningMean, FollowsTheDefinedValuesAndEndsAtTheMean) {
  const MaybeValues values{2.0, std::nullopt, 4.0, 9.0};
  const std::vector<RunningPoint> points = RunningMean(values);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_DOUBLE_EQ(*points[0].Mean, 2.0);
  EXPECT_FALSE(points[0].Band);  // one value gives no interval
  EXPECT_EQ(points[1].Defined, 1);
  EXPECT_DOUBLE_EQ(*points[2].Mean, 3.0);
  // 2 and 4: sd sqrt(2), half-width t(1) * sqrt(2) / sqrt(2)
  EXPECT_NEAR(points[2].Band->High - 3.0, 12.7062047, 1e-6);
  EXPECT_DOUBLE_EQ(*points[3].Mean, *Summarize(values).Mean);
  const Summary s = Summarize(values);
  const Interval last = *MeanInterval(*s.Mean, *s.Sd, s.Defined);
  EXPECT_NEAR(points[3].Band->Low, last.Low, 1e-12);
  EXPECT_NEAR(points[3].Band->High, last.High, 1e-12);
}

}  // namespace
}  // namespace torv::analysis
