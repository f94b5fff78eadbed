/*
 * Settles, before replications start, which fields make shown results stale, whether the scenario
 * can be replicated, and how its export files are named.
 */
#include "ui/analysis/replication_setup.h"

#include "inputs/control_catalogue.h"
#include "ui/analysis/analysis_job.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

const ControlNames& ReplicationInputControls() {
  static const ControlNames names = [] {
    ControlNames all = RunInputControls();
    all.insert(control::kCalibrateDeliMeats);
    all.insert(control::kCalibrateFrankfurters);
    return all;
  }();
  return names;
}

std::optional<RunInputs> ReplicableInputs(AnalysisJob& job, const Fields& fields, const QString& what,
                                          const std::function<std::vector<Problem>(const RunInputs&)>& check) {
  const ParsedRunInputs parsed = ParseRunInputs(fields);
  std::vector<Problem> problems = parsed.Problems;
  if (parsed.Ok() && check) problems = check(parsed.Inputs);
  // Each check runs only if the step before found nothing, so neither sees inputs that failed to
  // parse, and the message lists one step's problems.
  if (parsed.Ok() && problems.empty()) problems = analysis::CheckReplicationInputs(parsed.Inputs);
  if (problems.empty()) return parsed.Inputs;
  job.Message(u"%1 cannot be run:\n\n"_s.arg(what) + Qs(ShownProblemsText(problems)));
  return std::nullopt;
}

// "Plant 3/B" becomes "Plant_3_B". Letters of any script stay, and a name of spaces alone is
// trimmed to nothing and gives "torv".
QString FileStem(const QString& name) {
  QString stem = name.trimmed();
  for (QChar& c : stem)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
      c = QLatin1Char('_');
  return stem.isEmpty() ? u"torv"_s : stem;
}

}  // namespace torv::ui
