#pragma once
// The four result grids of the window and the log SSR label, as texts: what
// the window shows and torv-run prints, rendered from a run's RunResult.
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/run_result.h"
#include "results/text_grid.h"

namespace torv {

// A grid's shape and its column widths in twips, column 0 first: the one
// place the window and the engine take them from.
struct GridShape {
  int Rows, Cols;
  std::array<int, 5> WidthsTwips;  // the first Cols entries are used
};
inline constexpr GridShape kCalibrationShape{10, 4, {1000, 1200, 1200, 1200}};
inline constexpr GridShape kOutputStatsShape{13, 5, {1500, 1000, 1000, 1000, 1000}};
inline constexpr GridShape kContingencyShape{4, 4, {1500, 1500, 1500, 1500}};

// A figure that a cell shows rounded ("6.45E-06"), as the run computed it:
// the calibration percentiles, the quantiles the output table copies from
// them, and the log SSR (Grid "lblLogSSR", row and column 0).
struct ExactFigure {
  std::string Grid;  // "flxCalibration"
  int Row = 0, Col = 0;
  double Value = 0;

  // The same bits: a repeated run gives the same figures, nan included.
  bool operator==(const ExactFigure& other) const {
    return Grid == other.Grid && Row == other.Row && Col == other.Col &&
           std::bit_cast<uint64_t>(Value) == std::bit_cast<uint64_t>(other.Value);
  }
};

struct ResultGrids {
  TextGrid flxCalibration{kCalibrationShape.Rows, kCalibrationShape.Cols};
  TextGrid flxOutputStats{kOutputStatsShape.Rows, kOutputStatsShape.Cols};
  TextGrid flxContingency{kContingencyShape.Rows, kContingencyShape.Cols};
  TextGrid flxContingencyLag{kContingencyShape.Rows, kContingencyShape.Cols};
  std::string lblLogSSR;
  // The figures behind the rounded cells of the last run; none before it.
  std::vector<ExactFigure> Figures;

  bool operator==(const ResultGrids&) const = default;

  // The figure behind that cell, or none.
  std::optional<double> FigureAt(std::string_view grid, int row, int col) const {
    for (const ExactFigure& f : Figures)
      if (f.Grid == grid && f.Row == row && f.Col == col) return f.Value;
    return std::nullopt;
  }
};

}  // namespace torv
