// Calibration: the bounded minimiser on functions with a known minimum, and
// the fit of scenario inputs to the targets on fixed seeds.
#include "analysis/parameter_fit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

struct QuadraticCase {
  const char* Name;
  std::vector<double> Centre, Low, High, Start, Expected;
};

class MinimiseQuadratic : public ::testing::TestWithParam<QuadraticCase> {};

// The minimum of a sum of squares about a centre, or the nearest bound when
// the centre lies outside them.
TEST_P(MinimiseQuadratic, FindsTheMinimumWithinItsBounds) {
  const QuadraticCase& c = GetParam();
  std::vector<std::vector<double>> seen;
  const auto f = [&](const std::vector<double>& x) {
    seen.push_back(x);
    double sum = 0;
    for (size_t k = 0; k < x.size(); ++k) sum += (k + 1) * (x[k] - c.Centre[k]) * (x[k] - c.Centre[k]);
    return sum;
  };
  const MinimiseResult r = MinimiseBounded(f, c.Start, c.Low, c.High, 400, 1e-6, 0, nullptr);
  ASSERT_EQ(r.Best.size(), c.Expected.size());
  for (size_t k = 0; k < r.Best.size(); ++k) EXPECT_NEAR(r.Best[k], c.Expected[k], 1e-3) << "parameter " << k;
  EXPECT_FALSE(r.Cancelled);
  EXPECT_EQ(r.Evaluations, static_cast<int>(seen.size()));
  for (const auto& x : seen)
    for (size_t k = 0; k < x.size(); ++k) {
      EXPECT_GE(x[k], c.Low[k]);
      EXPECT_LE(x[k], c.High[k]);
    }
  EXPECT_EQ(seen.front(), c.Start) << "the start is evaluated first";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinimiseQuadratic,
    ::testing::Values(QuadraticCase{"OneInside", {-3.67}, {-8}, {2}, {-2.17}, {-3.67}},
                      QuadraticCase{"TwoInside", {0.3, -1.2}, {-5, -5}, {5, 5}, {2, 2}, {0.3, -1.2}},
                      QuadraticCase{"ThreeInside", {1, 2, 3}, {0, 0, 0}, {10, 10, 10}, {5, 5, 5}, {1, 2, 3}},
                      QuadraticCase{"CentreBeyondTheUpperBound", {7, 0.5}, {0, 0}, {4, 1}, {1, 1}, {4, 0.5}},
                      QuadraticCase{"OneAtTheLowerBound", {-9}, {-8}, {2}, {0}, {-8}}),
    [](const ::testing::TestParamInfo<QuadraticCase>& info) { return std::string(info.param.Name); });

TEST(MinimiseBounded, StopsAtTheEvaluationLimit) {
  int calls = 0;
  const auto f = [&](const std::vector<double>& x) {
    ++calls;
    return std::sin(5 * x[0]) + std::cos(3 * x[1]);
  };
  const MinimiseResult r = MinimiseBounded(f, {0, 0}, {-3, -3}, {3, 3}, 7, 1e-12, 0, nullptr);
  EXPECT_EQ(calls, 7);
  EXPECT_EQ(r.StopReason, "maximum evaluations reached");
}

// The clock is looked at before each evaluation: on a clock that moves one
// second per evaluation, a limit of 2.5 s allows three (at 0, 1 and 2 s) and
// the search ends there, not after the many the evaluation limit allows.
TEST(MinimiseBounded, StopsWithinOneEvaluationOfTheTimeLimit) {
  double now = 0;
  int calls = 0;
  const auto f = [&](const std::vector<double>& x) {
    ++calls;
    now += 1;
    return (x[0] - 1) * (x[0] - 1) + (x[1] + 2) * (x[1] + 2);
  };
  const MinimiseResult r = MinimiseBounded(f, {3, 3}, {-5, -5}, {5, 5}, 1000, 1e-12, 2.5, nullptr, [&] { return now; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(r.Evaluations, 3);
  EXPECT_EQ(r.StopReason, "time limit reached");
  EXPECT_FALSE(r.Cancelled) << "a time limit is not a cancel: the held-out check still follows";
}

TEST(MinimiseBounded, CancelKeepsTheBestPointSoFar) {
  std::atomic<bool> cancel{false};
  std::vector<std::pair<std::vector<double>, double>> seen;
  const auto f = [&](const std::vector<double>& x) {
    const double v = (x[0] - 1) * (x[0] - 1) + (x[1] + 2) * (x[1] + 2);
    seen.push_back({x, v});
    if (seen.size() == 4) cancel = true;
    return v;
  };
  const MinimiseResult r = MinimiseBounded(f, {3, 3}, {-5, -5}, {5, 5}, 100, 1e-9, 0, &cancel);
  EXPECT_TRUE(r.Cancelled);
  ASSERT_EQ(seen.size(), 4u) << "no evaluation after the cancel";
  auto best = seen.front();
  for (const auto& s : seen)
    if (s.second < best.second) best = s;
  EXPECT_EQ(r.Best, best.first);
  EXPECT_EQ(r.BestValue, best.second);
}

// The example with its mean added Lspp moved 1.5 log up, at a lot count the
// test can afford.
RunInputs ShiftedExample() {
  RunInputs in = testing_support::ScenarioInputs("data/Base_listeria.dat", 2000);
  return WithValue(in, "txtCEAddMean", -2.17);
}

FitPlan SmallPlan(int threads) {
  FitPlan plan;
  plan.Parameters = {{"txtCEAddMean", -8, 2}};
  plan.Replications = 3;
  plan.BaseSeed = 11;
  plan.Threads = threads;
  plan.MaxEvaluations = 10;
  return plan;
}

TEST(FitParameters, LowersTheLogSSRWithinBoundsAndTheSameSeedsGiveTheSameFit) {
  const RunInputs shifted = ShiftedExample();
  const FitResult one = FitParameters(shifted, SmallPlan(1));
  ASSERT_TRUE(one.Problems.empty()) << ProblemsText(one.Problems);
  EXPECT_EQ(one.Evaluations, 10);
  EXPECT_EQ(one.Start.Values, std::vector<double>{-2.17});
  EXPECT_LE(one.Best.Objective, one.Start.Objective);
  for (const FitEvaluation& e : one.History) {
    EXPECT_GE(e.Values[0], -8);
    EXPECT_LE(e.Values[0], 2);
  }
  EXPECT_EQ(one.Seeds, (std::vector<uint32_t>{11, 12, 13}));
  EXPECT_EQ(one.HeldOut.Seeds, (std::vector<uint32_t>{14, 15, 16})) << "held-out seeds follow the fitting seeds";

  const FitResult two = FitParameters(shifted, SmallPlan(2));
  EXPECT_EQ(two.Best.Values, one.Best.Values) << "the thread count changes nothing";
  EXPECT_EQ(two.Best.Objective, one.Best.Objective);
}

TEST(FitParameters, TheFittedInputsReproduceTheReportedLogSSROnTheSameSeeds) {
  const FitResult fit = FitParameters(ShiftedExample(), SmallPlan(2));
  ASSERT_TRUE(fit.Problems.empty());
  EXPECT_EQ(ValueOf(fit.Fitted, "txtCEAddMean"), fit.Best.Values[0]);
  const ReplicationSet again = RunReplications(fit.Fitted, {3, 11, 1});
  const auto& names = StatisticNames();
  const size_t logSSR = std::find(names.begin(), names.end(), "Log SSR") - names.begin();
  double sum = 0;
  for (const auto& v : again.Values[logSSR]) sum += v ? *v : kUndefinedLogSSRPenalty;
  EXPECT_EQ(sum / 3, fit.Best.Objective);
}

TEST(FitParameters, CancelReturnsTheBestPointSoFar) {
  std::atomic<bool> cancel{false};
  FitControl control;
  control.Cancel = &cancel;
  control.Progress = [&](int n, const FitEvaluation&, const FitEvaluation&) {
    if (n == 3) cancel = true;
  };
  FitPlan plan = SmallPlan(1);
  plan.MaxEvaluations = 50;
  const FitResult fit = FitParameters(ShiftedExample(), plan, control);
  EXPECT_TRUE(fit.Cancelled);
  ASSERT_EQ(fit.History.size(), 3u);
  double best = fit.History[0].Objective;
  for (const auto& e : fit.History) best = std::min(best, e.Objective);
  EXPECT_EQ(fit.Best.Objective, best);
  EXPECT_FALSE(fit.HeldOut.Mean) << "no held-out check after a cancel";
}

// Growth of 10^1000 takes every retail value past the largest double: no
// evaluation has a log SSR, so there is no fit and no held-out check.
TEST(FitParameters, WhenNoEvaluationIsDefinedItSaysSoAndMakesNoHeldOutCheck) {
  const RunInputs overflowing = WithValue(ShiftedExample(), "txtGrowth", 1000);
  FitPlan plan = SmallPlan(2);
  plan.Parameters = {{"txtTCMean", -1, 0}};
  plan.MaxEvaluations = 4;
  bool searchEnded = false;
  FitControl control;
  control.SearchEnded = [&](const FitResult& fit) { searchEnded = fit.NothingDefined; };
  const FitResult fit = FitParameters(overflowing, plan, control);
  ASSERT_TRUE(fit.Problems.empty()) << ProblemsText(fit.Problems);
  EXPECT_TRUE(fit.NothingDefined);
  EXPECT_TRUE(searchEnded);
  EXPECT_EQ(fit.StopReason, "no evaluation gave a defined log SSR");
  EXPECT_TRUE(fit.HeldOut.Seeds.empty());
  EXPECT_FALSE(fit.HeldOut.Mean);

  const FitResult fine = FitParameters(ShiftedExample(), plan);
  EXPECT_FALSE(fine.NothingDefined);
  EXPECT_NE(fine.StopReason, "no evaluation gave a defined log SSR");
}

// A sensitivity study may reach past what a field allows (that end shows as
// refused); its bounds must still be finite numbers with a finite width.
TEST(SensitivityBounds, MayLieOutsideTheAllowedValuesButNotBeyondAnyNumber) {
  EXPECT_EQ(BoundsProblem({"txtWipeEff", -0.5, 0.9}, false), "");
  EXPECT_NE(BoundsProblem({"txtWipeEff", -0.5, 0.9}, true), "");
  EXPECT_NE(BoundsProblem({"txtGrowth", -1e308, 1e308}, false), "");
}

struct BadPlanCase {
  const char* Name;
  FitParameter Parameter;
  const char* Expected;
};

class BadFitPlan : public ::testing::TestWithParam<BadPlanCase> {};

TEST_P(BadFitPlan, IsRefusedNamingTheParameter) {
  FitPlan plan = SmallPlan(1);
  plan.Parameters = {GetParam().Parameter};
  const FitResult fit = FitParameters(ShiftedExample(), plan);
  ASSERT_EQ(fit.Problems.size(), 1u);
  EXPECT_NE(fit.Problems[0].Text().find(GetParam().Expected), std::string::npos) << fit.Problems[0].Text();
  EXPECT_EQ(fit.Evaluations, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFitPlan,
    ::testing::Values(BadPlanCase{"Unknown", {"txtNoSuchField", 0, 1}, "not a number field"},
                      BadPlanCase{"Text", {"txtOutputFile", 0, 1}, "not a number field"},
                      BadPlanCase{"BoundsReversed", {"txtTCMean", 1, -1}, "lower bound below"},
                      BadPlanCase{"BoundsEqual", {"txtTCMean", 1, 1}, "lower bound below"},
                      BadPlanCase{"BoundNotANumber", {"txtTCMean", std::nan(""), 1}, "finite bounds"},
                      BadPlanCase{"BoundInfinite", {"txtTCMean", -1, HUGE_VAL}, "finite bounds"},
                      BadPlanCase{"WidthOverflows", {"txtGrowth", -1e308, 1e308}, "closer together"},
                      BadPlanCase{"ShareBelowZero", {"txtWipeEff", -0.5, 0.9}, "from 0 to 1"},
                      BadPlanCase{"ShareAboveOne", {"txtWipeEff", 0.1, 1.5}, "from 0 to 1"},
                      BadPlanCase{"CountPastItsRange", {"txtNLots", 10, 3e9}, "to 2147483647"}),
    [](const ::testing::TestParamInfo<BadPlanCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv::analysis
