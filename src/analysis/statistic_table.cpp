/*
 * Builds one ordered list of statistics, each a key with a name made from the start-up grids'
 * captions, and reads the value for a key from a typed RunResult. Keys, names and values all
 * derive from that list, so one index means the same statistic in each of them. Reordering the
 * calls in Statistics therefore shifts the indexes that callers use to pick rows of values.
 * Calibration targets take a separate path: they are parsed from grid text by CellNumber.
 */
#include "analysis/statistic_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "engine/parameter_set.h"
#include "results/calibration.h"
#include "results/grid_captions.h"

namespace torv::analysis {
namespace {

struct Statistic {
  std::string Name;
  StatisticKey Key;
};

// What each row of the Output Stats page counts, from kProducedRow down.
constexpr Measure kOutputRows[] = {Measure::Produced,  Measure::Selected, Measure::ToRetail, Measure::Tested,
                                   Measure::ByRoutine, Measure::ByFCS,    Measure::Failed,   Measure::Q90,
                                   Measure::Q95,       Measure::Q99,      Measure::FCSTests, Measure::FCSTestsFailed};
// A row added to the range without a measure stops the build here.
static_assert(std::size(kOutputRows) == kFCSFailedRow - kProducedRow + 1);

// The row must lie within kProducedRow .. kFCSFailedRow; kProducedRow maps to entry 0.
Measure OutputRowMeasure(int row) { return kOutputRows[row - kProducedRow]; }

// Strips leading spaces only. The view points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// Row 0 holds the column captions, so percentiles start at row 1, and the key keeps that grid row
// for StatisticValue to index with.
void AddPercentiles(const TextGrid& grid, int col, Measure what, std::vector<Statistic>& out) {
  for (int r = 1; r <= kPercentileRows; ++r) out.push_back({grid.Text(0, col) + " " + grid.Text(r, 0), {what, r}});
}

// The run counts by plant size, then the retail sample's count and quantiles.
// An indented label ("    by Routine") is named with the row it details.
void AddOutputStats(const TextGrid& grid, std::vector<Statistic>& out) {
  std::string parent;
  for (int r = kProducedRow; r <= kFCSFailedRow; ++r) {
    const std::string& label = grid.Text(r, 0);
    const bool detail = !label.empty() && label.front() == ' ';
    const std::string name = detail ? parent + " " + std::string(Trimmed(label)) : label;
    // Only rows without an indent become the parent, so several details in succession all take the
    // same prefix.
    if (!detail) parent = label;
    // A quantile has one value for the run rather than one per plant size, so its key leaves Row
    // at 0.
    if (r >= kQ90Row && r <= kQ99Row) {
      out.push_back({name, {OutputRowMeasure(r)}});
      continue;
    }
    // The size serves twice: as the column of the caption and as the key's Row, which later
    // indexes the counts by size.
    for (int size = Large; size <= VerySmall; ++size)
      out.push_back({name + " (" + grid.Text(0, size) + ")", {OutputRowMeasure(r), size}});
    // This cell has a measure of its own because its number comes from RetailLots, not from the
    // counts by size.
    if (r == kToRetailRow) out.push_back({name + " (" + grid.Text(0, kSelectedColumn) + ")", {Measure::RetailLots}});
  }
}

// Adds nine cells, row by row. Row and Col count from 1, and StatisticValue indexes the result's
// table with the same numbers.
void AddContingency(const TextGrid& grid, Measure what, const std::string& which, std::vector<Statistic>& out) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) out.push_back({which + " " + grid.Text(r, 0) + " / " + grid.Text(0, c), {what, r, c}});
}

// The names come from the grids' captions, so they read as the window does.
const std::vector<Statistic>& Statistics() {
  // A local static is initialised once, even when several threads arrive together, so references
  // to the list stay valid afterwards.
  static const std::vector<Statistic> statistics = [] {
    const ResultGrids captions = StartUpGrids();
    std::vector<Statistic> out;
    AddPercentiles(captions.flxCalibration, kRetailColumn, Measure::Retail, out);
    AddPercentiles(captions.flxCalibration, kPPLargeColumn, Measure::PPLarge, out);
    out.push_back({"Log SSR", kLogSSRStatistic});
    AddOutputStats(captions.flxOutputStats, out);
    AddContingency(captions.flxContingency, Measure::Simultaneous, "Simultaneous", out);
    AddContingency(captions.flxContingencyLag, Measure::Lagged, "Lagged", out);
    return out;
  }();
  return statistics;
}

// Makes NaN and infinity count as undefined, so that one such run does not spoil a mean.
std::optional<double> Finite(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? value : std::nullopt;
}

double Count(const SizeCounts& bySize, int size) { return bySize.at(static_cast<size_t>(size)); }

}  // namespace

// "  42" gives 42 but "42 " gives none, because the parse must end where the text ends. from_chars
// ignores the locale and also accepts "inf" and "nan", which the finiteness test then turns away.
std::optional<double> CellNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

const std::vector<StatisticKey>& StatisticKeys() {
  static const std::vector<StatisticKey> keys = [] {
    std::vector<StatisticKey> out;
    for (const Statistic& statistic : Statistics()) out.push_back(statistic.Key);
    return out;
  }();
  return keys;
}

const std::vector<std::string>& StatisticNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Statistic& statistic : Statistics()) out.push_back(statistic.Name);
    return out;
  }();
  return names;
}

// Of the measures that can lack a value only the log SSR is no concentration; a measure added to
// CanBeUndefined counts as one here unless it is excluded too.
bool IsConcentration(const StatisticKey& key) { return CanBeUndefined(key) && key.What != Measure::LogSSR; }

// The whole name must match, including case.
std::optional<StatisticKey> StatisticNamed(std::string_view name) {
  const std::vector<std::string>& names = StatisticNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return StatisticKeys()[i];
  return std::nullopt;
}

bool CanBeUndefined(const StatisticKey& key) {
  switch (key.What) {
    case Measure::Retail:
    case Measure::PPLarge:
    case Measure::LogSSR:
    case Measure::Q90:
    case Measure::Q95:
    case Measure::Q99:
      return true;
    // A new measure counts as always defined until it is listed above.
    default:
      return false;
  }
}

// A key outside the table gives the size of the list, one past the last valid index.
size_t IndexOfStatistic(const StatisticKey& key) {
  const std::vector<StatisticKey>& keys = StatisticKeys();
  return static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

std::optional<double> StatisticValue(const RunResult& result, const StatisticKey& key) {
  const RunCounts& counts = result.Counts;
  // What the two numbers index depends on key.What. The at() calls below throw when a number is
  // out of range.
  const auto row = static_cast<size_t>(key.Row), col = static_cast<size_t>(key.Col);
  switch (key.What) {
    case Measure::Retail:
      return Finite(result.Retail.at(row));
    case Measure::PPLarge:
      return Finite(result.PPLarge.at(row));
    case Measure::LogSSR:
      return Finite(result.LogSSR.Value);
    case Measure::Produced:
      return Count(counts.Produced, key.Row);
    case Measure::Selected:
      return Count(counts.Selected, key.Row);
    case Measure::ToRetail:
      return Count(counts.ToRetail, key.Row);
    case Measure::RetailLots:
      return counts.RetailLots;
    case Measure::Tested:
      return Count(counts.Tested, key.Row);
    case Measure::ByRoutine:
      return Count(counts.ByRoutine, key.Row);
    case Measure::ByFCS:
      return Count(counts.ByFCS, key.Row);
    case Measure::Failed:
      return counts.Failed.at(row).value_or(0);
    case Measure::Q90:
      return Finite(result.Q90);
    case Measure::Q95:
      return Finite(result.Q95);
    case Measure::Q99:
      return Finite(result.Q99);
    case Measure::FCSTests:
      return Count(counts.FCSTests, key.Row);
    case Measure::FCSTestsFailed:
      return Count(counts.FCSTestsFailed, key.Row);
    case Measure::Simultaneous:
      return result.Simultaneous.at(row).at(col);
    case Measure::Lagged:
      return result.Lagged.at(row).at(col);
  }
  // Every measure returns above. With no default case, a compiler can warn when a new measure is
  // left out.
  return std::nullopt;
}

std::vector<std::optional<double>> StatisticValues(const RunResult& result) {
  std::vector<std::optional<double>> values;
  values.reserve(Statistics().size());
  for (const Statistic& statistic : Statistics()) values.push_back(StatisticValue(result, statistic.Key));
  return values;
}

std::vector<std::optional<double>> RetailTargets(CalibrationProduct product) {
  ResultGrids grids;
  // Selecting the product must come first, since the targets are then read back from this grid.
  SelectCalibrationProduct(grids, product);
  const TargetTexts texts = TargetsOnScreen(grids.flxCalibration);
  std::vector<std::optional<double>> targets;
  // Rows count from 1 and the result from 0, so row 1 lands in targets[0].
  for (int r = 1; r <= kTargetRows; ++r) targets.push_back(CellNumber(texts[r]));
  return targets;
}

}  // namespace torv::analysis
