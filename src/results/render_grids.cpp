/*
 * Turns the numbers of a finished run into cell texts, and keeps the unrounded double behind each
 * percentile, quantile and log SSR in Figures. RenderGrids empties that list first, and the
 * helpers append to it as they write their cells. Counts are written as plain integers and leave
 * no figure. Grids compare equal only when Figures holds the same entries in the same sequence, so
 * the order of the calls is part of the result.
 */
#include "results/render_grids.h"

#include <string>
#include <utility>

#include "engine/parameter_set.h"
#include "results/grid_captions.h"
#include "results/scientific_format.h"

namespace torv {
namespace {

// Writes a percentile column, rounded, and keeps each figure as computed.
void RenderPercentiles(const PercentileColumn& column, int col, ResultGrids& grids) {
  // Entry r of the column belongs to grid row r. A row without a value gets an empty text, which
  // replaces whatever the cell held before, and adds no figure.
  for (int r = 1; r <= kPercentileRows; ++r) {
    grids.flxCalibration.SetText(r, col, PercentileText(column[r]));
    if (column[r]) grids.Figures.push_back({"flxCalibration", r, col, *column[r]});
  }
}

void RenderSizeRow(TextGrid& g, int row, const SizeCounts& bySize) {
  for (int p = Large; p <= VerySmall; ++p) g.SetText(row, p, std::to_string(bySize[p]));
}

void RenderOutputStats(const RunResult& result, ResultGrids& grids) {
  TextGrid& g = grids.flxOutputStats;
  const RunCounts& c = result.Counts;
  RenderSizeRow(g, kProducedRow, c.Produced);
  RenderSizeRow(g, kSelectedRow, c.Selected);
  RenderSizeRow(g, kToRetailRow, c.ToRetail);
  g.SetText(kToRetailRow, kSelectedColumn, std::to_string(c.RetailLots));
  RenderSizeRow(g, kTestedRow, c.Tested);
  RenderSizeRow(g, kByRoutineRow, c.ByRoutine);
  RenderSizeRow(g, kByFCSRow, c.ByFCS);
  // A size without a failure count gets an empty text rather than 0, and that also wipes a count
  // left by an earlier run.
  for (int p = Large; p <= VerySmall; ++p)
    g.SetText(kFailedRow, p, c.Failed[p] ? std::to_string(*c.Failed[p]) : std::string());
  // The quantiles show the calibration's "Retail" 90th, 95th and 99th texts,
  // as the scenario outputs expect: the same rounding, the same empty cell.
  const std::pair<int, const std::optional<double>*> quantiles[] = {
      {kQ90Row, &result.Q90}, {kQ95Row, &result.Q95}, {kQ99Row, &result.Q99}};
  for (const auto& [row, value] : quantiles) {
    g.SetText(row, kSelectedColumn, PercentileText(*value));
    if (*value) grids.Figures.push_back({"flxOutputStats", row, kSelectedColumn, **value});
  }
  RenderSizeRow(g, kFCSTestsRow, c.FCSTests);
  RenderSizeRow(g, kFCSFailedRow, c.FCSTestsFailed);
}

void RenderContingency(const ContingencyTable& counts, TextGrid& g) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) g.SetText(r, c, std::to_string(counts[r][c]));
}

}  // namespace

std::string PercentileText(const std::optional<double>& value) {
  return value ? FormatScientific(*value) : std::string();
}

void RenderGrids(const RunResult& result, ResultGrids& grids) {
  grids.Figures.clear();  // the run's figures start here
  RenderPercentiles(result.Retail, kRetailColumn, grids);
  const LogSSRFigure& logSSR = result.LogSSR;
  // Without a value the label shows the reason instead, and no figure is kept for it.
  grids.lblLogSSR = logSSR.Value ? FormatScientific(*logSSR.Value) : logSSR.Undefined;
  if (logSSR.Value) grids.Figures.push_back({"lblLogSSR", 0, 0, *logSSR.Value});
  RenderPercentiles(result.PPLarge, kPPLargeColumn, grids);
  RenderOutputStats(result, grids);
  RenderContingency(result.Simultaneous, grids.flxContingency);
  RenderContingency(result.Lagged, grids.flxContingencyLag);
}

}  // namespace torv
