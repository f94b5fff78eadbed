#pragma once
// The output statistics and the two FCS-against-product contingency tables of
// the Large plant, as the "&Output Stats" page shows them.
#include <cstdint>

#include "engine/parameter_set.h"
#include "engine/run_arrays.h"
#include "results/run_result.h"

namespace torv {

// Status of lot j of the Large plant: 1 "FCS pos", 2 "FCS neg", 3 "FCS not tested".
int FCSStatus(const PlantLots& lots, int32_t j);
// Status of lot k of the Large plant: 1 "Lot pos", 2 "Lot neg", 3 "Lot not tested".
int LotStatus(const PlantLots& lots, int32_t k);

// The lag of the lagged table in lots: LagReportFCS rounded half to even,
// one lot per day of lag.
int64_t ContingencyLag(double lagReportFCS);

// The run's counts by plant size and the retail sample's size, both
// contingency tables, and Q90, Q95 and Q99 taken from result.Retail, so
// Calibrate comes first.
void CountOutputs(const ParameterSet& p, const RunArrays& a, RunResult& result);

}  // namespace torv
