#pragma once
// The reports of a calibration and of its held-out check: what
// `torv-run calibrate` prints and writes.
#include <optional>
#include <string>

#include "analysis/parameter_fit.h"
#include "report/report_table.h"

namespace torv::report {

// Per parameter its bounds, start (the scenario's own value), best value and
// its sd; the correlations of the fitted values; then the mean log SSR (over
// the defined replications, with how many were not) at the start and at the
// best point, the held-out check, the evaluations with undefined replications
// and the warnings. JSON: "seeds", "parameters" (control -> start, best, sd,
// lo, hi), "log_ssr_start", "undefined_start", "log_ssr_best",
// "undefined_best", "correlations" ([{parameter_a, parameter_b,
// correlation}]), "evaluations", "held_out" ({"seeds", "log_ssr_mean",
// "ci_low", "ci_high", "undefined", and "q025", "q975" as aliases of the
// interval's bounds for one release}), "stop_reason",
// "evaluations_with_undefined", "warnings" (texts).
Report CalibrationReport(const analysis::FitPlan& plan, const analysis::FitResult& fit);

// One row: the held-out seeds, the mean log SSR over them with its 95%
// interval (ci_low, ci_high), and how many had none (undefined).
Table HeldOutTable(const analysis::HeldOutCheck& check);
// "On 8 held-out seeds: mean 1.74, 95% interval of the mean 0.2 to 3.3 (0 not
// defined).", the count said even when it is 0; "On 8 held-out seeds: no
// defined log SSR (8 not defined)."; none when no check was made.
std::optional<std::string> HeldOutSentence(const analysis::HeldOutCheck& check);

}  // namespace torv::report
