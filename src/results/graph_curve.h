#pragma once
// The points of the Graphs page: an empirical cumulative distribution of log10
// concentration, for LM at retail or for Lspp on the Large plant's surfaces.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/run_driver.h"

namespace torv {

enum class GraphChoice { None, LMRetail, LsppFCS };

// Curves of more values than this leave the chart as it was.
constexpr int32_t kGraphPointLimit = 32000;

struct CurvePoints {
  std::vector<double> X;  // log10 concentration, ascending
  std::vector<double> Y;  // cumulative probability (i - 0.5) / N
  std::string XTitle;
  std::string YTitle;

  bool operator==(const CurvePoints&) const = default;
};

// The curve the option selects. Zeros (and anything not above 0) count in N
// and in i but are not plotted. No value means the chart is left as it was:
// no option selected, or N of 32000 or more. A run with no lots gives an empty
// curve with its titles. The run's arrays are copied, never reordered.
std::optional<CurvePoints> GraphCurve(const ModelState& model, GraphChoice choice);

}  // namespace torv
