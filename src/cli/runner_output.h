#pragma once
// What the runner prints: the four result grids and the log SSR, as aligned
// text for reading or as one JSON object for programs.
#include <string>

#include "engine/draw_scheme.h"
#include "results/result_grids.h"

namespace torv::cli {

// Each grid under its caption, columns padded to their widest cell (labels
// to the left, values to the right), then the log SSR. A run of keyed draws
// ends with a line naming them; sequential draws, the model's own order, add
// nothing.
std::string GridsAsText(const ResultGrids& grids, DrawScheme draws = DrawScheme::Sequential);

// {"flxCalibration": [[row 0 headings...], ...], "flxOutputStats": ...,
//  "flxContingency": ..., "flxContingencyLag": ..., "lblLogSSR": "..."}
// Every cell as its text, empty cells as "", escaped by nlohmann-json; each
// grid row on one line. The same grids give the same bytes.
// A run of keyed draws adds "draws": "keyed" after the log SSR.
std::string GridsAsJson(const ResultGrids& grids, DrawScheme draws = DrawScheme::Sequential);

// One grid as lines of padded columns: column 0 to the left, the others to
// the right, trailing blanks dropped.
std::string AlignedText(const TextGrid& grid);

}  // namespace torv::cli
