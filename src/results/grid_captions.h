#pragma once
// The heading rows and label columns of the four result grids, written once
// at start-up; runs write only the body cells.
#include "results/result_grids.h"

namespace torv {

// The rows of flxOutputStats, by what they count, and its columns: the
// plant sizes 1..3, then "Selected".
enum OutputStatsRow : int {
  kProducedRow = 1,
  kSelectedRow,
  kToRetailRow,
  kTestedRow,
  kByRoutineRow,
  kByFCSRow,
  kFailedRow,
  kQ90Row,
  kQ95Row,
  kQ99Row,
  kFCSTestsRow,
  kFCSFailedRow
};
inline constexpr int kSelectedColumn = 4;

// The columns of flxCalibration that a run fills.
inline constexpr int kRetailColumn = 2, kPPLargeColumn = 3;

void WriteGridCaptions(ResultGrids& grids);

}  // namespace torv

namespace torv {

// The grids as the window shows them after start-up: captions written, every
// body cell empty, the deli-meat targets in the "FDA" column, the log SSR blank.
ResultGrids StartUpGrids();

}  // namespace torv
