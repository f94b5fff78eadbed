/*
 * Reads a cell's number from its text; indices outside the grid throw.
 */
#include "results/text_grid.h"

#include "support/number_text.h"

namespace torv {

double TextGrid::Value(int row, int col) const { return ParseLenientNumber(Text(row, col)); }

}  // namespace torv
