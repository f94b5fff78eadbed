#pragma once
// Calibration: the simulated retail percentiles set against the target
// percentiles of one product, condensed into the log SSR.
#include <cstdint>

#include "engine/run_arrays.h"
#include "inputs/run_inputs.h"
#include "results/result_grids.h"

namespace torv {

// Write the product's eight target texts into the "FDA" column, rows 1..8,
// and touch no other cell.
void SetDeliMeatTargets(TextGrid& flxCalibration);
void SetFrankfurterTargets(TextGrid& flxCalibration);

// What selecting a product's option button does: its targets, and a blank log
// SSR until the next run. The "Retail" and "PP Large" columns stay.
void SelectCalibrationProduct(ResultGrids& grids, CalibrationProduct product);

// Rows 1..9 of the calibration grid and the share of the sorted values each
// stands for; row 9 is the largest value.
constexpr int kPercentileRows = 9;
double PercentileFraction(int row);

// Position (1-based) in n values sorted ascending that row 1..9 shows:
// floor(n * P) in double precision, n for "max". 0 when that falls outside
// 1..n (fewer than 2 values).
int32_t PercentilePosition(int32_t n, int row);

// Fills the "Retail" column from the retail sample, the log SSR label from the
// "FDA" and "Retail" texts on screen, and the "PP Large" column from every
// Large lot after post-processing. Neither source array is reordered.
// A percentile with no value (fewer than 2 values) leaves its cell empty; a
// log SSR with a value of 0 or a missing value among its terms shows a short
// explanation instead of the number. Every other cell is still filled.
void ShowCalibration(const RunArrays& a, ResultGrids& grids);

}  // namespace torv
