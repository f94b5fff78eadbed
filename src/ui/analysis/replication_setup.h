#pragma once
// What Replications and Compare share on their page: R, the base seed and the
// draws above both, the one job they take turns with and its status line, and
// the checks of the scenario they run.
#include <QString>
#include <functional>
#include <optional>

#include "analysis/replications.h"
#include "inputs/fields.h"
#include "inputs/run_inputs.h"
#include "ui/scenario_watch.h"

class QLabel;

namespace torv::ui {

class AnalysisJob;
struct AnalysisContext;

// How a set of replications is run from its inputs and plan, on the job's
// thread: a plain run of R, or one that adds replications until a stopping
// rule is met.
using ReplicateRun = std::function<analysis::ReplicationSet(const RunInputs&, const analysis::ReplicationPlan&,
                                                            const analysis::JobControl&)>;

struct ReplicationSetup {
  AnalysisContext& Context;
  AnalysisJob& Job;
  QLabel& Status;
  // The plan the page's boxes give, or none after telling the user why.
  std::function<std::optional<analysis::ReplicationPlan>()> Plan;
  // Asked as Replications starts, after Plan: how to run the set. None: a
  // plain run of the plan's R.
  std::function<ReplicateRun()> Replicate = {};
};

// The inputs whose change makes the results on show stale: what a run reads,
// and the calibration product, whose targets the log SSR is measured against.
const ControlNames& ReplicationInputControls();

// `fields` as run inputs that replications accept, and that `check` (a
// study's own check of its plan against them) finds no fault with; or none
// after a message that `what` ("The scenario") cannot be run, and why.
std::optional<RunInputs> ReplicableInputs(AnalysisJob& job, const Fields& fields, const QString& what,
                                          const std::function<std::vector<Problem>(const RunInputs&)>& check = {});

// A scenario name as the start of a file name: what a file name may not hold
// becomes "_"; "torv" for no name.
QString FileStem(const QString& name);

}  // namespace torv::ui
