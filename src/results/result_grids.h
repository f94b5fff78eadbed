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

struct ResultGrids {
  TextGrid flxCalibration{10, 4};
  TextGrid flxOutputStats{13, 5};
  TextGrid flxContingency{4, 4};
  TextGrid flxContingencyLag{4, 4};
  std::string lblLogSSR;
  // Does not exist before the first run; after a run it holds the counts of
  // the lagged table, the last ones the output tables made.
  std::optional<ContingencyTable> ContingencyCount;

  bool operator==(const ResultGrids&) const = default;
};

}  // namespace torv
