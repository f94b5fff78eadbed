/*
 * Checks the scientific number format, the percentile positions and the log SSR of the calibration
 * grid, first as plain functions over tables of cases, then end to end. The end-to-end tests fill
 * a RunArrays by hand, with no simulation, and pass it to ShowCalibration, which reads the targets
 * from a grid, calibrates and renders into that same grid. The targets must therefore be on the
 * grid before the call, from StartUpGrids or SelectCalibrationProduct. In flxCalibration, rows 1
 * to 8 are percentiles and row 9 is the maximum; column 1 holds the targets, column 2 Retail and
 * column 3 PP Large.
 */
#include "results/calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "results/grid_captions.h"
#include "results/render_grids.h"
#include "results/scientific_format.h"
#include "tests/results/results_fixture.h"

namespace torv {
namespace {

using results_testing::EmptyRun;

struct ScientificCase {
  double value;
  const char* text;
};

class Scientific : public testing::TestWithParam<ScientificCase> {};

TEST_P(Scientific, OneDigitTwoDecimalsAndASignedExponentOfTwoDigitsOrMore) {
  EXPECT_EQ(FormatScientific(GetParam().value), GetParam().text);
}

// Rounding can carry into the exponent: 9.999 to two decimals is 10.00, which has to come out as
// 1.00E+01. The exponent is padded to two digits but grows to three when needed, as in 1.00E-100.
INSTANTIATE_TEST_SUITE_P(Cases, Scientific,
                         testing::Values(ScientificCase{0.00027, "2.70E-04"}, ScientificCase{0, "0.00E+00"},
                                         ScientificCase{12.5, "1.25E+01"}, ScientificCase{7.4e-6, "7.40E-06"},
                                         ScientificCase{1.0, "1.00E+00"}, ScientificCase{123456, "1.23E+05"},
                                         ScientificCase{9.999, "1.00E+01"}, ScientificCase{1e-100, "1.00E-100"},
                                         ScientificCase{2.5e120, "2.50E+120"}, ScientificCase{-3.5, "-3.50E+00"}));

struct DisplayedCase {
  double value;
  double shown;
};

class Displayed : public testing::TestWithParam<DisplayedCase> {};

// What the log SSR reads of a percentile: three significant digits.
TEST_P(Displayed, IsTheNumberTheTextSpells) {
  // The comparison is exact, so the result has to be the very double that the short literal gives,
  // not one close to it. Formatting that double again must also return the same text.
  EXPECT_EQ(AsDisplayed(GetParam().value), GetParam().shown);
  EXPECT_EQ(FormatScientific(AsDisplayed(GetParam().value)), FormatScientific(GetParam().value));
}

// 123456 shows as 1.23E+05 and so reads back as 123000; 9.999 reads back as 10.
INSTANTIATE_TEST_SUITE_P(Cases, Displayed,
                         testing::Values(DisplayedCase{2.70449e-4, 2.70e-4}, DisplayedCase{7.4e-6 * 1.0004, 7.4e-6},
                                         DisplayedCase{9.999, 10.0}, DisplayedCase{0, 0}, DisplayedCase{123456, 123000},
                                         DisplayedCase{-3.456, -3.46}));

TEST(Scientific, KeepsThePointWhateverTheLocale) {
  results_testing::CommaLocale comma;
  EXPECT_EQ(FormatScientific(1234.5), "1.23E+03");
}

struct PositionCase {
  int32_t n;
  // Index 0 belongs to row 1, hence the r - 1 in the test.
  std::array<int32_t, 9> positions;  // rows 1..9
};

class Percentiles : public testing::TestWithParam<PositionCase> {};

TEST_P(Percentiles, PositionIsTheFloorOfNTimesTheShareAndMaxIsN) {
  const PositionCase& c = GetParam();
  for (int r = 1; r <= kPercentileRows; ++r) EXPECT_EQ(PercentilePosition(c.n, r), c.positions[r - 1]) << "row " << r;
}

// With 20 lots the 99th percentile is at 19.8, which floors to 19, so rows 4 to 8 share one
// position. With one lot, rows 1 to 8 floor to 0, which is not a lot, as lots count from 1.
INSTANTIATE_TEST_SUITE_P(Cases, Percentiles,
                         testing::Values(PositionCase{20, {16, 17, 18, 19, 19, 19, 19, 19, 20}},
                                         PositionCase{1000, {800, 850, 900, 950, 990, 995, 999, 999, 1000}},
                                         PositionCase{100, {80, 85, 90, 95, 99, 99, 99, 99, 100}},
                                         PositionCase{10000, {8000, 8500, 9000, 9500, 9900, 9950, 9990, 9999, 10000}},
                                         PositionCase{2, {1, 1, 1, 1, 1, 1, 1, 1, 2}},
                                         PositionCase{1, {0, 0, 0, 0, 0, 0, 0, 0, 1}},  // no position below the maximum
                                         PositionCase{0, {0, 0, 0, 0, 0, 0, 0, 0, 0}}));

// The texts of rows 1 to 9, so element 0 of the result is row 1.
std::vector<std::string> Column(const TextGrid& g, int column) {
  std::vector<std::string> out;
  for (int r = 1; r <= 9; ++r) out.push_back(g.Text(r, column));
  return out;
}

TEST(CalibrationTargets, ChoosingAProductWritesItsTargetsAndBlanksTheLogSSROnly) {
  ResultGrids g = StartUpGrids();
  EXPECT_EQ(Column(g.flxCalibration, 1), (std::vector<std::string>{"7.4E-06", "3.7E-05", "2.7E-04", "5.5E-03",
                                                                   "1.5E+00", "1.1E+01", "7.9E+02", "1.4E+05", ""}));
  g.flxCalibration.SetText(1, 2, "1.00E-03");
  g.flxCalibration.SetText(9, 3, "5.00E+00");
  g.lblLogSSR = "1.23E+01";
  SelectCalibrationProduct(g, CalibrationProduct::Frankfurters);
  EXPECT_EQ(Column(g.flxCalibration, 1), (std::vector<std::string>{"1.1E-05", "7.9E-05", "9.3E-04", "3.6E-02",
                                                                   "3.4E+00", "4.2E+02", "7.4E+04", "4.1E+07", ""}));
  EXPECT_EQ(g.lblLogSSR, "");
  EXPECT_EQ(g.flxCalibration.Text(1, 2), "1.00E-03") << "the last run's Retail column stays";
  EXPECT_EQ(g.flxCalibration.Text(9, 3), "5.00E+00");
  EXPECT_EQ(g.flxCalibration.Text(1, 0), "80th") << "captions stay";
  // Going back to the first product must restore the targets that the start-up grid showed.
  SelectCalibrationProduct(g, CalibrationProduct::DeliMeats);
  EXPECT_EQ(g.flxCalibration.Text(1, 1), "7.4E-06");
  EXPECT_EQ(g.flxCalibration.Text(8, 1), "1.4E+05");
}

// A sorted sample of n values whose percentile rows 1..8 pick exactly the
// given values and whose maximum is `max`, handed over in reverse order.
RunArrays RetailWithPercentiles(int32_t n, const std::array<double, 9>& atRow, double max) {
  // Lots count from 1, so element 0 of the sorted values is unused, as is atRow[0]. The values in
  // atRow must ascend and max must not be below them, or the sample is not sorted and the rows
  // pick other values.
  RunArrays a = EmptyRun(n);
  std::vector<double> sorted(n + 1);
  int row = 1;
  // Each value fills the positions after the previous row's up to its own: for n = 10000, atRow[1]
  // fills 1 to 8000 and atRow[2] fills 8001 to 8500. Rows that share a position are skipped
  // together: for n = 1000, rows 7 and 8 are both at 999, so atRow[8] is not placed. A test that
  // needs all eight values needs a large enough n.
  for (int32_t i = 1; i <= n; ++i) {
    while (row <= 8 && i > PercentilePosition(n, row)) ++row;
    sorted[i] = row <= 8 ? atRow[row] : max;
  }
  // Reversed, the sample gives the right percentiles only if the calibration sorts it.
  for (int32_t i = 1; i <= n; ++i) a.RetailLM[i] = sorted[n + 1 - i];
  a.NRetailLots = n;
  for (int32_t j = 1; j <= n; ++j) a.Lots[Large].LMPP[j] = j;  // PP Large: position k holds k
  return a;
}

// The calibration of a run against the targets on screen, shown as a run
// shows it.
RunResult ShowCalibration(const RunArrays& a, ResultGrids& g) {
  RunResult result;
  // The targets come from the grid's cells, so the product selected last, or an empty column,
  // decides what the log SSR is measured against.
  Calibrate(a, TargetsOnScreen(g.flxCalibration), result);
  RenderGrids(result, g);
  return result;
}

// The start-up targets as numbers, with an unused 0 in front so that the index equals the grid
// row.
constexpr std::array<double, 9> kDeliTargets{0, 7.4e-6, 3.7e-5, 2.7e-4, 5.5e-3, 1.5, 11, 790, 1.4e5};

TEST(ShowCalibration, RetailValuesThatShowAsTheTargetsGiveALogSSROfZero) {
  // Off the targets by 0.04%: the texts round to the targets, and the log
  // SSR works on the texts.
  std::array<double, 9> nearly = kDeliTargets;
  // Taken from the unrounded values, the log SSR would be about 8 * (log10 1.0004)^2 = 2.4E-07,
  // not zero.
  for (double& v : nearly) v *= 1.0004;
  RunArrays a = RetailWithPercentiles(10000, nearly, 2e6);
  const std::vector<double> before = a.RetailLM;
  ResultGrids g = StartUpGrids();
  ShowCalibration(a, g);
  EXPECT_EQ(Column(g.flxCalibration, 2),
            (std::vector<std::string>{"7.40E-06", "3.70E-05", "2.70E-04", "5.50E-03", "1.50E+00", "1.10E+01",
                                      "7.90E+02", "1.40E+05", "2.00E+06"}));
  EXPECT_EQ(g.lblLogSSR, "0.00E+00");
  EXPECT_EQ(a.RetailLM, before) << "only a copy is sorted";
  // Position 9999 rounds to 1.00E+04 and so looks the same as the maximum's 10000.
  EXPECT_EQ(Column(g.flxCalibration, 3),
            (std::vector<std::string>{"8.00E+03", "8.50E+03", "9.00E+03", "9.50E+03", "9.90E+03", "9.95E+03",
                                      "9.99E+03", "1.00E+04", "1.00E+04"}));
}

TEST(ShowCalibration, LogSSRSumsTheSquaredLog10DifferencesAgainstTheTargetsOnScreen) {
  std::array<double, 9> tenfold = kDeliTargets;
  // Ten times the target is a difference of 1 in log10, and its square is 1, so the eight rows add
  // up to 8. The maximum has no target and adds nothing.
  for (double& v : tenfold) v *= 10;
  const RunArrays a = RetailWithPercentiles(10000, tenfold, 1e7);
  ResultGrids g = StartUpGrids();
  ShowCalibration(a, g);
  EXPECT_EQ(g.lblLogSSR, "8.00E+00");  // eight rows, each one decade off

  SelectCalibrationProduct(g, CalibrationProduct::Frankfurters);
  ShowCalibration(a, g);
  double expected = 0;
  const double frank[] = {1.1e-5, 7.9e-5, 9.3e-4, 3.6e-2, 3.4, 420, 7.4e4, 4.1e7};
  // frank starts at row 1 but tenfold has the unused element in front, hence r + 1. The tenfold
  // values need no more than three digits, so the expected sum can use them without rounding.
  for (int r = 0; r < 8; ++r) expected += std::pow(std::log10(frank[r]) - std::log10(tenfold[r + 1]), 2);
  EXPECT_EQ(g.lblLogSSR, FormatScientific(expected));
  EXPECT_EQ(g.flxCalibration.Text(1, 1), "1.1E-05") << "a run does not rewrite the targets";
}

// The cells show three digits; the run keeps what it computed, and a second
// run replaces the figures of the first.
TEST(ShowCalibration, KeepsEachPercentileAndTheLogSSRAsComputed) {
  std::array<double, 9> tenfold = kDeliTargets;
  // The extra 0.0004 lies beyond the three digits shown, so a figure read back from its cell would
  // differ from the computed one and fail the exact comparisons.
  for (double& v : tenfold) v *= 10.0004;
  const RunArrays a = RetailWithPercentiles(10000, tenfold, 1.23456789e7);
  ResultGrids g = StartUpGrids();
  const RunResult result = ShowCalibration(a, g);
  for (int r = 1; r <= 8; ++r) {
    EXPECT_EQ(result.Retail[r], tenfold[r]) << "row " << r;
    EXPECT_EQ(result.PPLarge[r], PercentilePosition(10000, r)) << "row " << r;
    EXPECT_EQ(g.FigureAt("flxCalibration", r, 2), tenfold[r]) << "row " << r;
    EXPECT_EQ(g.flxCalibration.Text(r, 2), FormatScientific(tenfold[r]));
    EXPECT_EQ(g.FigureAt("flxCalibration", r, 3), PercentilePosition(10000, r)) << "PP Large, row " << r;
  }
  EXPECT_EQ(g.FigureAt("flxCalibration", 9, 2), 1.23456789e7);
  EXPECT_EQ(g.FigureAt("flxCalibration", 1, 1), std::nullopt) << "the targets are not the run's";
  const std::optional<double> logSSR = g.FigureAt("lblLogSSR", 0, 0);
  ASSERT_TRUE(logSSR);
  EXPECT_EQ(result.LogSSR.Value, logSSR);
  EXPECT_EQ(result.LogSSR.Undefined, "");
  EXPECT_EQ(FormatScientific(*logSSR), g.lblLogSSR);
  // From the unrounded percentiles the sum would be about 8.0003, far outside this tolerance.
  EXPECT_NEAR(*logSSR, 8.0, 1e-12) << "from the texts on screen, each one decade off";

  ShowCalibration(a, g);
  // Nine Retail figures, nine for PP Large and the log SSR; if the second run added to the first
  // there would be 38.
  EXPECT_EQ(g.Figures.size(), size_t{9 + 9 + 1});
}

TEST(ShowCalibration, AZeroPercentileLeavesTheLogSSRUndefinedAndSaysWhich) {
  RunArrays a = EmptyRun(1000);
  // Position 800 is zero too, while the 90th at position 900 is 0.9. A zero has no logarithm, so a
  // single such row is enough to leave the sum undefined.
  for (int i = 1; i <= 1000; ++i) a.RetailLM[i] = i <= 870 ? 0.0 : 1e-3 * i;  // 85th is position 850: zero
  a.NRetailLots = 1000;
  for (int j = 1; j <= 1000; ++j) a.Lots[Large].LMPP[j] = 2.0;
  ResultGrids g = StartUpGrids();
  ShowCalibration(a, g);
  EXPECT_EQ(g.lblLogSSR, "not defined: Retail 80th and 85th are 0");
  EXPECT_EQ(g.flxCalibration.Text(1, 2), "0.00E+00") << "the percentile itself is shown";
  EXPECT_EQ(g.flxCalibration.Text(3, 2), "9.00E-01");
  EXPECT_EQ(g.flxCalibration.Text(9, 2), "1.00E+00");
  EXPECT_EQ(g.flxCalibration.Text(5, 3), "2.00E+00") << "PP Large still filled";
}

TEST(ShowCalibration, ThreeOrMoreZeroRowsAreNamedAsARange) {
  RunArrays a = EmptyRun(1000);
  // Positions 800, 850, 900 and 950 are zero and the 99th at 990 is 1. Two rows are joined by
  // "and", a longer series by "to".
  for (int i = 1; i <= 1000; ++i) a.RetailLM[i] = i <= 960 ? 0.0 : 1.0;
  a.NRetailLots = 1000;
  ResultGrids g = StartUpGrids();
  ShowCalibration(a, g);
  EXPECT_EQ(g.lblLogSSR, "not defined: Retail 80th to 95th are 0");
}

// Percentiles shown as "inf" or "nan" read as 0 but are not 0: the label
// tells them apart from zeros.
TEST(ShowCalibration, PercentilesThatAreNotFiniteAreNamedSo) {
  std::array<double, 9> values = kDeliTargets;
  values[1] = 0;
  // Rows 6 to 8 are the 99.5th, 99.9th and 99.99th. With the zero first and the infinities last
  // the values still ascend, as RetailWithPercentiles needs.
  values[6] = values[7] = values[8] = std::numeric_limits<double>::infinity();
  RunArrays a = RetailWithPercentiles(10000, values, std::numeric_limits<double>::infinity());
  ResultGrids g = StartUpGrids();
  ShowCalibration(a, g);
  EXPECT_EQ(g.flxCalibration.Text(7, 2), "inf");
  EXPECT_EQ(g.lblLogSSR, "not defined: Retail 80th is 0; Retail 99.5th to 99.99th are not finite (inf or nan)");
}

TEST(ShowCalibration, EmptyTargetsLeaveTheLogSSRUndefined) {
  RunArrays a = RetailWithPercentiles(1000, kDeliTargets, 1e6);
  // The label names only rows 1 to 8, since the maximum has no target to miss.
  ResultGrids g;  // no product chosen: the FDA column is empty
  ShowCalibration(a, g);
  EXPECT_EQ(g.lblLogSSR, "not defined: FDA 80th to 99.99th are empty");
}

struct TooFewCase {
  int32_t nRetail;
  const char* label;
  const char* maxCell;
};

class TooFewRetailLots : public testing::TestWithParam<TooFewCase> {};

TEST_P(TooFewRetailLots, PercentilesWithoutAPositionStayEmptyAndTheLabelSaysWhy) {
  const TooFewCase& c = GetParam();
  RunArrays a = EmptyRun(200);
  // This value stays in the array in the case of no retail lots, where the maximum's cell must
  // still be empty: NRetailLots decides what counts, not the array's contents.
  a.RetailLM[1] = 0.25;
  a.NRetailLots = c.nRetail;
  for (int j = 1; j <= 200; ++j) a.Lots[Large].LMPP[j] = 3.0;
  ResultGrids g = StartUpGrids();
  // Old texts in the cells show that a run blanks a percentile it cannot give, rather than leaving
  // the previous one.
  for (int r = 1; r <= 9; ++r) g.flxCalibration.SetText(r, 2, "old");
  const RunResult result = ShowCalibration(a, g);
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(g.flxCalibration.Text(r, 2), "") << "row " << r;
  EXPECT_EQ(g.flxCalibration.Text(9, 2), c.maxCell);
  EXPECT_EQ(g.lblLogSSR, c.label);
  EXPECT_EQ(result.LogSSR, (LogSSRFigure{std::nullopt, c.label}));
  EXPECT_EQ(result.Retail[1], std::nullopt);
  EXPECT_EQ(g.FigureAt("lblLogSSR", 0, 0), std::nullopt);
  EXPECT_EQ(g.FigureAt("flxCalibration", 1, 2), std::nullopt) << "no figure behind an empty cell";
  EXPECT_EQ(g.flxCalibration.Text(1, 3), "3.00E+00") << "PP Large still filled";
}

// One lot has a maximum, at position 1, but its eight percentiles floor to position 0; two lots
// are the fewest that give each row a position.
INSTANTIATE_TEST_SUITE_P(Cases, TooFewRetailLots,
                         testing::Values(TooFewCase{1, "not defined: only 1 lot reached retail (2 are needed)",
                                                    "2.50E-01"},
                                         TooFewCase{0, "not defined: no lot reached retail (2 are needed)", ""}));

}  // namespace
}  // namespace torv
