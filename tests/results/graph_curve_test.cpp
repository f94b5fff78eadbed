/*
 * Checks the cumulative-probability curve made from a run's lot concentrations, its thinning for
 * display, and the marks for calibration targets. Hand-built models go into CumulativeCurve, which
 * sorts and ranks the values and plots their logarithms, or into GraphCurve, which gives that same
 * curve passed through ThinCurve. ThinCurve is also tried alone, on a large run-shaped curve and
 * on one small enough to follow by hand. Lot arrays count from 1, so the models fill entries from
 * index 1 up.
 */
#include "results/graph_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "results/grid_captions.h"
#include "tests/results/results_fixture.h"

namespace torv {
namespace {

using results_testing::EmptyRun;

// Value i of the list goes to lot i + 1. NRetailLots is the length of the list whatever nLots
// says, so the run may have more lots than retail values; a positive nLots must be at least that
// length for the values to fit.
ModelState WithRetail(const std::vector<double>& values, int32_t nLots = 0) {
  const int32_t n = static_cast<int32_t>(values.size());
  ModelState m;
  m.Arrays = EmptyRun(nLots > 0 ? nLots : n);
  for (int32_t i = 0; i < n; ++i) m.Arrays.RetailLM[i + 1] = values[i];
  m.Arrays.NRetailLots = n;
  return m;
}

// The value of rank i among n takes probability (i - 0.5) / n. Here 0.1, 1, 10 and 1000 get 0.125,
// 0.375, 0.625 and 0.875, at logarithms -1, 0, 1 and 3.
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

// Zeros have no logarithm but hold the lowest ranks. With three among ten values, the smallest
// positive one, 5, has rank 4 and sits at 3.5 / 10 = 0.35; the largest has rank 10 and sits at
// 0.95.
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

TEST(CumulativeCurve, HasNoLimitAndGraphCurveIsItThinned) {
  std::vector<double> values(40000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = i % 4 == 0 ? 0.0 : 1.0 + static_cast<double>(i);
  const CurvePoints whole = CumulativeCurve(WithRetail(values), GraphChoice::LMRetail);
  EXPECT_EQ(whole.Values, 40000);
  EXPECT_EQ(whole.Zeros, 10000);
  EXPECT_EQ(whole.X.size(), 30000u);  // the zeros count but are not plotted
  EXPECT_DOUBLE_EQ(whole.Y.front(), 10000.5 / 40000);
  EXPECT_DOUBLE_EQ(whole.Y.back(), 39999.5 / 40000);
  const std::optional<CurvePoints> shown = GraphCurve(WithRetail(values), GraphChoice::LMRetail);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, ThinCurve(whole));
  // A curve that never falls crosses at most 2n - 1 cells of an n by n grid. Two points kept per
  // cell make at most 4n - 2, which is 3998 for n = 1000.
  EXPECT_LE(shown->X.size(), 3998u);
  EXPECT_EQ(shown->Values, 40000);

  const ModelState small = WithRetail({5, 0, 6, 0, 7});
  EXPECT_EQ(CumulativeCurve(small, GraphChoice::LMRetail), *GraphCurve(small, GraphChoice::LMRetail));
  EXPECT_EQ(CumulativeCurve(small, GraphChoice::LMRetail).Values, 5);
  EXPECT_EQ(CumulativeCurve(small, GraphChoice::None), CurvePoints{});
}

// 100,000 retail values shaped as a run's are: a third at zero, a smooth
// body over six decades, 5,000 lots at one value (a vertical step of the
// curve) and a thin upper tail of a few lots each a decade apart.
std::vector<double> RunLikeValues() {
  std::vector<double> values;
  for (int i = 0; i < 33000; ++i) values.push_back(0.0);
  for (int i = 0; i < 61990; ++i) values.push_back(std::pow(10.0, -5.0 + 6.0 * std::sqrt((i + 0.5) / 61990)));
  for (int i = 0; i < 5000; ++i) values.push_back(0.02);
  for (int i = 0; i < 10; ++i) values.push_back(std::pow(10.0, 2.0 + i));
  // Shuffled the same way on every run, so that the curve's own sort is used.
  for (size_t i = values.size() - 1; i > 0; --i) std::swap(values[i], values[(i * 7919) % (i + 1)]);
  return values;
}

TEST(ThinCurve, AHundredThousandValuesKeepTheirShapeInAFewThousandPoints) {
  const CurvePoints whole = CumulativeCurve(WithRetail(RunLikeValues()), GraphChoice::LMRetail);
  ASSERT_EQ(whole.X.size(), 67000u);
  const CurvePoints thin = ThinCurve(whole);
  EXPECT_LE(thin.X.size(), 3998u);
  ASSERT_EQ(thin.X.size(), thin.Y.size());
  EXPECT_EQ(thin.Values, 100000);
  EXPECT_EQ(thin.Zeros, 33000);
  EXPECT_EQ(thin.XTitle, whole.XTitle);
  EXPECT_EQ(thin.YTitle, whole.YTitle);

  // The points kept are points of the curve, in order, the first and the last
  // among them; and whatever lies between two kept points lies within a cell.
  const double cellX = (whole.X.back() - whole.X.front()) / kDisplayCells;
  const double cellY = (whole.Y.back() - whole.Y.front()) / kDisplayCells;
  std::vector<size_t> at;
  // One index moves forward through the whole curve for all the kept points, and i++ steps past
  // each match, so a point out of order or kept twice runs off the end and fails. Y is compared
  // too, because the lots at 0.02 share one X.
  size_t i = 0;
  for (size_t k = 0; k < thin.X.size(); ++k) {
    while (i < whole.X.size() && !(whole.X[i] == thin.X[k] && whole.Y[i] == thin.Y[k])) ++i;
    ASSERT_LT(i, whole.X.size()) << "point " << k << " is not a point of the curve in order";
    at.push_back(i++);
  }
  EXPECT_EQ(at.front(), 0u);
  EXPECT_EQ(at.back(), whole.X.size() - 1);
  for (size_t k = 1; k < at.size(); ++k) {
    // Neighbours in the full curve may lie far apart, as the tail lots do; the cell limit holds
    // only where points were dropped in between.
    if (at[k] == at[k - 1] + 1) continue;
    EXPECT_LE(whole.X[at[k]] - whole.X[at[k - 1]], cellX) << "points " << at[k - 1] << " to " << at[k];
    EXPECT_LE(whole.Y[at[k]] - whole.Y[at[k - 1]], cellY) << "points " << at[k - 1] << " to " << at[k];
  }

  // The step at 0.02 keeps its height to within its cells; each tail lot stays.
  const double step = Log10(0.02);
  // std::find compares doubles exactly, so step must equal the stored X bit for bit. base() points
  // one past the element found, hence the - 1. With no match, first is the size and last is -1,
  // and ASSERT_LT stops the test before either is used as an index.
  const auto first = std::find(thin.X.begin(), thin.X.end(), step) - thin.X.begin();
  const auto last = std::find(thin.X.rbegin(), thin.X.rend(), step).base() - thin.X.begin() - 1;
  ASSERT_LT(first, last);
  // 5000 lots at one value take 5000 neighbouring ranks, which is 4999 steps of 1 / 100000.
  // Thinning can take up to a cell's height off each end of the step, so two cells are allowed.
  EXPECT_NEAR(thin.Y[last] - thin.Y[first], 4999.0 / 100000, 2 * cellY);
  for (size_t t = whole.X.size() - 10; t < whole.X.size(); ++t)
    EXPECT_NE(std::find(thin.Y.begin(), thin.Y.end(), whole.Y[t]), thin.Y.end()) << "tail point " << t;

  EXPECT_EQ(ThinCurve(thin), thin) << "a thinned curve thins to itself";
}

TEST(ThinCurve, SmallCurvesAndCoarseGrids) {
  CurvePoints c;
  c.X = {0, 0.1, 0.2, 0.9, 1.0, 1.0, 2.0, 3.0};
  c.Y = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  c.Values = 8;
  const struct {
    int32_t Cells;
    std::vector<double> X;
  } cases[] = {
      {1000, c.X},                        // few enough points to keep all
      {1, {0, 3.0}},                      // one cell: the first and the last
      {2, {0, 0.9, 1.0, 1.0, 2.0, 3.0}},  // cells split at x 1.5, y 0.45
  };
  for (const auto& k : cases) {
    const CurvePoints thin = ThinCurve(c, k.Cells);
    EXPECT_EQ(thin.X, k.X) << k.Cells << " cells";
    EXPECT_EQ(thin.Values, 8);
  }
}

TEST(CalibrationTargetMarks, TheTargetsSitAtTheirPercentiles) {
  ResultGrids grids = StartUpGrids();  // deli-meat targets
  std::vector<ChartMark> marks = CalibrationTargetMarks(grids.flxCalibration);
  ASSERT_EQ(marks.size(), 8u);
  EXPECT_NEAR(marks.front().X, std::log10(7.4e-6), 1e-12);
  EXPECT_DOUBLE_EQ(marks.front().Y, 0.8);
  EXPECT_NEAR(marks.back().X, std::log10(1.4e5), 1e-12);
  EXPECT_DOUBLE_EQ(marks.back().Y, 0.9999);
  // A target typed over with 0 or with no number has no point.
  grids.flxCalibration.SetText(2, 1, "0");
  grids.flxCalibration.SetText(3, 1, "");
  grids.flxCalibration.SetText(9, 1, "5");  // "max" has no target
  // Two cleared rows take eight marks to six, and the number in row 9 adds none. Row 4 has moved
  // up to be marks[1].
  marks = CalibrationTargetMarks(grids.flxCalibration);
  ASSERT_EQ(marks.size(), 6u);
  EXPECT_DOUBLE_EQ(marks[1].Y, 0.95);
}

// The Large lots hold 1000, 100, 10 and 1, so the last X is 3; a Small lot let in would bring 9.
// NRetailLots is 0 to show that this curve takes its count from the lots, not from the retail
// sample.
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

// nullopt means no curve at all, which differs from a chosen curve without points: that one has a
// value and its titles.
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
