#pragma once
// The output statistics and the two FCS-against-product contingency tables of
// the Large plant, written as the "&Output Stats" page shows them.
#include <cstdint>

#include "engine/parameter_set.h"
#include "engine/run_arrays.h"
#include "results/result_grids.h"

namespace torv {

// Status of lot j of the Large plant: 1 "FCS pos", 2 "FCS neg", 3 "FCS not tested".
int FCSStatus(const PlantLots& lots, int32_t j);
// Status of lot k of the Large plant: 1 "Lot pos", 2 "Lot neg", 3 "Lot not tested".
int LotStatus(const PlantLots& lots, int32_t k);

// The lag of the lagged table in lots: LagReportFCS rounded half to even,
// one lot per day of lag.
int64_t ContingencyLag(double lagReportFCS);

// Writes the body cells of flxOutputStats, flxContingency and flxContingencyLag
// from the run's arrays and retail sample, copying the "Retail" 90th, 95th and
// 99th texts of flxCalibration, so ShowCalibration must come first. Cells that
// carry no figure (the per-size quantiles, the "Selected" column outside
// "No. Lots to Retail" and the quantiles) are never touched. Leaves
// grids.ContingencyCount holding the lagged counts.
void FillOutputTables(const ParameterSet& p, const RunArrays& a, ResultGrids& grids);

}  // namespace torv
