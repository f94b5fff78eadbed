#pragma once
// The points of the Graphs page: an empirical cumulative distribution of log10
// concentration, for LM at retail or for Lspp on the Large plant's surfaces.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/run_driver.h"
#include "results/text_grid.h"

namespace torv {

enum class GraphChoice { None, LMRetail, LsppFCS };

struct CurvePoints {
  std::vector<double> X;  // log10 concentration, ascending
  std::vector<double> Y;  // cumulative probability (i - 0.5) / N
  std::string XTitle;
  std::string YTitle;
  int32_t Values = 0;  // N: every value of the curve, zeros included
  int32_t Zeros = 0;   // values of 0 or below: counted in N, off the log axis

  bool operator==(const CurvePoints&) const = default;
};

// The whole curve the option selects, every value of the run. Zeros (and
// anything not above 0) count in N and in i but are not plotted. No option
// gives an empty curve without titles; a run with no lots an empty curve with
// its titles. The run's arrays are copied, never reordered.
CurvePoints CumulativeCurve(const ModelState& model, GraphChoice choice);

// The cells per axis that ThinCurve uses for the screen: at most 3,998
// points, and no point of the whole curve farther than a thousandth of either
// axis from the line through the points kept.
constexpr int32_t kDisplayCells = 1000;

// The same curve with fewer points and the same shape. The ranges of X and Y
// are cut into `cells` equal parts each; as both climb, the curve passes
// through at most 2 * cells - 1 of the cells, and of each it keeps the first
// and the last point. So the first and last points stay, a step of the curve
// wider than a cell in either direction stays, and so do both tails; what goes
// lies within one cell of what is drawn. Values and Zeros still describe the
// whole curve, and a curve thinned again comes back unchanged.
CurvePoints ThinCurve(const CurvePoints& curve, int32_t cells = kDisplayCells);

// A point of the chart's own: a calibration target or the share at zero.
struct ChartMark {
  double X = 0;  // log10 concentration
  double Y = 0;  // cumulative probability
  bool operator==(const ChartMark&) const = default;
};

// The targets of the "FDA" column of the calibration grid as points of the
// retail curve: log10 of each target against the share of lots its
// percentile stands for (0.80 for "80th" ... 0.9999 for "99.99th"). Rows whose
// text is not a positive number are left out; "max" has no target.
std::vector<ChartMark> CalibrationTargetMarks(const TextGrid& flxCalibration);

// The curve of the Graphs page: the whole curve thinned for the screen. No
// value when no option is selected.
std::optional<CurvePoints> GraphCurve(const ModelState& model, GraphChoice choice);

}  // namespace torv
