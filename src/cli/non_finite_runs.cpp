/*
 * Prints the lines that analysis::NonFiniteRunLines builds, in their order, and returns true only
 * when there were none, so the verdict and the messages come from one list and cannot disagree.
 */
#include "cli/non_finite_runs.h"

#include "analysis/non_finite_runs.h"
#include "cli/analysis_io.h"

namespace torv::cli {

bool ReportNonFiniteRuns(const analysis::ReplicationSet& set, const std::string& scenario) {
  const std::vector<std::string> lines = analysis::NonFiniteRunLines(set, scenario);
  for (const std::string& line : lines) PrintError(line);
  return lines.empty();
}

bool ReportNonFiniteRuns(const analysis::SensitivityPlan& plan, const analysis::SensitivityRuns& runs,
                         const std::string& scenario) {
  const std::vector<std::string> lines = analysis::NonFiniteRunLines(plan, runs, scenario);
  for (const std::string& line : lines) PrintError(line);
  return lines.empty();
}

}  // namespace torv::cli
