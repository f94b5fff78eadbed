/*
 * Decides which controls matter to a scenario or a run, and turns the Qt signals of the scenario's
 * controls into one changed signal. Each name set is built once, on first use, by walking the
 * records or bindings of a scratch object, so it follows the layout they describe. FieldWatch
 * connects in its constructor: a control must be under the root and carry its object name by then
 * to be watched.
 */
#include "ui/scenario_watch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>

#include "inputs/parameter_fields.h"
#include "scenario/scenario_layout.h"
#include "ui/field_binding.h"
#include "ui/ui_text.h"

namespace torv::ui {

const ControlNames& ScenarioControls() {
  static const ControlNames names = [] {
    ControlNames all;
    ScenarioFile scratch;
    for (const ScenarioRecord& record : ScenarioRecords(scratch))
      for (const ScenarioValue& value : record.Values) all.emplace(value.Control);
    return all;
  }();
  return names;
}

const ControlNames& RunInputControls() {
  static const ControlNames names = [] {
    ControlNames run;
    ParameterSet scratch;
    for (const FieldBinding& binding : BindFields(scratch)) run.emplace(binding.Control);
    for (const char* option :
         {control::kFCSRandom, control::kFCSSystematic, control::kLotRandom, control::kLotSystematic})
      run.emplace(option);
    return run;
  }();
  return names;
}

Fields Restricted(const Fields& fields, const ControlNames& names) {
  Fields kept;
  for (const auto& [name, text] : fields.Text)
    if (names.contains(name)) kept.Text.emplace(name, text);
  for (const auto& [name, state] : fields.Check)
    if (names.contains(name)) kept.Check.emplace(name, state);
  for (const auto& [name, selected] : fields.Option)
    if (names.contains(name)) kept.Option.emplace(name, selected);
  return kept;
}

bool SameFields(const Fields& a, const Fields& b) {
  return a.Text == b.Text && a.Check == b.Check && a.Option == b.Option;
}

FieldWatch::FieldWatch(QWidget& root, QObject* parent) : QObject(parent), root_(root) {
  const ControlNames& watched = ScenarioControls();
  auto isWatched = [&watched](const QObject* control) { return watched.contains(Std(control->objectName())); };
  for (QLineEdit* box : root.findChildren<QLineEdit*>())
    if (isWatched(box)) connect(box, &QLineEdit::textChanged, this, &FieldWatch::Touched);
  for (QPlainTextEdit* box : root.findChildren<QPlainTextEdit*>())
    if (isWatched(box)) connect(box, &QPlainTextEdit::textChanged, this, &FieldWatch::Touched);
  for (QCheckBox* box : root.findChildren<QCheckBox*>())
    if (isWatched(box)) connect(box, &QCheckBox::stateChanged, this, &FieldWatch::Touched);
  // Choosing another button of a group toggles two, the one going off and the one coming on, so
  // one click can signal twice.
  for (QRadioButton* option : root.findChildren<QRadioButton*>())
    if (isWatched(option)) connect(option, &QRadioButton::toggled, this, &FieldWatch::Touched);
}

Fields FieldWatch::Current() const { return Restricted(ReadFields(root_), ScenarioControls()); }

void FieldWatch::Touched() {
  if (batches_ == 0) Q_EMIT changed();
}

FieldWatch::Batch::Batch(FieldWatch& watch) : watch_(watch) { ++watch_.batches_; }

// Signals even when no touch arrived, since option buttons are written silently. Batches nest:
// going from 2 to 1 says nothing, from 1 to 0 signals once.
FieldWatch::Batch::~Batch() {
  if (--watch_.batches_ == 0) Q_EMIT watch_.changed();
}

}  // namespace torv::ui
