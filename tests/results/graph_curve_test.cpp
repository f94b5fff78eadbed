#include "results/graph_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/results/results_fixture.h"

namespace torv {
namespace {

using results_testing::EmptyRun;

ModelState WithRetail(const std::vector<double>& values, int32_t nLots = 0) {
  const int32_t n = static_cast<int32_t>(values.size());
  ModelState m;
  m.Arrays = EmptyRun(nLots > 0 ? nLots : n);
  for (int32_t i = 0; i < n; ++i) m.Arrays.RetailLM[i + 1] = values[i];
  m.Arrays.NRetailLots = n;
  return m;
}

TEST(GraphCurve, EachSortedValueSitsAtIMinusAHalfOverN) {
  const ModelState m = WithRetail({1000, 0.1, 10, 1});
  const std::optional<CurvePoints> c = GraphCurve(m, GraphChoice::LMRetail);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->Y, (std::vector<double>{0.125, 0.375, 0.625, 0.875}));
  ASSERT_EQ(c->X.size(), 4u);
  const double expectX[] = {-1, 0, 1, 3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c->X[i], expectX[i], 1e-12);
  EXPECT_EQ(c->XTitle, "log10 Lm Conc (cfu/gm) at Retail");
  EXPECT_EQ(c->YTitle, "Cumulative Probability");
  EXPECT_EQ(m.Arrays.RetailLM[1], 1000) << "the run's array is not reordered";
}

TEST(GraphCurve, ZerosCountButAreNotPlotted) {
  const ModelState m = WithRetail({5, 0, 6, 0, 7, 8, 0, 9, 10, 11});
  const std::optional<CurvePoints> c = GraphCurve(m, GraphChoice::LMRetail);
  ASSERT_TRUE(c.has_value());
  ASSERT_EQ(c->Y.size(), 7u);
  EXPECT_DOUBLE_EQ(c->Y.front(), 0.35);
  EXPECT_DOUBLE_EQ(c->Y.back(), 0.95);
  EXPECT_NEAR(c->X.front(), std::log10(5.0), 1e-12);
}

TEST(GraphCurve, AllZerosGiveNoPointsButTheTitles) {
  const std::optional<CurvePoints> c = GraphCurve(WithRetail({0, 0, 0}), GraphChoice::LMRetail);
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(c->X.empty());
  EXPECT_EQ(c->XTitle, "log10 Lm Conc (cfu/gm) at Retail");
}

TEST(GraphCurve, ThirtyTwoThousandValuesOrMoreLeaveTheChartAsItWas) {
  EXPECT_TRUE(GraphCurve(WithRetail(std::vector<double>(31999, 1.0)), GraphChoice::LMRetail).has_value());
  EXPECT_FALSE(GraphCurve(WithRetail(std::vector<double>(32000, 1.0)), GraphChoice::LMRetail).has_value());
}

TEST(GraphCurve, TheSurfaceCurveTakesEveryLargeLotAndNoOther) {
  ModelState m;
  m.Arrays = EmptyRun(4);
  for (int j = 1; j <= 4; ++j) {
    m.Arrays.Lots[Large].FCSLsspAtEndLot[j] = std::pow(10.0, 4 - j);
    m.Arrays.Lots[Small].FCSLsspAtEndLot[j] = 1e9;
  }
  m.Arrays.NRetailLots = 0;
  const std::optional<CurvePoints> c = GraphCurve(m, GraphChoice::LsppFCS);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->XTitle, "log10 Lspp Conc (cfu/cm^2) on FCS");
  EXPECT_EQ(c->Y, (std::vector<double>{0.125, 0.375, 0.625, 0.875}));
  EXPECT_NEAR(c->X.back(), 3.0, 1e-12);
}

TEST(GraphCurve, NoChoiceLeavesTheChartAndNoLotsGiveAnEmptyCurve) {
  EXPECT_FALSE(GraphCurve(WithRetail({1, 2}), GraphChoice::None).has_value());
  ModelState none;
  none.Arrays = EmptyRun(0);
  const std::optional<CurvePoints> c = GraphCurve(none, GraphChoice::LsppFCS);
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(c->X.empty());
  EXPECT_EQ(c->XTitle, "log10 Lspp Conc (cfu/cm^2) on FCS");
}

}  // namespace
}  // namespace torv
