/*
 * Compares the current fields with those of the last successful run, at each reported change and
 * each new run, and shows or hides the labels collected at construction.
 */
#include "ui/run/stale_results.h"

#include <QLabel>
#include <QWidget>

#include "ui/scenario_watch.h"

namespace torv::ui {

StaleResultsMarker::StaleResultsMarker(FieldWatch& watch, QWidget& root, QObject* parent)
    : QObject(parent), watch_(watch), labels_(root.findChildren<QLabel*>(QLatin1String(kStaleMarkerName))) {
  connect(&watch_, &FieldWatch::changed, this, &StaleResultsMarker::Recheck);
  Recheck();
}

void StaleResultsMarker::RunSucceeded(const Fields& fields) {
  runInputs_ = Restricted(fields, RunInputControls());
  Recheck();
}

void StaleResultsMarker::Recheck() {
  // Before the first successful run there is nothing to compare, so the markers stay hidden.
  stale_ = runInputs_ && !SameFields(Restricted(watch_.Current(), RunInputControls()), *runInputs_);
  for (QLabel* label : labels_) label->setVisible(stale_);
}

}  // namespace torv::ui
