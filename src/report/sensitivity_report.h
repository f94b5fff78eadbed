#pragma once
// The report of a sensitivity study: what `torv-run sensitivity` prints and
// writes.
#include "analysis/sensitivity.h"
#include "report/report_table.h"

namespace torv::report {

// Per parameter its low and high value, the base, the output's mean at each
// end (or "refused" with the refusal under the table), each end's change from
// the base with its paired 95% interval and undefined pairs, and the largest
// change, by which the rows are ranked. JSON: "output", "base" and "effects"
// (each: "param", "low", "high", "at_low", "at_high", "effect_low",
// "effect_low_ci_low", "effect_low_ci_high", the same for high, "pairs_low",
// "undefined_low", "pairs_high", "undefined_high", "rank_by"); the CSV also
// has "base" and "swing" (|at_high - at_low|).
Report SensitivityReport(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& result);

}  // namespace torv::report
