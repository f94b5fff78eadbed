#pragma once
// The reports of a calibration and of its held-out check: what
// `torv-run calibrate` prints and writes.
#include <optional>
#include <string>

#include "analysis/parameter_fit.h"
#include "report/report_table.h"

namespace torv::report {

// Per parameter its bounds, start and best value; then the log SSR at the
// start and at the best point, the held-out check and the evaluations with
// undefined replications. JSON: "seeds", "parameters" (control -> start,
// best, lo, hi), "log_ssr_start", "log_ssr_best", "evaluations", "held_out",
// "stop_reason", "evaluations_with_undefined".
Report CalibrationReport(const analysis::FitPlan& plan, const analysis::FitResult& fit);

// One row: the held-out seeds, the mean log SSR over them with its 95%
// interval, and how many had none.
Table HeldOutTable(const analysis::HeldOutCheck& check);
// "On 8 held-out seeds: mean 1.74, 95% interval 0.2 to 3.3." when there is a mean.
std::optional<std::string> HeldOutSentence(const analysis::HeldOutCheck& check);

}  // namespace torv::report
