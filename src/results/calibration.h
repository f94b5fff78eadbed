#pragma once
// Calibration: the simulated retail percentiles set against the target
// percentiles of one product, condensed into the log SSR.
#include <array>
#include <cstdint>
#include <string>

#include "engine/run_arrays.h"
#include "inputs/run_inputs.h"
#include "results/result_grids.h"
#include "results/run_result.h"

namespace torv {

// Write the product's eight target texts into the "FDA" column, rows 1..8,
// and touch no other cell.
void SetDeliMeatTargets(TextGrid& flxCalibration);
void SetFrankfurterTargets(TextGrid& flxCalibration);

// What selecting a product's option button does: its targets, and a blank log
// SSR until the next run. The "Retail" and "PP Large" columns stay.
void SelectCalibrationProduct(ResultGrids& grids, CalibrationProduct product);

// The share of the sorted values that row 1..9 of the calibration grid stands
// for; row 9 is the largest value.
double PercentileFraction(int row);

// Position (1-based) in n values sorted ascending that row 1..9 shows:
// floor(n * P) in double precision, n for "max". 0 when that falls outside
// 1..n (fewer than 2 values).
int32_t PercentilePosition(int32_t n, int row);

// The "FDA" column's texts, rows 1..8 (index 0 unused): the targets on
// screen, which the log SSR compares with.
using TargetTexts = std::array<std::string, kTargetRows + 1>;
TargetTexts TargetsOnScreen(const TextGrid& flxCalibration);

// The log SSR of the retail percentiles against the targets: the sum over
// rows 1..8 of the squared difference of their log10, each percentile read
// as its cell shows it. No value, and why, when fewer than 2 lots reached
// retail or a term has no logarithm (a value of 0, an empty cell, a number
// that is not finite).
LogSSRFigure LogSSRAgainst(const TargetTexts& targets, const PercentileColumn& retail, int32_t nRetail);

// The calibration of a run: result.Retail from the retail sample, the log
// SSR from them against the targets, and result.PPLarge from every Large lot
// after post-processing. Neither source array is reordered.
void Calibrate(const RunArrays& a, const TargetTexts& targets, RunResult& result);

}  // namespace torv
