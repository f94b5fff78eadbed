#include "cli/non_finite_runs.h"

#include "cli/analysis_io.h"
#include "model/number_text.h"

namespace torv::cli {
namespace {

// "txtGrowth at 1000" for variant 2k + 1 (low) or 2k + 2 (high), "the base values" for 0.
std::string VariantLabel(const analysis::SensitivityPlan& plan, size_t variant) {
  if (variant == 0 || variant > 2 * plan.Parameters.size()) return "at the base values";
  const analysis::FitParameter& p = plan.Parameters[(variant - 1) / 2];
  return "with " + p.Control + " at " + FormatGeneral15(variant % 2 == 1 ? p.Low : p.High);
}

}  // namespace

bool ReportNonFiniteRuns(const analysis::ReplicationSet& set, const std::string& scenario) {
  const std::vector<std::string> lines = analysis::WarningLines(set);
  if (lines.empty()) return true;
  for (const std::string& line : lines) PrintError(scenario + ", " + line);
  const size_t total = set.Seeds.size();
  PrintError((lines.size() == total ? "every one of the " + std::to_string(total)
                                    : std::to_string(lines.size()) + " of the " + std::to_string(total)) +
             " replications of " + scenario +
             " gave results that are not finite (named above); the statistics leave those results out.");
  return false;
}

bool ReportNonFiniteRuns(const analysis::SensitivityPlan& plan, const analysis::SensitivityRuns& runs,
                         const std::string& scenario) {
  bool finite = true;
  for (size_t v = 0; v < runs.Sets.size(); ++v)
    finite = ReportNonFiniteRuns(runs.Sets[v], scenario + " " + VariantLabel(plan, v)) && finite;
  return finite;
}

}  // namespace torv::cli
