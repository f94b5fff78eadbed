// The cost of the truncated normals is known before a run: runs whose bounds
// are all but out of reach are refused at once, naming the standard deviation
// when it is too wide and the mean when it lies too far out; everything else
// runs and draws as it always did.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameter_set.h"
#include "engine/run_arrays.h"
#include "engine/stages.h"
#include "engine/truncated_draws.h"
#include "inputs/parameter_fields.h"
#include "inputs/run_problem.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

using Edits = std::vector<std::pair<const char*, const char*>>;

ParameterSet Params(const Edits& edits, int nLots) {
  Fields f = testing_support::RealisticScenario(nLots);
  for (const auto& [control, text] : edits) f.SetText(control, text);
  ParameterSet p;
  ReadParameters(f, p);
  return p;
}

// ------------------------------------------------------------ acceptance

struct AcceptanceCase {
  const char* name;
  double mean, sd, lo, hi;
  double expected;  // from the normal distribution function
  double relTol;
};

class Acceptance : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(Acceptance, IsTheNormalProbabilityOfTheRange) {
  const AcceptanceCase& c = GetParam();
  const double p = AcceptanceProbability(c.mean, c.sd, c.lo, c.hi);
  if (c.expected == 0) EXPECT_EQ(p, 0.0);
  else EXPECT_NEAR(p, c.expected, c.expected * c.relTol);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, Acceptance,
    ::testing::Values(AcceptanceCase{"WithinOneSD", 0, 1, -1, 1, 0.682689492137086, 1e-12},
                      AcceptanceCase{"UpperHalf", 5, 2, 5, kInf, 0.5, 1e-12},
                      AcceptanceCase{"NegativeSpreadDrawsAsItsMagnitude", 0, -1, -1, 1, 0.682689492137086, 1e-12},
                      // Far in a tail the difference of two tails keeps its precision:
                      // Q(10) - Q(11) = 7.6198530241605e-24 - 1.9106595744986e-28.
                      AcceptanceCase{"FarUpperTail", 0, 1, 10, 11, 7.61966195820305e-24, 1e-9},
                      AcceptanceCase{"FarLowerTail", 0, 1, -11, -10, 7.61966195820305e-24, 1e-9},
                      // A spread far wider than the range: about width / (sd sqrt(2 pi)).
                      AcceptanceCase{"RatioWithAHugeSpread", 0.33, 20000, 0, 1, 1.99471140e-5, 1e-6},
                      AcceptanceCase{"ZeroSpreadInside", 1000, 0, 1000, 100000, 1, 0},
                      AcceptanceCase{"ZeroSpreadOutside", 999, 0, 1000, 100000, 0, 0},
                      AcceptanceCase{"InfiniteSpread", 0, kInf, -1, 1, 0, 0},
                      AcceptanceCase{"InfiniteMean", kInf, 1, -1, 1, 0, 0},
                      AcceptanceCase{"NaNSpread", 0, kNaN, -1, 1, 0, 0},
                      AcceptanceCase{"BoundsReversed", 0, 1, 1, -1, 0, 0},
                      AcceptanceCase{"SpreadBeyondTheDoubles", 0.33, 1e308, 0, 1, 0, 0}),
    [](const ::testing::TestParamInfo<AcceptanceCase>& info) { return std::string(info.param.name); });

// The model's own draws land within the range as often as computed.
TEST(Acceptance, MatchesTheShareOfTheModelsNormalDraws) {
  RandomSource rng(5u);
  const double mean = 0.33, sd = 0.38;
  const int n = 400000;
  int inside = 0;
  for (int i = 0; i < n; ++i) {
    const double x = rng.NormalDeviate(mean, sd);
    if (x >= 0 && x <= 1) ++inside;
  }
  const double p = AcceptanceProbability(mean, sd, 0, 1);
  const double sigma = std::sqrt(p * (1 - p) / n);
  EXPECT_NEAR(static_cast<double>(inside) / n, p, 4 * sigma);
}

// ------------------------------------------------------------ the run check

struct BudgetCase {
  const char* name;
  Edits edits;
  int nLots;
  const char* control;  // the field the refusal names; nullptr: runs
  const char* words;    // words the message must hold
};

class Budget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budget, RefusesOnlyRunsBeyondItNamingTheFieldToChange) {
  const BudgetCase& c = GetParam();
  const ParameterSet p = Params(c.edits, c.nLots);
  const std::vector<Problem> problems = NamedProblems(CheckTruncatedDraws(p));
  if (!c.control) {
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    return;
  }
  ASSERT_EQ(problems.size(), 1u) << ProblemsText(problems);
  EXPECT_EQ(problems[0].Control, c.control) << problems[0].Text();
  EXPECT_NE(problems[0].Message.find(c.words), std::string::npos) << problems[0].Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Budget,
    ::testing::Values(
        // The two slow runs: hours and a minute of redrawing.
        BudgetCase{"LotMassSDOfTwoBillion",
                   {{"txtLotMassSDLarge", "2147483648"}},
                   100000,
                   "txtLotMassSDLarge",
                   "1 normal draw in 54"},
        BudgetCase{"RatioSDOf20000", {{"txtRatioStdDev", "20000"}}, 10000, "txtRatioStdDev", "Narrow it"},
        BudgetCase{
            "SpreadBeyondTheDoubles", {{"txtLotMassSDSmall", "1e308"}}, 100, "txtLotMassSDSmall", "never finish"},
        BudgetCase{"InfiniteRatioSpread", {{"txtRatioStdDev", "1e999"}}, 100, "txtRatioStdDev", "never finish"},
        // A mean far outside with a narrow spread: the mean is what to change.
        BudgetCase{"RatioMeanFarAbove",
                   {{"txtRatioMean", "5"}, {"txtRatioStdDev", "0.1"}},
                   100,
                   "txtRatioMean",
                   "Bring it within the range"},
        BudgetCase{"SmallLotMassMeanFarBelow",
                   {{"txtLotMassMeanSmall", "500"}, {"txtLotMassSDSmall", "1"}},
                   100,
                   "txtLotMassMeanSmall",
                   "Bring it within the range"},
        BudgetCase{"LotMassMeanFarBelow",
                   {{"txtLotMassMeanVerySmall", "-1e9"}, {"txtLotMassSDVerySmall", "1e6"}},
                   100000,
                   "txtLotMassMeanVerySmall",
                   "for a standard deviation of 1000000"},
        // A mean outside with a spread so wide that even a mean on the bound
        // would not do: the spread is what to change.
        BudgetCase{"BothOutButSpreadTooWide",
                   {{"txtRatioMean", "-3"}, {"txtRatioStdDev", "1e6"}},
                   100000,
                   "txtRatioStdDev",
                   "Narrow it"},
        // Accepted: wide spreads on small runs finish in moments, as they always did.
        BudgetCase{"RatioSDOf20000OnASmallRun", {{"txtRatioStdDev", "20000"}}, 100, nullptr, ""},
        BudgetCase{"LotMassMeanOutsideWithSpread",
                   {{"txtLotMassMeanSmall", "500"}, {"txtLotMassSDSmall", "1000"}},
                   2000000,
                   nullptr,
                   ""},
        BudgetCase{"ZeroSpreadLeftToTheMeanCheck", {{"txtRatioMean", "5"}, {"txtRatioStdDev", "0"}}, 100, nullptr, ""},
        BudgetCase{"RealisticAtTheLargestRun", {}, 2000000, nullptr, ""}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ part way

struct RedrawCase {
  const char* name;
  Edits edits;
  const char* control;
  bool checkRefuses = false;  // beyond the budget: the check refuses it before a run
};

class RedrawLimit : public ::testing::TestWithParam<RedrawCase> {};

// Within the budget but about one draw in a few million: a lot runs out of
// its redraws part way, and the refusal names the same field the check would.
// Far out of reach, simulated past the check, the first lot gives up alike.
TEST_P(RedrawLimit, PartWayNamesTheFieldToChange) {
  const ParameterSet p = Params(GetParam().edits, 100);
  ASSERT_EQ(CheckTruncatedDraws(p).empty(), !GetParam().checkRefuses);
  RunArrays a;
  SizeRunArrays(p.NLots, a);
  RandomSource rng(3u);
  try {
    SimulateLots(p, rng, a);
    FAIL() << "no lot ran out of redraws";
  } catch (const RunRefused& refused) {
    ASSERT_EQ(refused.Refusals().size(), 1u);
    const Problem problem = NamedProblem(refused.Refusals()[0]);
    EXPECT_EQ(problem.Control, GetParam().control) << problem.Text();
    EXPECT_NE(problem.Message.find("after 1000000 draws"), std::string::npos) << problem.Text();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedrawLimit,
    ::testing::Values(
        // Q(5) is 2.9e-7: a mean five standard deviations below the range.
        RedrawCase{
            "MeanBelowTheRange", {{"txtLotMassMeanLarge", "500"}, {"txtLotMassSDLarge", "100"}}, "txtLotMassMeanLarge"},
        // 99000 / (1.3e11 sqrt(2 pi)) is 3e-7: a mean inside, a spread far too wide.
        RedrawCase{"SpreadTooWide", {{"txtLotMassSDLarge", "1.3e11"}}, "txtLotMassSDLarge"},
        RedrawCase{"LotMassOutOfReach",
                   {{"txtLotMassMeanSmall", "500"}, {"txtLotMassSDSmall", "1"}},
                   "txtLotMassMeanSmall",
                   true},
        RedrawCase{"RatioOutOfReach", {{"txtRatioMean", "5"}, {"txtRatioStdDev", "0.1"}}, "txtRatioMean", true}),
    [](const ::testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torv
