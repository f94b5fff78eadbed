#pragma once
// The four result grids of the window and the log SSR label, as engine values.
#include <string>

#include "results/text_grid.h"

namespace torv {

struct ResultGrids {
  TextGrid flxCalibration{10, 4};
  TextGrid flxOutputStats{13, 5};
  TextGrid flxContingency{4, 4};
  TextGrid flxContingencyLag{4, 4};
  std::string lblLogSSR;
};

}  // namespace torv
