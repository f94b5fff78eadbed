// Calibration: the bounded minimiser on functions with a known minimum, and
// the fit of scenario inputs to the targets on fixed seeds.
#include "analysis/parameter_fit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>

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
  // A point the optimiser comes back to is looked up, not run again, so
  // the search may end at its limit of 10 with fewer runs of R.
  EXPECT_EQ(one.StopReason, "maximum evaluations reached");
  EXPECT_LE(one.Evaluations, 10);
  EXPECT_GE(one.Evaluations, 5);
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
  int defined = 0;
  for (const auto& v : again.Values[logSSR])
    if (v) {
      sum += *v;
      ++defined;
    }
  ASSERT_GT(defined, 0);
  EXPECT_EQ(fit.Best.Undefined, 3 - defined);
  EXPECT_EQ(sum / defined, fit.Best.Mean);
}

FitEvaluation Scored(int undefined, std::optional<double> mean, bool refused = false) {
  FitEvaluation e;
  e.Undefined = undefined;
  e.Mean = mean;
  if (refused) e.Refused = {Problem{{}, {}, "refused", {}}};
  return e;
}

// Fewer undefined replications first, then the lower mean of the defined
// ones: a point with no defined value never beats one with any.
TEST(RanksBefore, FewerUndefinedFirstThenTheLowerMean) {
  struct Case {
    FitEvaluation A, B;
    bool Expected;
  };
  const Case cases[] = {
      {Scored(0, 135), Scored(8, std::nullopt), true},
      {Scored(8, std::nullopt), Scored(0, 135), false},
      {Scored(1, 2), Scored(0, 90), false},
      {Scored(2, 40), Scored(2, 50), true},
      {Scored(0, 50), Scored(0, 50), false},
      {Scored(8, std::nullopt), Scored(8, std::nullopt, true), true},
      {Scored(8, std::nullopt, true), Scored(7, 500), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(RanksBefore(cases[i].A, cases[i].B), cases[i].Expected) << i;
}

// Contamination events every 10^0.84 days or more: at 2,000 lots the log SSR
// is near 130 at 0.84 and not defined in any replication at 0.9 and above,
// while at 0.5 it is near 20. A search that scored undefined replications at
// a fixed penalty below 130 walked from 0.84 into the undefined region and
// reported that as its fit.
struct UndefinedStartCase {
  const char* Name;
  double Start;
};

class UndefinedRegion : public ::testing::TestWithParam<UndefinedStartCase> {};

TEST_P(UndefinedRegion, TheFitHasDefinedLogSSRsWhenDefinedPointsExist) {
  const RunInputs rare =
      WithValue(testing_support::ScenarioInputs("data/Base_listeria.dat", 2000), "txtCEMean", GetParam().Start);
  FitPlan plan = SmallPlan(2);
  plan.Parameters = {{"txtCEMean", 0.5, 1.2}};
  plan.MaxEvaluations = 12;
  plan.Uncertainty = false;
  const FitResult fit = FitParameters(rare, plan);
  ASSERT_TRUE(fit.Problems.empty()) << ProblemsText(fit.Problems);
  EXPECT_FALSE(fit.NothingDefined);
  EXPECT_EQ(fit.Start.Values, std::vector<double>{GetParam().Start});
  ASSERT_TRUE(fit.Best.Mean.has_value());
  EXPECT_EQ(fit.Best.Undefined, 0);
  for (const FitEvaluation& e : fit.History) EXPECT_FALSE(RanksBefore(e, fit.Best)) << "x = " << e.Values[0];
  EXPECT_LT(fit.Best.Values[0], 0.84);
  EXPECT_EQ(fit.HeldOut.Seeds.size(), 3u) << "the held-out check is made";
}

INSTANTIATE_TEST_SUITE_P(Cases, UndefinedRegion,
                         ::testing::Values(UndefinedStartCase{"StartDefinedNextToTheUndefined", 0.84},
                                           UndefinedStartCase{"StartUndefined", 0.9}),
                         [](const ::testing::TestParamInfo<UndefinedStartCase>& info) {
                           return std::string(info.param.Name);
                         });

// A start within a quarter of the range from a bound is one the optimiser
// moves before its first evaluation; the fit still reports the scenario's
// own values as its start, with their own log SSR, and so does the fitted
// scenario's description.
// The shifted example with txtGrowth 0.08, well within a quarter of the range
// from its lower bound 0.05, fitted with txtCEAddMean.
struct NearABound {
  RunInputs Inputs;
  FitPlan Plan;
};
NearABound StartNearABound(int maxEvaluations) {
  NearABound fit{WithValue(ShiftedExample(), "txtGrowth", 0.08), SmallPlan(2)};
  fit.Plan.Parameters = {{"txtCEAddMean", -8, 2}, {"txtGrowth", 0.05, 0.8}};
  fit.Plan.MaxEvaluations = maxEvaluations;
  fit.Plan.Uncertainty = false;
  return fit;
}

TEST(FitParameters, TheStartIsTheScenariosOwnValuesEvenNearABound) {
  const auto [shifted, plan] = StartNearABound(6);
  const FitResult fit = FitParameters(shifted, plan);
  ASSERT_TRUE(fit.Problems.empty()) << ProblemsText(fit.Problems);
  EXPECT_EQ(fit.Start.Values, (std::vector<double>{-2.17, 0.08}));

  const ReplicationSet own = RunReplications(shifted, {3, 11, 1, 0, {}, DrawScheme::Keyed});
  const size_t logSSR = IndexOfStatistic(kLogSSRStatistic);
  double sum = 0;
  for (const auto& v : own.Values[logSSR]) sum += v.value();
  EXPECT_EQ(fit.Start.Mean, sum / 3);
  EXPECT_EQ(fit.Start.Undefined, 0);
  EXPECT_NE(FitDescription(plan, fit).find("txtGrowth in [0.05, 0.8] from 0.08 to "), std::string::npos)
      << FitDescription(plan, fit);
}

// With per-replication objectives f_i(x) = (x - c_i)' A (x - c_i), the fit
// over the replications is the mean of the c_i, so the fitted values vary as
// cov(c) / n whatever A is; finite differences are exact on a quadratic.
TEST(UncertaintyFromStencil, GivesTheCovarianceOfTheMinimiserOfAQuadratic) {
  const std::vector<std::vector<double>> c = {{1.0, 2.0}, {1.4, 1.7}, {0.7, 2.6}, {1.2, 2.2}, {0.9, 1.9}};
  const double a[2][2] = {{3.0, 1.2}, {1.2, 0.8}};
  const auto f = [&](size_t i, double x, double y) {
    const double dx = x - c[i][0], dy = y - c[i][1];
    return a[0][0] * dx * dx + 2 * a[0][1] * dx * dy + a[1][1] * dy * dy;
  };
  const std::vector<double> step{0.1, 0.05}, centre{1.05, 2.1};
  const auto at = [&](double dx, double dy) {
    std::vector<double> v;
    for (size_t i = 0; i < c.size(); ++i) v.push_back(f(i, centre[0] + dx, centre[1] + dy));
    return v;
  };
  const std::vector<std::vector<double>> plus{at(step[0], 0), at(0, step[1])}, minus{at(-step[0], 0), at(0, -step[1])};
  std::vector<std::vector<std::vector<double>>> both(2, std::vector<std::vector<double>>(2));
  both[1][0] = at(step[0], step[1]);
  const FitUncertainty u = UncertaintyFromStencil(step, at(0, 0), plus, minus, both);
  ASSERT_TRUE(u.Problem.empty()) << u.Problem;
  EXPECT_EQ(u.Replications, 5);
  double m[2] = {0, 0};
  for (const auto& ci : c) m[0] += ci[0] / 5, m[1] += ci[1] / 5;
  double cov[2][2] = {{0, 0}, {0, 0}};
  for (const auto& ci : c)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) cov[j][k] += (ci[j] - m[j]) * (ci[k] - m[k]) / 4 / 5;
  ASSERT_TRUE(u.Sd[0] && u.Sd[1] && u.Correlation[0][1]);
  EXPECT_NEAR(*u.Sd[0], std::sqrt(cov[0][0]), 1e-9);
  EXPECT_NEAR(*u.Sd[1], std::sqrt(cov[1][1]), 1e-9);
  EXPECT_NEAR(*u.Correlation[0][1], cov[0][1] / std::sqrt(cov[0][0] * cov[1][1]), 1e-9);

  // Curved downward: no estimate, and the reason.
  const FitUncertainty concave = UncertaintyFromStencil({0.1}, {0, 0, 0}, {{-1, -1.1, -0.9}}, {{-1, -1.2, -0.8}}, {{}});
  EXPECT_FALSE(concave.Sd[0]);
  EXPECT_NE(concave.Problem.find("does not curve upward"), std::string::npos);
}

// The warnings of a fit, one case per rule.
TEST(FitWarnings, SayWhatAReaderMustNotMiss) {
  FitPlan plan;
  plan.Parameters = {{"txtCEAddMean", -8, 2}, {"txtCEMean", -1, 1}};
  plan.Replications = 4;
  const auto base = [&] {
    FitResult r;
    r.Best.Values = {-3, 0};
    r.Best.Mean = 2;
    r.Best.LogSSRs = {1.5, 2.5, 1.8, 2.2};
    r.History = {r.Best};
    r.Spread.Sd = {0.5, 0.1};
    r.Spread.Correlation = {{1.0, 0.3}, {0.3, 1.0}};
    r.HeldOut.Seeds = {5, 6, 7, 8};
    r.HeldOut.Mean = 2.3;
    r.HeldOut.Band = Interval{1.9, 2.7};
    return r;
  };
  EXPECT_EQ(FitWarnings(plan, base()), std::vector<std::string>{});
  struct Case {
    const char* Name;
    std::function<void(FitResult&)> Change;
    const char* Says;
  };
  const Case cases[] = {
      {"AtALowerBound", [](FitResult& r) { r.Best.Values[0] = -7.95; }, "txtCEAddMean ended at its lower bound (-8)"},
      {"AtAnUpperBound", [](FitResult& r) { r.Best.Values[1] = 0.99; }, "txtCEMean ended at its upper bound (1)"},
      {"TradeOff", [](FitResult& r) { r.Spread.Correlation[0][1] = -0.93; },
       "txtCEAddMean and txtCEMean trade off (correlation of their fitted values -0.93)"},
      {"HeldOutWorse",
       [](FitResult& r) {
         r.HeldOut.Mean = 4;
         r.HeldOut.Band = Interval{3.6, 4.4};
       },
       "The held-out mean log SSR 4 is worse than the fit's 2"},
      {"HeldOutNothingDefined",
       [](FitResult& r) {
         r.HeldOut.Mean.reset();
         r.HeldOut.Band.reset();
         r.HeldOut.Undefined = 4;
       },
       "No held-out replication gave a defined log SSR"},
      {"UndefinedAtTheBest", [](FitResult& r) { r.Best.Undefined = 1; }, "not defined in 1 of 4 replications"},
      {"NoUncertainty", [](FitResult& r) { r.Spread.Problem = "the mean log SSR does not curve upward"; },
       "could not be estimated: the mean log SSR does not curve upward"},
  };
  for (const Case& c : cases) {
    FitResult r = base();
    c.Change(r);
    const std::vector<std::string> warnings = FitWarnings(plan, r);
    ASSERT_EQ(warnings.size(), 1u) << c.Name;
    EXPECT_NE(warnings[0].find(c.Says), std::string::npos) << c.Name << ": " << warnings[0];
  }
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

// The scenario's own 0.84 has defined log SSRs but lies outside the bounds,
// where every point is undefined: it is the fit's "before", never a reason to
// call the search's all-undefined best a fit.
TEST(FitParameters, ADefinedStartOutsideTheBoundsDoesNotMakeAnUndefinedRegionAFit) {
  const RunInputs rare = WithValue(testing_support::ScenarioInputs("data/Base_listeria.dat", 2000), "txtCEMean", 0.84);
  FitPlan plan = SmallPlan(2);
  plan.Parameters = {{"txtCEMean", 0.95, 1.2}};
  plan.MaxEvaluations = 5;
  const FitResult fit = FitParameters(rare, plan);
  ASSERT_TRUE(fit.Problems.empty()) << ProblemsText(fit.Problems);
  ASSERT_TRUE(fit.Start.Mean.has_value()) << "the start itself is defined";
  EXPECT_TRUE(fit.NothingDefined);
  EXPECT_EQ(fit.StopReason, "no evaluation gave a defined log SSR");
  EXPECT_TRUE(fit.HeldOut.Seeds.empty());
}

// The scenario's own values, evaluated before the search, count against the
// budget, also when the optimiser starts elsewhere (a start near a bound).
TEST(FitParameters, NeverEvaluatesMoreThanItsMaximum) {
  const auto [shifted, plan] = StartNearABound(5);
  const FitResult fit = FitParameters(shifted, plan);
  ASSERT_TRUE(fit.Problems.empty()) << ProblemsText(fit.Problems);
  EXPECT_EQ(fit.Evaluations, 5);
  EXPECT_EQ(fit.History.size(), 5u);
  EXPECT_EQ(fit.StopReason, "maximum evaluations reached");
  EXPECT_FALSE(fit.Cancelled);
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
