#include "analysis/statistic_table.h"

#include <charconv>
#include <cmath>

#include "results/calibration.h"
#include "results/grid_captions.h"

namespace torv::analysis {
namespace {

enum class Source { Calibration, LogSSR, OutputStats, Contingency, ContingencyLag };

struct StatisticCell {
  std::string Name;
  Source From;
  int Row = 0, Col = 0;
  bool EmptyIsZero = false;
};

constexpr int kRetailColumn = 2, kPPLargeColumn = 3;
constexpr int kSelectedColumn = 4;
constexpr int kProducedRow = 1, kToRetailRow = 3, kFailedRow = 7, kQ90Row = 8, kQ99Row = 10, kLastRow = 12;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

void AddCalibrationColumn(const TextGrid& grid, int col, std::vector<StatisticCell>& cells) {
  for (int r = 1; r <= kPercentileRows; ++r)
    cells.push_back({grid.Text(0, col) + " " + grid.Text(r, 0), Source::Calibration, r, col});
}

// The run counts by plant size, then the retail sample's count and quantiles.
// An indented label ("    by Routine") is named with the row it details.
void AddOutputStats(const TextGrid& grid, std::vector<StatisticCell>& cells) {
  std::string parent;
  for (int r = kProducedRow; r <= kLastRow; ++r) {
    const std::string& label = grid.Text(r, 0);
    const bool detail = !label.empty() && label.front() == ' ';
    const std::string name = detail ? parent + " " + std::string(Trimmed(label)) : label;
    if (!detail) parent = label;
    if (r >= kQ90Row && r <= kQ99Row) {
      cells.push_back({name, Source::OutputStats, r, kSelectedColumn});
      continue;
    }
    for (int c = 1; c < kSelectedColumn; ++c)
      cells.push_back({name + " (" + grid.Text(0, c) + ")", Source::OutputStats, r, c, r == kFailedRow});
    if (r == kToRetailRow)
      cells.push_back({name + " (" + grid.Text(0, kSelectedColumn) + ")", Source::OutputStats, r, kSelectedColumn});
  }
}

void AddContingency(const TextGrid& grid, Source from, const std::string& which, std::vector<StatisticCell>& cells) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) cells.push_back({which + " " + grid.Text(r, 0) + " / " + grid.Text(0, c), from, r, c});
}

const std::vector<StatisticCell>& Cells() {
  static const std::vector<StatisticCell> cells = [] {
    const ResultGrids captions = StartUpGrids();
    std::vector<StatisticCell> out;
    AddCalibrationColumn(captions.flxCalibration, kRetailColumn, out);
    AddCalibrationColumn(captions.flxCalibration, kPPLargeColumn, out);
    out.push_back({"Log SSR", Source::LogSSR});
    AddOutputStats(captions.flxOutputStats, out);
    AddContingency(captions.flxContingency, Source::Contingency, "Simultaneous", out);
    AddContingency(captions.flxContingencyLag, Source::ContingencyLag, "Lagged", out);
    return out;
  }();
  return cells;
}

const std::string& CellText(const ResultGrids& grids, const StatisticCell& cell) {
  switch (cell.From) {
    case Source::Calibration:
      return grids.flxCalibration.Text(cell.Row, cell.Col);
    case Source::LogSSR:
      return grids.lblLogSSR;
    case Source::OutputStats:
      return grids.flxOutputStats.Text(cell.Row, cell.Col);
    case Source::Contingency:
      return grids.flxContingency.Text(cell.Row, cell.Col);
    case Source::ContingencyLag:
      return grids.flxContingencyLag.Text(cell.Row, cell.Col);
  }
  return grids.lblLogSSR;
}

}  // namespace

std::optional<double> CellNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

const std::vector<std::string>& StatisticNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const StatisticCell& cell : Cells()) out.push_back(cell.Name);
    return out;
  }();
  return names;
}

std::vector<std::optional<double>> StatisticValues(const ResultGrids& grids) {
  std::vector<std::optional<double>> values;
  values.reserve(Cells().size());
  for (const StatisticCell& cell : Cells()) {
    const std::string& text = CellText(grids, cell);
    values.push_back(cell.EmptyIsZero && text.empty() ? std::optional<double>(0) : CellNumber(text));
  }
  return values;
}

}  // namespace torv::analysis
