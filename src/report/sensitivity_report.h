#pragma once
// The report of a sensitivity study: what `torv-run sensitivity` prints and
// writes.
#include "analysis/sensitivity.h"
#include "report/report_table.h"

namespace torv::report {

// Per parameter its low and high value, the output's mean at each (or
// "refused" with the refusal under the table) and the swing, largest first.
// JSON: "output", "base" and "effects".
Report SensitivityReport(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& result);

}  // namespace torv::report
