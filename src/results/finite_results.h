#pragma once
// A run whose results hold numbers that are not finite (inf or nan) has run
// its inputs beyond the range of a double somewhere. Such results mean
// nothing, so the run says which ones they are and where they start.
#include <string>

#include "engine/run_driver.h"
#include "results/result_grids.h"

namespace torv {

// Empty when every number of the run is finite. Otherwise, on a few lines:
// the grid cells and lot-file columns that are not finite, and for the first
// lot value that is not finite while everything it is computed from is, the
// inputs it comes from with their values.
std::string NonFiniteResults(const ModelState& model, const ResultGrids& grids);

}  // namespace torv
