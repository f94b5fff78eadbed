#pragma once
// What `torv-run calibrate` and `torv-run sensitivity` write: one JSON object
// for programs, a CSV table, and aligned text for reading.
#include <string>

#include "analysis/parameter_fit.h"
#include "analysis/sensitivity.h"

namespace torv::cli {

// {"base_seed", "seeds", "parameters": {CONTROL: {"start", "best", "sd", "lo", "hi"}}, "log_ssr_start",
// "undefined_start", "log_ssr_best", "undefined_best", "correlations", "evaluations", "held_out": {"seeds",
// "log_ssr_mean", "ci_low", "ci_high", "undefined", "q025", "q975"}, "stop_reason", "evaluations_with_undefined",
// "warnings"}; ci_low and ci_high bound the 95% interval of the held-out mean (q025 and q975 repeat them for one
// release). See report::CalibrationReport.
std::string CalibrationJson(const analysis::FitPlan& plan, const analysis::FitResult& fit);
std::string CalibrationCsv(const analysis::FitPlan& plan, const analysis::FitResult& fit);
std::string CalibrationText(const analysis::FitPlan& plan, const analysis::FitResult& fit);

// {"base_seed", "output", "base", "effects": [{"param", "low", "high", "at_low", "at_high"}...]}, by swing.
std::string SensitivityJson(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& result);
std::string SensitivityCsv(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& result);
std::string SensitivityText(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& result);

}  // namespace torv::cli
