#pragma once
// The four result grids of the window and the log SSR label, as engine values,
// with the contingency counts the output tables leave behind.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "results/text_grid.h"

namespace torv {

// Counts indexed (FCS status 1..3, lot status 1..3); row and column 0 unused.
using ContingencyTable = std::array<std::array<int32_t, 4>, 4>;

// A grid's shape and its column widths in twips, column 0 first: the one
// place the window and the engine take them from.
struct GridShape {
  int Rows, Cols;
  std::array<int, 5> WidthsTwips;  // the first Cols entries are used
};
inline constexpr GridShape kCalibrationShape{10, 4, {1000, 1200, 1200, 1200}};
inline constexpr GridShape kOutputStatsShape{13, 5, {1500, 1000, 1000, 1000, 1000}};
inline constexpr GridShape kContingencyShape{4, 4, {1500, 1500, 1500, 1500}};

struct ResultGrids {
  TextGrid flxCalibration{kCalibrationShape.Rows, kCalibrationShape.Cols};
  TextGrid flxOutputStats{kOutputStatsShape.Rows, kOutputStatsShape.Cols};
  TextGrid flxContingency{kContingencyShape.Rows, kContingencyShape.Cols};
  TextGrid flxContingencyLag{kContingencyShape.Rows, kContingencyShape.Cols};
  std::string lblLogSSR;
  // Does not exist before the first run; after a run it holds the counts of
  // the lagged table, the last ones the output tables made.
  std::optional<ContingencyTable> ContingencyCount;

  bool operator==(const ResultGrids&) const = default;
};

}  // namespace torv
