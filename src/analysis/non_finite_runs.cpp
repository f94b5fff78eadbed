/*
 * Turns the warnings of a replication set into lines that name the scenario, and does the same for
 * a whole sensitivity study. The set version builds the text and closes it with a count; the study
 * version calls it once per variant, with the variant's label joined to the scenario. A set
 * without warnings adds nothing.
 */
#include "analysis/non_finite_runs.h"

#include "support/number_text.h"

namespace torv::analysis {

std::vector<std::string> NonFiniteRunLines(const ReplicationSet& set, const std::string& scenario, size_t mostNamed) {
  std::vector<std::string> out;
  const std::vector<std::string> warnings = WarningLines(set);
  if (warnings.empty()) return out;
  for (size_t k = 0; k < warnings.size() && k < mostNamed; ++k) out.push_back(scenario + ", " + warnings[k]);
  if (warnings.size() > mostNamed)
    out.push_back(scenario + ": " + std::to_string(warnings.size() - mostNamed) + " more replications likewise.");
  const size_t total = set.Seeds.size();
  out.push_back((warnings.size() == total ? "every one of the " + std::to_string(total)
                                          : std::to_string(warnings.size()) + " of the " + std::to_string(total)) +
                " replications of " + scenario +
                " gave results that are not finite (named above); the statistics leave those results out." +
                // The seed alone replays the run only in the single run's own scheme.
                (set.Draws == DrawScheme::Keyed ? " Keyed draws: replay one with --seed N --draws keyed." : ""));
  return out;
}

std::string VariantLabel(const SensitivityPlan& plan, size_t variant,
                         const std::function<std::string(const std::string&)>& nameOf) {
  // Variants come in pairs after the base: 3 gives index (3 - 1) / 2 = 1 and, being odd, that
  // parameter's Low; 4 gives index 1 too, and its High. A number past the last pair takes the base
  // label, so the index below stays in range.
  if (variant == 0 || variant > 2 * plan.Parameters.size()) return "at the base values";
  const FitParameter& p = plan.Parameters[(variant - 1) / 2];
  return "with " + (nameOf ? nameOf(p.Control) : p.Control) + " at " +
         FormatGeneral15(variant % 2 == 1 ? p.Low : p.High);
}

std::vector<std::string> NonFiniteRunLines(const SensitivityPlan& plan, const SensitivityRuns& runs,
                                           const std::string& scenario,
                                           const std::function<std::string(const std::string&)>& nameOf,
                                           size_t mostNamed) {
  std::vector<std::string> out;
  // The cap holds per variant, so the joined list can be longer than mostNamed.
  for (size_t v = 0; v < runs.Sets.size(); ++v)
    for (std::string& line : NonFiniteRunLines(runs.Sets[v], scenario + " " + VariantLabel(plan, v, nameOf), mostNamed))
      out.push_back(std::move(line));
  return out;
}

}  // namespace torv::analysis
