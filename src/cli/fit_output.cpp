/*
 * Renders the results of a calibration or a sensitivity study as JSON, CSV or text. Each function
 * builds the report afresh from the plan and the result and passes it to the renderer for its
 * form; text goes through ReportText, as for replicate and compare. A change to the figures shown
 * belongs in the report builders, where it reaches all three forms.
 */
#include "cli/fit_output.h"

#include "cli/analysis_output.h"
#include "report/fit_reports.h"
#include "report/sensitivity_report.h"
#include "report/report_csv.h"
#include "report/report_json.h"

namespace torv::cli {

std::string CalibrationJson(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  return report::ReportJson(report::CalibrationReport(plan, fit));
}
std::string CalibrationCsv(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  return report::ReportCsv(report::CalibrationReport(plan, fit));
}
std::string CalibrationText(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  return ReportText(report::CalibrationReport(plan, fit));
}

std::string SensitivityJson(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  return report::ReportJson(report::SensitivityReport(plan, r));
}
std::string SensitivityCsv(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  return report::ReportCsv(report::SensitivityReport(plan, r));
}
std::string SensitivityText(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  return ReportText(report::SensitivityReport(plan, r));
}

}  // namespace torv::cli
