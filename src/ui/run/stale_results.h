#pragma once
// The "Inputs changed since this run" marker of the result pages: shown while
// the inputs a run reads differ from the ones the results on show came from,
// after an edit, New, Open or Example Data, until the next run.
#include <QList>
#include <QObject>
#include <optional>

#include "inputs/fields.h"

class QLabel;
class QWidget;

namespace torv::ui {

class FieldWatch;

// Object name of the marker label; each result page holds one.
inline constexpr const char* kStaleMarkerName = "lblInputsChanged";
inline constexpr const char* kStaleMarkerText = "Inputs changed since this run";

class StaleResultsMarker : public QObject {
  Q_OBJECT

 public:
  // Drives every marker label under `root` from the fields `watch` reports.
  StaleResultsMarker(FieldWatch& watch, QWidget& root, QObject* parent = nullptr);

  // The results on show now come from a run of `fields`. Refused and
  // cancelled runs leave the previous results, and so their inputs, in place.
  void RunSucceeded(const Fields& fields);
  bool Stale() const { return stale_; }

 private:
  void Recheck();

  FieldWatch& watch_;
  QList<QLabel*> labels_;
  std::optional<Fields> runInputs_;
  bool stale_ = false;
};

}  // namespace torv::ui
