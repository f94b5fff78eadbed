#pragma once
// What a run gives, as numbers: the calibration percentiles and the log SSR,
// the run counts, both contingency tables and the retail curve. The grids are
// rendered from it (results/render_grids.h); analysis reads it directly.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "results/graph_curve.h"

namespace torv {

// Rows 1..9 of the calibration grid: the 80th .. 99.99th percentiles, then "max".
inline constexpr int kPercentileRows = 9;
// Rows 1..8 have a target and take part in the log SSR; "max" does not.
inline constexpr int kTargetRows = 8;

// A percentile of each row 1..9 (index 0 unused); none where the row has no
// position among the values (fewer than 2 values).
using PercentileColumn = std::array<std::optional<double>, kPercentileRows + 1>;

// Counts indexed (FCS status 1..3, lot status 1..3); row and column 0 unused.
using ContingencyTable = std::array<std::array<int32_t, 4>, 4>;

// A count for each plant size, Large (1) .. VerySmall (3); index 0 unused.
using SizeCounts = std::array<int32_t, 4>;

struct LogSSRFigure {
  std::optional<double> Value;  // none when it is not defined
  std::string Undefined;        // why not, as the label says it ("not defined: ..."); empty with a value

  bool operator==(const LogSSRFigure&) const = default;
};

struct RunCounts {
  SizeCounts Produced{}, Selected{}, ToRetail{}, Tested{}, ByRoutine{}, ByFCS{}, FCSTests{}, FCSTestsFailed{};
  // No value for a size none of whose lots failed: its cell stays empty.
  std::array<std::optional<int32_t>, 4> Failed{};
  int32_t RetailLots = 0;  // lots in the retail sample

  bool operator==(const RunCounts&) const = default;
};

struct RunResult {
  PercentileColumn Retail{};   // LM at retail (cfu/g) of the retail sample
  PercentileColumn PPLarge{};  // LM after post-processing of every Large lot
  LogSSRFigure LogSSR;
  RunCounts Counts;
  // The retail sample's 90th, 95th and 99th percentiles, as the output
  // statistics carry them.
  std::optional<double> Q90, Q95, Q99;
  ContingencyTable Simultaneous{};  // FCS result of lot j against lot j's result
  ContingencyTable Lagged{};        // ... against the result of lot j + lag
  // The retail curve thinned for the screen, when the run was asked for it;
  // none when the curve would not be drawn.
  std::optional<CurvePoints> RetailCurve;

  bool operator==(const RunResult&) const = default;
};

}  // namespace torv
