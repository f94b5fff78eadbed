#pragma once
// Which of the window's inputs a scenario holds, and a watch that says when
// any of them changes. Whether there are unsaved changes, or whether the
// results on show came from other inputs, is a comparison of what the fields
// hold now with a copy taken at the last load or save, or by the last run:
// typing a value and typing it back leaves nothing changed.
#include <QObject>
#include <set>
#include <string>

#include "inputs/fields.h"

class QWidget;

namespace torv::ui {

using ControlNames = std::set<std::string, std::less<>>;

// Every control a scenario file stores: run information, parameters, the
// sampling options and the calibration product.
const ControlNames& ScenarioControls();

// The controls a run reads: the parameters and the sampling options. The run
// information and the calibration product do not change what a run gives.
const ControlNames& RunInputControls();

// Only the named controls of `fields`.
Fields Restricted(const Fields& fields, const ControlNames& names);
bool SameFields(const Fields& a, const Fields& b);

class FieldWatch : public QObject {
  Q_OBJECT

 public:
  // Watches every scenario control under `root`.
  explicit FieldWatch(QWidget& root, QObject* parent = nullptr);

  // What every scenario control under the root holds now.
  Fields Current() const;

  // Holds `changed` back while many fields are written at once (option
  // buttons are written without their signals): one signal follows when the
  // last batch ends.
  class Batch {
   public:
    explicit Batch(FieldWatch& watch);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    FieldWatch& watch_;
  };

 Q_SIGNALS:
  void changed();

 private:
  void Touched();

  QWidget& root_;
  int batches_ = 0;
};

}  // namespace torv::ui
