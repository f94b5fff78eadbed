#pragma once
// The figures a replication is summarised by, read from its typed result:
// every calibration percentile of "Retail" and "PP Large", the log SSR,
// Q90/Q95/Q99 and every count of the Output Stats page (the run counts and
// both contingency tables). Each has a stable key that the analysis reads
// it by, and a name, as the grids caption it, that users see.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/run_inputs.h"
#include "results/run_result.h"

namespace torv::analysis {

// The number a cell's whole text spells ("6.45E-06", "42"), or none for an
// empty text, words ("not defined: ...") or a value that is not finite.
std::optional<double> CellNumber(std::string_view text);

// The product's calibration targets as numbers, the retail percentiles of
// rows 1..8 ("Retail 80th" .. "Retail 99.99th"); none where a target is not a
// number.
std::vector<std::optional<double>> RetailTargets(CalibrationProduct product);

// What a statistic measures.
enum class Measure {
  Retail,   // a percentile of the retail sample
  PPLarge,  // a percentile of the Large lots after post-processing
  LogSSR,
  Produced,
  Selected,
  ToRetail,
  RetailLots,  // lots in the retail sample
  Tested,
  ByRoutine,
  ByFCS,
  Failed,
  Q90,
  Q95,
  Q99,
  FCSTests,
  FCSTestsFailed,
  Simultaneous,  // a cell of the contingency table
  Lagged,        // a cell of the lagged contingency table
};

// A statistic's key: what it measures and where: the percentile row 1..9,
// the plant size 1..3, or a contingency cell's FCS status (Row) and lot
// status (Col), 1..3 each; 0 where there is no choice.
struct StatisticKey {
  Measure What = Measure::LogSSR;
  int Row = 0, Col = 0;

  bool operator==(const StatisticKey&) const = default;
};

inline constexpr StatisticKey kLogSSRStatistic{Measure::LogSSR};

// Keys in a fixed order: the Retail percentiles 80th .. max, the PP Large
// ones, the log SSR, the Output Stats page row by row (counts by plant size,
// the retail sample's count beside "No. Lots to Retail", Q90 .. Q99), then
// the simultaneous and the lagged contingency cells, row by row.
const std::vector<StatisticKey>& StatisticKeys();

// Their names, in the same order: "Retail 80th" .. "Retail max",
// "PP Large 80th" .., "Log SSR", "No. Lots Produced (Large)" ..,
// "No. Lots to Retail (Selected)", "Q90 (cfu/gm)" .., then
// "Simultaneous FCS pos / Lot pos" .. and "Lagged ..".
const std::vector<std::string>& StatisticNames();

// Whether a run can leave the statistic without a value: the percentiles
// (too few lots), the log SSR and Q90 .. Q99; never a count.
bool CanBeUndefined(const StatisticKey& key);

// Whether the statistic is a concentration of LM (cfu/g): a percentile of
// the retail sample or of the Large lots, or Q90 .. Q99.
bool IsConcentration(const StatisticKey& key);
// The key of a name of StatisticNames, none for any other text.
std::optional<StatisticKey> StatisticNamed(std::string_view name);

// Where the key stands in StatisticKeys and StatisticNames.
size_t IndexOfStatistic(const StatisticKey& key);

// One figure of a run at full precision, or none: a log SSR that is not
// defined, a percentile of too few lots, a number that is not finite. A size
// with no failed lot counts 0.
std::optional<double> StatisticValue(const RunResult& result, const StatisticKey& key);

// Every figure of a run, in the order of StatisticKeys.
std::vector<std::optional<double>> StatisticValues(const RunResult& result);

}  // namespace torv::analysis
