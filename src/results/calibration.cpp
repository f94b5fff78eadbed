/*
 * Picks nine percentiles out of the retail lots and out of the Large plant's post-processed lots,
 * and condenses the retail ones into a sum of squared log10 differences from eight target values.
 * Targets travel as text: selecting a product writes them into the grid, TargetsOnScreen reads
 * them back, and the comparison parses those texts. Samples and grid rows count from 1, with index
 * 0 as filler. A log SSR that cannot be computed comes back as no value with the reason in words.
 */
#include "results/calibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/random_source.h"
#include "engine/sorting.h"
#include "results/scientific_format.h"
#include "support/number_text.h"

namespace torv {
namespace {

constexpr int kFDAColumn = 1;

// Indexed by row, with a filler at 0. Row 9, the maximum, has no entry, so code must test for that
// row before indexing.
constexpr std::array<double, kTargetRows + 1> kFraction{0, 0.8, 0.85, 0.9, 0.95, 0.99, 0.995, 0.999, 0.9999};
constexpr std::array<std::string_view, kPercentileRows + 1> kRowLabel{"",     "80th",   "85th",   "90th",    "95th",
                                                                      "99th", "99.5th", "99.9th", "99.99th", "max"};
constexpr std::array<std::string_view, kTargetRows + 1> kDeliMeatTargets{
    "", "7.4E-06", "3.7E-05", "2.7E-04", "5.5E-03", "1.5E+00", "1.1E+01", "7.9E+02", "1.4E+05"};
constexpr std::array<std::string_view, kTargetRows + 1> kFrankfurterTargets{
    "", "1.1E-05", "7.9E-05", "9.3E-04", "3.6E-02", "3.4E+00", "4.2E+02", "7.4E+04", "4.1E+07"};

void SetTargets(TextGrid& grid, const std::array<std::string_view, kTargetRows + 1>& targets) {
  for (int r = 1; r <= kTargetRows; ++r) grid.SetText(r, kFDAColumn, std::string(targets[r]));
}

// The percentile of each row 1..9 from a 1-based working copy of
// values[1..n]; none where the row has no position. Only nine positions are
// read, so they are selected rather than sorted.
PercentileColumn Percentiles(const double* values, int32_t n) {
  // The extra slot keeps the copy 1-based, and a count of zero or less still leaves that one slot.
  // Selection may reorder this copy, so the caller's lots keep their order.
  std::vector<double> work(static_cast<size_t>(n > 0 ? n : 0) + 1, 0.0);
  if (n > 0) std::copy(values + 1, values + n + 1, work.begin() + 1);
  std::array<int32_t, kPercentileRows> positions{};
  for (int r = 1; r <= kPercentileRows; ++r) positions[r - 1] = PercentilePosition(n, r);
  SelectSorted(n, work.data(), positions);
  PercentileColumn out{};
  // A row without a position stays empty rather than 0, so that a missing percentile can later be
  // told from a percentile of zero.
  for (int r = 1; r <= kPercentileRows; ++r)
    if (const int32_t position = positions[r - 1]; position != 0) out[r] = work[position];
  return out;
}

// "80th", "80th and 85th", "80th to 95th" or "80th, 90th and 99th".
std::string RowList(const std::vector<int>& rows) {
  const size_t n = rows.size();
  bool contiguous = true;
  for (size_t i = 1; i < n; ++i) contiguous = contiguous && rows[i] == rows[i - 1] + 1;
  if (n >= 3 && contiguous) return std::string(kRowLabel[rows.front()]) + " to " + std::string(kRowLabel[rows.back()]);
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += i + 1 == n ? " and " : ", ";
    out += kRowLabel[rows[i]];
  }
  return out;
}

std::string RowsAre(std::string_view name, const std::vector<int>& rows, const char* what) {
  return std::string(name) + " " + RowList(rows) + (rows.size() == 1 ? " is " : " are ") + what;
}

// A cell of the calibration as the log SSR reads it: empty, a number that is
// not finite, or the number it shows.
struct ShownCell {
  bool Empty = false;
  bool NotFinite = false;
  double Value = 0;
};

ShownCell ShownTarget(const std::string& text) {
  return {text.empty(), IsNonFiniteText(text), text.empty() ? 0.0 : ParseLenientNumber(text)};
}

ShownCell ShownPercentile(const std::optional<double>& value) {
  if (!value) return {true, false, 0};
  if (!std::isfinite(*value)) return {false, true, 0};
  return {false, false, AsDisplayed(*value)};
}

// Why the rows of one column give no logarithm ("Retail 80th to 95th are 0"),
// or empty when every row has one. A number that is not finite is told apart
// from one that is not above 0.
std::string ColumnWithoutLogarithm(const std::array<ShownCell, kTargetRows + 1>& cells, std::string_view name) {
  std::vector<int> rows, notFinite;
  bool allEmpty = true, allZero = true;
  for (int r = 1; r <= kTargetRows; ++r) {
    const ShownCell& cell = cells[r];
    // Tested first, so that inf or nan lands in its own list and not among the rows that are not
    // above 0.
    if (cell.NotFinite) {
      notFinite.push_back(r);
      continue;
    }
    if (cell.Value > 0 && std::isfinite(cell.Value)) continue;
    rows.push_back(r);
    allEmpty = allEmpty && cell.Empty;
    allZero = allZero && cell.Value == 0;
  }
  std::string why;
  // Empty cells carry the value 0, so a wholly empty column sets both flags and allEmpty has to be
  // asked first. Empty cells mixed with zeros read "0"; one negative value turns the wording into
  // "not above 0".
  if (!rows.empty()) why = RowsAre(name, rows, allEmpty ? "empty" : allZero ? "0" : "not above 0");
  if (!notFinite.empty()) why += (why.empty() ? "" : "; ") + RowsAre(name, notFinite, "not finite (inf or nan)");
  return why;
}

std::string TooFewRetailLots(int32_t n) {
  if (n <= 0) return "not defined: no lot reached retail (2 are needed)";
  return "not defined: only " + std::to_string(n) + " lot reached retail (2 are needed)";
}

}  // namespace

void SetDeliMeatTargets(TextGrid& flxCalibration) { SetTargets(flxCalibration, kDeliMeatTargets); }
void SetFrankfurterTargets(TextGrid& flxCalibration) { SetTargets(flxCalibration, kFrankfurterTargets); }

void SelectCalibrationProduct(ResultGrids& grids, CalibrationProduct product) {
  if (product == CalibrationProduct::Frankfurters) SetFrankfurterTargets(grids.flxCalibration);
  else SetDeliMeatTargets(grids.flxCalibration);
  grids.lblLogSSR.clear();
}

double PercentileFraction(int row) { return row >= 1 && row <= kTargetRows ? kFraction[row] : 1.0; }

int32_t PercentilePosition(int32_t n, int row) {
  // The row must be 1 to 9, as it indexes kFraction directly. With n = 100, rows 6, 7 and 8 give
  // 99.5, 99.9 and 99.99, which all floor to 99, and row 9 gives 100. With n = 1 the first eight
  // rows floor to 0 and have no position, while row 9 still gives 1.
  const double position = row == kPercentileRows ? n : std::floor(static_cast<double>(n) * kFraction[row]);
  return position >= 1 && position <= n ? static_cast<int32_t>(position) : 0;
}

TargetTexts TargetsOnScreen(const TextGrid& flxCalibration) {
  TargetTexts targets;
  for (int r = 1; r <= kTargetRows; ++r) targets[r] = flxCalibration.Text(r, kFDAColumn);
  return targets;
}

LogSSRFigure LogSSRAgainst(const TargetTexts& targets, const PercentileColumn& retail, int32_t nRetail) {
  if (nRetail < 2) return {std::nullopt, TooFewRetailLots(nRetail)};
  std::array<ShownCell, kTargetRows + 1> fda{}, shown{};
  for (int r = 1; r <= kTargetRows; ++r) {
    fda[r] = ShownTarget(targets[r]);
    shown[r] = ShownPercentile(retail[r]);
  }
  // Both columns are checked in full before any logarithm is taken, so one message can carry the
  // reasons of both, joined by a semicolon.
  std::string why = ColumnWithoutLogarithm(fda, "FDA");
  const std::string retailWhy = ColumnWithoutLogarithm(shown, "Retail");
  if (!retailWhy.empty()) why += (why.empty() ? "" : "; ") + retailWhy;
  if (!why.empty()) return {std::nullopt, "not defined: " + why};
  double sum = 0;
  for (int r = 1; r <= kTargetRows; ++r) {
    // Both values are finite and above 0 by now. A target of 7.4E-06 against a retail value of
    // 7.4E-05 is one decade apart and adds 1; the same gap in all eight rows gives 8.
    const double d = Log10(fda[r].Value) - Log10(shown[r].Value);
    sum += d * d;
  }
  return {sum, {}};
}

void Calibrate(const RunArrays& a, const TargetTexts& targets, RunResult& result) {
  // Has to come before the log SSR, which is computed from result.Retail.
  result.Retail = Percentiles(a.RetailLM.data(), a.NRetailLots);
  result.LogSSR = LogSSRAgainst(targets, result.Retail, a.NRetailLots);
  result.PPLarge = Percentiles(a.Lots[Large].LMPP.data(), a.NLots);
}

}  // namespace torv
