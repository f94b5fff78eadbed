#pragma once
// The heading rows and label columns of the four result grids, written once
// at start-up; runs write only the body cells.
#include "results/result_grids.h"

namespace torv {

void WriteGridCaptions(ResultGrids& grids);

}  // namespace torv

namespace torv {

// The grids as the window shows them after start-up: captions written, every
// body cell empty, the deli-meat targets in the "FDA" column, the log SSR blank.
ResultGrids StartUpGrids();

}  // namespace torv
