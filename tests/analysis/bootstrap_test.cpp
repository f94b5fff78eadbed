// The bootstrap interval of the mean against Student's t, on a skewed
// statistic whose mean is known: how often each 95% interval holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "analysis/bootstrap.h"

namespace torv::analysis {
namespace {

TEST(NormalQuantile, InvertsTheDistributionFunction) {
  EXPECT_NEAR(NormalQuantile(0.975), 1.959963984540054, 1e-12);
  EXPECT_NEAR(NormalQuantile(0.5), 0, 1e-12);
  for (double p : {1e-6, 0.01, 0.3, 0.9}) EXPECT_NEAR(NormalCdf(NormalQuantile(p)), p, 1e-13 * std::max(1.0, p));
}

TEST(BootstrapMeanInterval, IsReproducibleAndHoldsTheMean) {
  const std::vector<double> values{0.3, 1.9, 0.2, 7.5, 0.8, 1.1, 0.4, 2.6, 0.9, 13.0};
  double mean = 0;
  for (double v : values) mean += v / values.size();
  for (BootstrapMethod method : {BootstrapMethod::BCa, BootstrapMethod::PercentileT}) {
    const std::optional<Interval> a = BootstrapMeanInterval(values, method);
    const std::optional<Interval> b = BootstrapMeanInterval(values, method);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Low, b->Low);  // the same bytes, from the fixed seed
    EXPECT_EQ(a->High, b->High);
    EXPECT_LT(a->Low, mean);
    EXPECT_GT(a->High, mean);
    // Right skew stretches the interval upwards, unlike the t interval.
    EXPECT_GT(a->High - mean, mean - a->Low) << BootstrapMethodName(method);
  }
  const MaybeValues withGaps{0.3, std::nullopt, 1.9, 0.2, 7.5, 0.8, 1.1, 0.4, 2.6, 0.9, 13.0, std::nullopt};
  EXPECT_EQ(BootstrapMeanInterval(withGaps)->Low, BootstrapMeanInterval(values)->Low);
}

// Four strongly skewed values: percentile-t divides by resamples of almost no
// spread, and its bounds would reach far past any mean a resample can have.
TEST(BootstrapMeanInterval, NeverReachesBeyondTheValuesRange) {
  const std::vector<double> values{0.55, 0.61, 0.70, 2.14};
  for (BootstrapMethod method : {BootstrapMethod::PercentileT, BootstrapMethod::BCa}) {
    const std::optional<Interval> band = BootstrapMeanInterval(values, method);
    ASSERT_TRUE(band);
    EXPECT_GE(band->Low, 0.55) << BootstrapMethodName(method);
    EXPECT_LE(band->High, 2.14) << BootstrapMethodName(method);
    EXPECT_LT(band->Low, band->High) << BootstrapMethodName(method);
  }
}

TEST(BootstrapMeanInterval, NeedsTwoValuesAndIsAPointWhenAllAreEqual) {
  EXPECT_FALSE(BootstrapMeanInterval(std::vector<double>{4.0}));
  EXPECT_FALSE(BootstrapMeanInterval(MaybeValues{4.0, std::nullopt}));
  const std::optional<Interval> same = BootstrapMeanInterval(std::vector<double>{4.0, 4.0, 4.0});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->Low, 4.0);
  EXPECT_EQ(same->High, 4.0);
}

// Many samples of n log-normal values (sigma 1: skewness 6.2, mean e^0.5),
// each drawn from a fixed seed, so the coverages are the same on every run.
struct Coverage {
  double T = 0, Bootstrap = 0;
};

Coverage MeasureCoverage(int n, int samples, int resamples) {
  std::mt19937_64 generator(20261213 + n);
  std::normal_distribution<double> normal;  // the samples need not be portable, only fixed here
  const double mean = std::exp(0.5);
  int coveredT = 0, coveredBootstrap = 0;
  std::vector<double> x(static_cast<size_t>(n));
  for (int k = 0; k < samples; ++k) {
    for (double& v : x) v = std::exp(normal(generator));
    const Summary s = Summarize(MaybeValues(x.begin(), x.end()));
    const std::optional<Interval> t = MeanInterval(*s.Mean, *s.Sd, n);
    const std::optional<Interval> b =
        BootstrapMeanInterval(x, kBootstrapMethod, resamples, kBootstrapSeed + static_cast<uint64_t>(k));
    coveredT += t->Low <= mean && mean <= t->High;
    coveredBootstrap += b->Low <= mean && mean <= b->High;
  }
  return {static_cast<double>(coveredT) / samples, static_cast<double>(coveredBootstrap) / samples};
}

TEST(BootstrapMeanInterval, CoversASkewedMeanNearerNinetyFivePercentThanStudentsT) {
  struct Case {
    int N, Samples;
  };
  for (const Case& c : {Case{8, 2000}, Case{32, 1000}, Case{128, 400}}) {
    const Coverage coverage = MeasureCoverage(c.N, c.Samples, kBootstrapResamples);
    std::printf("n = %d, %d samples: t %.3f, %s %.3f\n", c.N, c.Samples, coverage.T,
                BootstrapMethodName(kBootstrapMethod), coverage.Bootstrap);
    if (c.N <= 32) {
      EXPECT_LT(std::fabs(coverage.Bootstrap - 0.95), std::fabs(coverage.T - 0.95) - 0.01) << c.N;
    }
    EXPECT_GT(coverage.Bootstrap, 0.88) << c.N;
  }
}

}  // namespace
}  // namespace torv::analysis
