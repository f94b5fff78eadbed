// The draw routines, fed scripted uniforms so every draw is pinned to its place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/random_source.h"
#include "engine/refusal.h"
#include "tests/engine/engine_test_support.h"

namespace torv {
namespace {

using model_tests::PrimedScript;
using model_tests::ScriptUsedUp;

// ---------------------------------------------------------------- uniforms

TEST(UniformSource, SeededSourceIsMersenneTwisterAfterOneDiscardedPoissonOfTen) {
  // The seeds include both ends of the 32-bit range, since 0 and 4294967295 are the values a
  // signed or narrowed seed would change.
  for (uint32_t seed : {0u, 1u, 7u, 4294967295u}) {
    std::mt19937 gen(seed);
    // Dropping 8 of the 32 bits leaves an integer below 2^24, which a float holds exactly. The
    // scaled value is therefore a multiple of 2^-24 and cannot round up to 1.
    auto next = [&gen] { return static_cast<float>(gen() >> 8) * 0x1p-24f; };
    // The start-up PoissonDeviate(10): the direct method multiplies uniforms
    // until the product reaches exp(-10).
    double t = 1.0;
    // How many uniforms this loop spends depends on the seed, so the reference generator has to
    // run the same product to end up at the same place in the stream. The product is kept in
    // double: rounding it to float could stop the loop one draw earlier or later.
    do t *= static_cast<double>(next());
    while (!(t <= std::exp(-10.0)));

    RandomSource rng(seed);
    // Exact equality is meant here. One uniform too many or too few in the start-up draw would
    // shift all five comparisons.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rng.u(), next()) << "seed " << seed << ", draw " << i;
    EXPECT_EQ(rng.Poisson().LastMean, 10.0);
    EXPECT_EQ(rng.Poisson().G, std::exp(-10.0));
    // The start-up draw is a Poisson draw only, so no half of a normal pair may be waiting in a
    // new source.
    EXPECT_FALSE(rng.Normal().HaveSaved);
  }
}

// The seed is unknown here, so no drawn value can be predicted. The cached mean and limit are what
// the start-up draw leaves behind, and they do not depend on the seed.
TEST(UniformSource, ClockSeededSourceAlsoTakesTheStartUpDraw) {
  RandomSource rng;
  EXPECT_EQ(rng.Poisson().LastMean, 10.0);
  EXPECT_EQ(rng.Poisson().G, std::exp(-10.0));
}

TEST(UniformSource, DrawsStayBelowOneWith24Bits) {
  RandomSource rng(12345u);
  for (int i = 0; i < 100000; ++i) {
    const float u = rng.u();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    // Multiplying by 2^24 only moves the exponent and loses nothing, so a fraction left after the
    // scaling would mean that the draw carried finer bits.
    ASSERT_EQ(u * 0x1p24f, std::floor(u * 0x1p24f)) << "more than 24 bits in " << u;
  }
}

struct UniformCase {
  double lo, hi;
  float u;
  double expected;
};

class UniformDeviateTest : public ::testing::TestWithParam<UniformCase> {};

// The result is lo + u * (hi - lo), computed in double: 10 + 0.25 * 10 = 12.5. With the bounds
// exchanged the span is negative, 20 - 0.25 * 10 = 17.5, and no swap of the bounds takes place.
// Equal bounds still spend their uniform, which the used-up script confirms.
TEST_P(UniformDeviateTest, ScalesTheSinglePrecisionDrawInDouble) {
  const UniformCase c = GetParam();
  RandomSource rng = RandomSource::Scripted({c.u});
  EXPECT_EQ(rng.UniformDeviate(c.lo, c.hi), c.expected);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

INSTANTIATE_TEST_SUITE_P(Cases, UniformDeviateTest,
                         ::testing::Values(UniformCase{10, 20, 0.25f, 12.5},
                                           UniformCase{20, 10, 0.25f, 17.5},  // lo > hi: (hi, lo]
                                           UniformCase{5, 5, 0.7f, 5},
                                           // the uniform keeps its single-precision value: 0.1f, not 0.1
                                           UniformCase{0, 1, 0.1f, static_cast<double>(0.1f)}));

struct IntegerCase {
  int32_t lo, hi;
  float u;
  int32_t expected;
};

class RandomIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(RandomIntegerTest, FloorsTheScaledDraw) {
  const IntegerCase c = GetParam();
  RandomSource rng = RandomSource::Scripted({c.u});
  EXPECT_EQ(rng.RandomInteger(c.lo, c.hi), c.expected);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// The largest value a 24-bit uniform can take. It is the draw most likely to push a result past
// its upper bound.
constexpr float kLastUniform = 1.0f - 0x1p-24f;

// In the full-range case the span is 2^32, which no int32_t can hold, so it has to be formed in a
// wider type. The last uniform then gives 2^32 - 256 - 2^31 = 2^31 - 256, which is the maximum
// less 255: a 24-bit draw reaches only every 256th value of that range.
INSTANTIATE_TEST_SUITE_P(Cases, RandomIntegerTest,
                         ::testing::Values(IntegerCase{1, 1, kLastUniform, 1}, IntegerCase{1, 8, 0.0f, 1},
                                           IntegerCase{1, 8, 0.99f, 8}, IntegerCase{1, 8, 0.125f, 2},
                                           IntegerCase{100, 1000, 0.0f, 100},
                                           IntegerCase{100, 1000, kLastUniform, 1000},
                                           // toward minus infinity: -4.5 gives -5, not -4
                                           IntegerCase{-5, -1, 0.1f, -5},
                                           IntegerCase{std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max(), kLastUniform,
                                                       std::numeric_limits<int32_t>::max() - 255}));

// With 200000 draws over 901 values each is expected about 222 times, so a value that never
// appears points to a wrong range and not to chance. The two ASSERTs also protect the index into
// seen.
TEST(RandomInteger, EveryValueOfTheRangeComesUp) {
  RandomSource rng(99u);
  std::array<int, 901> seen{};
  for (int i = 0; i < 200000; ++i) {
    const int32_t v = rng.RandomInteger(100, 1000);
    ASSERT_GE(v, 100);
    ASSERT_LE(v, 1000);
    ++seen[v - 100];
  }
  for (int k = 0; k <= 900; ++k) EXPECT_GT(seen[k], 0) << "value " << k + 100 << " never drawn";
}

// ---------------------------------------------------------------- normals

// x1 = 2*0.625 - 1 = 0.25, x2 = 2*0.875 - 1 = 0.75, r = 0.625.
const double kPairFactor = std::sqrt(-2.0 * std::log(0.625) / 0.625);

// The factor is about 1.226, so the pair yields about 0.92 and 0.31. The script holds just two
// uniforms, hence the second call can only be served from the saved half. The order matters:
// returning x1 first would exchange the two values in every run.
TEST(StandardNormalDeviate, ReturnsX2TimesFactorThenTheSavedX1WithoutDrawing) {
  RandomSource rng = RandomSource::Scripted({0.625f, 0.875f});
  EXPECT_EQ(rng.StandardNormalDeviate(), 0.75 * kPairFactor);
  EXPECT_TRUE(rng.Normal().HaveSaved);
  EXPECT_EQ(rng.StandardNormalDeviate(), 0.25 * kPairFactor);
  EXPECT_FALSE(rng.Normal().HaveSaved);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// A pair is usable only for 0 < r < 1. At r = 0 the factor would divide by zero and take the
// logarithm of zero. Three rejected pairs spend six uniforms, and the seventh and eighth form the
// accepted pair.
TEST(StandardNormalDeviate, RejectsPairsOutsideTheUnitCircleAndTheCentre) {
  // (-1, -1): r = 2; (0, 0): r = 0; (-1, 0): r = 1 exactly; then the good pair.
  RandomSource rng = RandomSource::Scripted({0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.625f, 0.875f});
  EXPECT_EQ(rng.StandardNormalDeviate(), 0.75 * kPairFactor);
  EXPECT_EQ(rng.StandardNormalDeviate(), 0.25 * kPairFactor);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

TEST(NormalDeviate, ScalesTheStandardDeviateAndSpendsOneEvenWithNoSpread) {
  RandomSource rng = RandomSource::Scripted({0.625f, 0.875f});
  EXPECT_EQ(rng.NormalDeviate(10, 2), 0.75 * kPairFactor * 2 + 10);
  // A spread of 0 makes the result equal the mean, yet the deviate is still consumed. Skipping it
  // as a shortcut would shift every later normal draw.
  EXPECT_EQ(rng.NormalDeviate(-1, 0), -1.0);  // takes the saved deviate
  EXPECT_FALSE(rng.Normal().HaveSaved);
  // Nothing is saved and the script is empty, so the request for a new pair ends in the scripted
  // source's logic_error.
  EXPECT_THROW(rng.NormalDeviate(0, 1), std::logic_error) << "a new pair should be needed";
}

TEST(TruncatedNormalDeviate, RedrawsUntilWithinTheBounds) {
  // 0.92 lies outside [-0.5, 0.5]; the saved 0.31 inside.
  RandomSource rng = RandomSource::Scripted({0.625f, 0.875f});
  // Both deviates come from one pair: the first is thrown away, the saved one is returned, and no
  // third uniform is needed.
  EXPECT_EQ(rng.TruncatedNormalDeviate(0, 1, -0.5, 0.5), 0.25 * kPairFactor);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// With no spread each candidate is exactly the mean, which sits on the lower bound in the first
// call and on the upper bound in the second. If either comparison were strict, the redraws would
// run the script dry.
TEST(TruncatedNormalDeviate, BothBoundsAreIncluded) {
  RandomSource rng = RandomSource::Scripted({0.625f, 0.875f});
  EXPECT_EQ(rng.TruncatedNormalDeviate(1000, 0, 1000, 100000), 1000.0);
  EXPECT_EQ(rng.TruncatedNormalDeviate(1, 0, 0, 1), 1.0);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// The interval begins ten standard deviations from the mean, so a hit is practically impossible.
// The limit on redraws turns what would be an endless loop into DrawLimitExceeded.
TEST(TruncatedNormalDeviate, GivesUpWhenTheBoundsCannotBeReached) {
  RandomSource rng(3u);
  EXPECT_THROW(rng.TruncatedNormalDeviate(0, 1, 10, 11), DrawLimitExceeded);
}

// ---------------------------------------------------------------- Poisson

TEST(PoissonDeviate, JustBelowTwelveMultipliesUniformsDirectly) {
  // exp(-11.99) = 6.2e-6; halving 18 times reaches 3.8e-6, so k = 17.
  RandomSource rng = PrimedScript(std::vector<float>(18, 0.5f));
  // The uniform that brings the product down to the limit is not counted. After 17 halvings it is
  // 7.6e-6, still above 6.2e-6, and the 18th ends the loop, so k is the number of draws less one.
  EXPECT_EQ(rng.PoissonDeviate(11.99), 17.0);
  EXPECT_TRUE(ScriptUsedUp(rng));
  EXPECT_EQ(rng.Poisson().LastMean, 11.99);
  EXPECT_EQ(rng.Poisson().G, std::exp(-11.99));
}

// A mean of exactly 12 belongs to the rejection method. There each candidate takes one uniform for
// y and, if it is not negative, a second one for the acceptance test, so the four scripted values
// make two full rounds.
TEST(PoissonDeviate, TwelveTakesTheRejectionBranch) {
  // u = 0 gives y = tan(0) = 0, so k = 12 and t = 0.9; 0.95 is rejected, 0.5 accepted.
  RandomSource rng = PrimedScript({0.0f, 0.95f, 0.0f, 0.5f});
  EXPECT_EQ(rng.PoissonDeviate(12), 12.0);
  EXPECT_TRUE(ScriptUsedUp(rng));
  EXPECT_EQ(rng.Poisson().LastMean, 12.0);
  EXPECT_EQ(rng.Poisson().SqrtTwoMean, std::sqrt(24.0));
  EXPECT_EQ(rng.Poisson().LogMean, std::log(12.0));
  // G means something else in this branch than in the direct one, where it is exp(-mean). Here it
  // is mean * log(mean) - LogGamma(mean + 1), which cancels the exponent at k = 12 and leaves t =
  // 0.9 there.
  EXPECT_EQ(rng.Poisson().G, 12.0 * std::log(12.0) - LogGamma(13.0));
}

// The candidate is about -3.1. If it took an acceptance uniform all the same, 0.0 would be spent
// on that and 0.5 would become the next y, giving another result.
TEST(PoissonDeviate, NegativeCandidateIsRedrawnWithoutAnAcceptanceDraw) {
  // u = 0.6: y = tan(0.6 pi) = -3.08, k = sqrt(24) * y + 12 < 0: draw y again.
  RandomSource rng = PrimedScript({0.6f, 0.0f, 0.5f});
  EXPECT_EQ(rng.PoissonDeviate(12), 12.0);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// An acceptance draw of 0 passes against any positive t, so the candidate alone decides the
// result.
TEST(PoissonDeviate, CandidateIsFlooredBeforeTheAcceptanceTest) {
  // u = 0.75: y = tan(0.75 pi) = -1, k = 30 - sqrt(60) = 22.25... floored to 22.
  RandomSource rng = PrimedScript({0.75f, 0.0f});
  EXPECT_EQ(rng.PoissonDeviate(30), 22.0);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// The limit exp(-mean) is 1 for mean 0 and about 20 for mean -3. Any uniform lies below both, so
// the first product ends the loop with k = 0, and one uniform is still spent.
TEST(PoissonDeviate, MeanOfZeroOrBelowGivesZeroAfterOneDraw) {
  for (double mean : {0.0, -3.0}) {
    RandomSource rng = PrimedScript({0.3f});
    EXPECT_EQ(rng.PoissonDeviate(mean), 0.0) << mean;
    EXPECT_TRUE(ScriptUsedUp(rng)) << mean;
  }
}

// Both branches share LastMean and G. Had the draw with mean 3 replaced G but not LastMean, the
// second draw with mean 20 would find its mean unchanged and work with exp(-3) as its G.
TEST(PoissonDeviate, CacheFollowsTheMeanAcrossBranches) {
  RandomSource rng(11u);
  (void)rng.PoissonDeviate(20);
  EXPECT_EQ(rng.Poisson().G, 20 * std::log(20.0) - LogGamma(21));
  (void)rng.PoissonDeviate(3);
  EXPECT_EQ(rng.Poisson().LastMean, 3.0);
  EXPECT_EQ(rng.Poisson().G, std::exp(-3.0));
  (void)rng.PoissonDeviate(20);
  EXPECT_EQ(rng.Poisson().LastMean, 20.0);
  EXPECT_EQ(rng.Poisson().G, 20 * std::log(20.0) - LogGamma(21));
}

TEST(PoissonDeviate, MeansAndVariancesMatchOnBothBranches) {
  RandomSource rng(2024u);
  // The means lie on both sides of 12 and on 12 itself, where the method changes.
  for (double mean : {0.5, 4.0, 11.5, 12.0, 40.0, 1000.0}) {
    const int n = 200000;
    double sum = 0, sumSq = 0;
    for (int i = 0; i < n; ++i) {
      const double k = rng.PoissonDeviate(mean);
      ASSERT_EQ(k, std::floor(k));
      ASSERT_GE(k, 0.0);
      sum += k;
      sumSq += k * k;
    }
    const double m = sum / n, var = sumSq / n - m * m;
    // Five standard errors of the mean; the variance within 3 %.
    EXPECT_NEAR(m, mean, 5 * std::sqrt(mean / n)) << "mean " << mean;
    // A Poisson variance equals its mean, so the ratio should be 1. Its standard error is largest
    // at mean 0.5, about 0.45 %, which leaves 3 % more than six standard errors wide.
    EXPECT_NEAR(var / mean, 1.0, 0.03) << "mean " << mean;
  }
}

// ---------------------------------------------------------------- LogGamma, Log10

struct LogGammaCase {
  double x, expected;
};

class LogGammaTest : public ::testing::TestWithParam<LogGammaCase> {};

TEST_P(LogGammaTest, MatchesKnownValues) {
  const LogGammaCase c = GetParam();
  // The tolerance is relative for large values and absolute below 1. A purely relative one would
  // be zero for x = 1 and x = 2, where the expected value is 0.
  EXPECT_NEAR(LogGamma(c.x), c.expected, 1e-10 * std::max(1.0, std::abs(c.expected)));
}

// For whole x the function is ln((x - 1)!), so 10 is checked against 9!, 13 against 12! and 101
// against 100!.
INSTANTIATE_TEST_SUITE_P(Cases, LogGammaTest,
                         ::testing::Values(LogGammaCase{1, 0}, LogGammaCase{2, 0},
                                           LogGammaCase{10, 12.801827480081469611},     // ln 362880
                                           LogGammaCase{0.5, 0.57236494292470008707},   // ln sqrt(pi)
                                           LogGammaCase{13, 19.987214495661886150},     // ln 479001600
                                           LogGammaCase{101, 363.73937555556349014}));  // ln 100!

// The six coefficients are the short decimal literals of the model, not the
// longer published expansions, and the series is evaluated step by step in
// double precision. These values come from an independent evaluation of that
// series (IEEE double arithmetic, the same literals); the longer expansions
// give other bits for every one of these arguments.
TEST(LogGamma, UsesTheListedCoefficientsToTheLastBit) {
  EXPECT_EQ(LogGamma(0.5), 0x1.250d048e7a348p-1);
  EXPECT_EQ(LogGamma(1.0), 0.0);
  EXPECT_EQ(LogGamma(1.5), -0x1.eeb95b094c300p-4);
  // The true value is 0. The series misses it by 2^-50, and that rounding error is pinned too,
  // because the Poisson acceptance test depends on these bits.
  EXPECT_EQ(LogGamma(2.0), -0x1.0000000000000p-50);
  EXPECT_EQ(LogGamma(3.7), 0x1.6d9625e359b85p+0);
  EXPECT_EQ(LogGamma(13.0), 0x1.3fcba16d5038ap+4);
}

TEST(Log10, IsTheBaseTenLogarithm) {
  // Doubles near 3 are about 4.4e-16 apart, so the tolerance allows an error of two steps. At 1
  // the logarithm is exactly 0 and needs none.
  EXPECT_NEAR(Log10(1000), 3.0, 1e-15);
  EXPECT_EQ(Log10(1), 0.0);
  EXPECT_NEAR(Log10(0.1), -1.0, 1e-15);
}

// ---------------------------------------------------------------- model-level draws

struct DaysCase {
  // The mean is a base-ten logarithm of days: 1 stands for 10 days, 0 for one day.
  double mean;
  int32_t expected;
};

class Log10NormalDaysTest : public ::testing::TestWithParam<DaysCase> {};

// With a spread of 0 the result is 10^mean whatever normal deviate is drawn, so the seed has no
// influence.
TEST_P(Log10NormalDaysTest, RoundsHalvesToEvenAndSaturates) {
  const DaysCase c = GetParam();
  RandomSource rng(5u);
  EXPECT_EQ(rng.Log10NormalDays(c.mean, 0), c.expected) << "mean " << c.mean;
}

// The halves go to the even neighbour: 2.5 and 1.5 both give 2, and 0.5 gives 0. 10^9.5 is about
// 3.2e9, above the int32_t maximum, and 10^400 overflows a double to infinity. Both must be capped
// before the conversion, which is undefined for values out of range.
INSTANTIATE_TEST_SUITE_P(Cases, Log10NormalDaysTest,
                         ::testing::Values(DaysCase{0, 1}, DaysCase{1, 10}, DaysCase{std::log10(2.5), 2},
                                           DaysCase{std::log10(1.5), 2}, DaysCase{std::log10(0.5), 0}, DaysCase{-1, 0},
                                           DaysCase{9.5, std::numeric_limits<int32_t>::max()},
                                           DaysCase{400, std::numeric_limits<int32_t>::max()}, DaysCase{-400, 0}));

TEST(Log10NormalDays, TakesOneNormalDeviate) {
  // The pair gives 0 then about 1.665: 10^(1 + 0) = 10, then 10^(0 + 1.665) = 46.
  RandomSource rng = RandomSource::Scripted({model_tests::kPairU1, model_tests::kPairU2});
  EXPECT_EQ(rng.Log10NormalDays(1, 1), 10);
  // This call uses the saved half of the pair, and 10^1.665 = 46.2 rounds to 46.
  EXPECT_EQ(rng.Log10NormalDays(0, 1), 46);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

// The draw between 100 and 300 is 200 each time, then multiplied by the size's mean lot mass over
// the Large one: 200 * 5000 / 20000 = 50 for Small and 200 * 2500 / 20000 = 25 for Very Small.
// Entry 0 of the table belongs to no size.
TEST(UniformScaledByLotMass, DrawsFirstThenScalesByTheLargePlantsMeanLotMass) {
  RealBySize lotMassMean{0, 20000, 5000, 2500};
  RandomSource rng = RandomSource::Scripted({0.5f, 0.5f, 0.5f});
  EXPECT_EQ(rng.UniformScaledByLotMass(Large, 100, 300, lotMassMean), 200.0);
  EXPECT_EQ(rng.UniformScaledByLotMass(Small, 100, 300, lotMassMean), 50.0);
  EXPECT_EQ(rng.UniformScaledByLotMass(VerySmall, 100, 300, lotMassMean), 25.0);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

struct DetectionCase {
  const char* name;
  // The Poisson mean is concentration * amount, so 0.5 and 2 give the same mean of 1 as 1 and 1.
  // pOne is the chance that a single organism is detected.
  double concentration, amount, pOne;
  std::vector<float> uniforms;  // after the start-up draw
  bool positive;
};

class DetectionTestTest : public ::testing::TestWithParam<DetectionCase> {};

// With n organisms the test is positive when the uniform exceeds (1 - pOne)^n. For two organisms
// at pOne 0.5 the threshold is 0.25, so 0.3 is positive and 0.2 is not. With n = 0 the result is
// negative and no further uniform is taken.
TEST_P(DetectionTestTest, DrawsPoissonThenOneUniformWhenAnyOrganismIsPresent) {
  const DetectionCase& c = GetParam();
  RandomSource rng = PrimedScript(c.uniforms);
  EXPECT_EQ(rng.DetectionTest(c.concentration, c.amount, c.pOne), c.positive);
  EXPECT_TRUE(ScriptUsedUp(rng)) << "the test should take exactly the scripted draws";
}

// Poisson(1): 0.9 then 0.1 gives n = 1; 0.9, 0.9, 0.1 gives n = 2; 0.2 gives n = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectionTestTest,
    ::testing::Values(DetectionCase{"NoConcentration", 0, 100, 1, {0.3f}, false},
                      DetectionCase{"NothingSampled", 5, 0, 1, {0.3f}, false},
                      DetectionCase{"NoOrganismNoFurtherDraw", 1, 1, 1, {0.2f}, false},
                      DetectionCase{"CertainDetection", 1, 1, 1, {0.9f, 0.1f, 0.3f}, true},
                      DetectionCase{"CertainDetectionExceptAZeroDraw", 1, 1, 1, {0.9f, 0.1f, 0.0f}, false},
                      DetectionCase{"NeverDetected", 1, 1, 0, {0.9f, 0.1f, 0.999f}, false},
                      DetectionCase{"TwoOrganismsAboveQuarter", 0.5, 2, 0.5, {0.9f, 0.9f, 0.1f, 0.3f}, true},
                      DetectionCase{"TwoOrganismsBelowQuarter", 0.5, 2, 0.5, {0.9f, 0.9f, 0.1f, 0.2f}, false},
                      // 1 - pOne = 0.5 - 1e-12 rounds to 0.5f, which 0.5f does not exceed
                      DetectionCase{"ThresholdRoundedToSingle", 1, 1, 0.5 + 1e-12, {0.9f, 0.1f, 0.5f}, false}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torv
