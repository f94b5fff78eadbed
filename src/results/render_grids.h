#pragma once
// The texts of a run's results: the one place a RunResult becomes the cells
// of the four grids and the log SSR label.
#include <optional>
#include <string>

#include "results/result_grids.h"
#include "results/run_result.h"

namespace torv {

// A percentile as its cell shows it: FormatScientific, or empty for none.
std::string PercentileText(const std::optional<double>& value);

// Writes every body cell a run fills, and the log SSR label, keeping the
// figures behind the rounded cells. Cells no run fills (the captions, the
// "FDA" targets, the per-size quantiles, the "Selected" column outside "No.
// Lots to Retail" and the quantiles) are left as they are.
void RenderGrids(const RunResult& result, ResultGrids& grids);

}  // namespace torv
