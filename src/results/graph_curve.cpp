#include "results/graph_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/random_source.h"
#include "engine/sorting.h"
#include "results/calibration.h"

namespace torv {

namespace {

// The values behind a choice (1-based) and how many there are.
struct CurveSource {
  const double* Values = nullptr;
  int32_t N = 0;
  const char* XTitle = "";
};

CurveSource SourceOf(const RunArrays& a, GraphChoice choice) {
  if (choice == GraphChoice::LMRetail) return {a.RetailLM.data(), a.NRetailLots, "log10 Lm Conc (cfu/gm) at Retail"};
  if (choice == GraphChoice::LsppFCS)
    return {a.Lots[Large].FCSLsspAtEndLot.data(), a.NLots, "log10 Lspp Conc (cfu/cm^2) on FCS"};
  return {};
}

}  // namespace

CurvePoints CumulativeCurve(const ModelState& model, GraphChoice choice) {
  const RunArrays& a = model.Arrays;
  CurvePoints curve;
  if (choice == GraphChoice::None) return curve;
  const CurveSource source = SourceOf(a, choice);
  curve.XTitle = source.XTitle;
  curve.YTitle = "Cumulative Probability";
  const int32_t n = source.N;
  if (a.NLots < 1 || n < 1) return curve;
  curve.Values = n;

  std::vector<double> values(source.Values, source.Values + n + 1);  // 1-based copy
  sort(n, values.data());
  for (int32_t i = 1; i <= n; ++i) {
    if (!(values[i] > 0)) {
      ++curve.Zeros;
      continue;
    }
    curve.Y.push_back((i - 0.5) / n);
    curve.X.push_back(Log10(values[i]));
  }
  return curve;
}

namespace {

// Which of `cells` equal parts of [lo, hi] holds v; everything in part 0 when
// the range is a single value (or not a finite one, as after a run whose
// results are not finite numbers, which is reported apart).
int32_t CellOf(double v, double lo, double hi, int32_t cells) {
  if (!(hi > lo)) return 0;
  const double part = std::floor((v - lo) / (hi - lo) * cells);
  if (!(part >= 0)) return 0;
  return part >= cells ? cells - 1 : static_cast<int32_t>(part);
}

}  // namespace

CurvePoints ThinCurve(const CurvePoints& curve, int32_t cells) {
  const size_t count = std::min(curve.X.size(), curve.Y.size());
  if (cells < 1 || count <= 2 * (2 * static_cast<size_t>(cells) - 1)) return curve;
  CurvePoints thin;
  thin.XTitle = curve.XTitle;
  thin.YTitle = curve.YTitle;
  thin.Values = curve.Values;
  thin.Zeros = curve.Zeros;
  // X and Y both ascend, so the first and last points span both ranges and
  // the cells are met one run after another, never twice.
  const double x0 = curve.X.front(), x1 = curve.X[count - 1];
  const double y0 = curve.Y.front(), y1 = curve.Y[count - 1];
  auto keep = [&](size_t i) {
    thin.X.push_back(curve.X[i]);
    thin.Y.push_back(curve.Y[i]);
  };
  size_t runStart = 0;
  auto cellAt = [&](size_t i) {
    return std::pair{CellOf(curve.X[i], x0, x1, cells), CellOf(curve.Y[i], y0, y1, cells)};
  };
  auto runCell = cellAt(0);
  for (size_t i = 1; i <= count; ++i) {
    const bool ends = i == count || cellAt(i) != runCell;
    if (!ends) continue;
    keep(runStart);
    if (i - 1 != runStart) keep(i - 1);
    if (i < count) {
      runStart = i;
      runCell = cellAt(i);
    }
  }
  return thin;
}

std::vector<ChartMark> CalibrationTargetMarks(const TextGrid& flxCalibration) {
  constexpr int kFDAColumn = 1;
  std::vector<ChartMark> marks;
  // Row kPercentileRows is "max", which has no target.
  for (int r = 1; r < kPercentileRows; ++r) {
    const double target = flxCalibration.Value(r, kFDAColumn);
    if (target > 0 && std::isfinite(target)) marks.push_back({Log10(target), PercentileFraction(r)});
  }
  return marks;
}

std::optional<CurvePoints> GraphCurve(const ModelState& model, GraphChoice choice) {
  if (choice == GraphChoice::None) return std::nullopt;
  return ThinCurve(CumulativeCurve(model, choice));
}

}  // namespace torv
