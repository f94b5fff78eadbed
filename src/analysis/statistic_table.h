#pragma once
// The figures a replication is summarised by, read from its result grids as
// the window shows them: every calibration percentile of "Retail" and
// "PP Large", the log SSR, Q90/Q95/Q99 and every count of the Output Stats
// page (the run counts and both contingency tables).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_grids.h"

namespace torv::analysis {

// The number a cell's whole text spells ("6.45E-06", "42"), or none for an
// empty text, words ("not defined: ...") or a value that is not finite.
std::optional<double> CellNumber(std::string_view text);

// Names in a fixed order: "Retail 80th" .. "Retail max", "PP Large 80th" ..,
// "Log SSR", "Q90 (cfu/gm)" .., then "No. Lots Tested (Large)" and the like,
// then "Simultaneous FCS pos / Lot pos" .. and "Lagged ..".
const std::vector<std::string>& StatisticNames();

// The figures of one run, in the order of StatisticNames. A figure with no
// number (a log SSR that is not defined, a percentile of too few lots) is
// empty; an empty "No. Lots Failed" cell means no lot failed and reads 0.
std::vector<std::optional<double>> StatisticValues(const ResultGrids& grids);

}  // namespace torv::analysis
