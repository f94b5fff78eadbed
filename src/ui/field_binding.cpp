/*
 * Moves the state of the input controls between a widget tree and a Fields value, matched by
 * object name. Reading collects controls by type and name prefix; writing goes through the stored
 * names and skips those with no matching control.
 */
#include "ui/field_binding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QWidget>

#include "ui/ui_text.h"

namespace torv::ui {

namespace {

// Check-box states as the model holds them: 0 cleared, 1 ticked, 2 greyed.
int ModelCheckState(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    case Qt::Unchecked:
      break;
  }
  return 0;
}

Qt::CheckState BoxState(int state) {
  return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

bool HasPrefix(const QObject& control, const char* prefix) {
  return control.objectName().startsWith(QLatin1String(prefix));
}

}  // namespace

Fields ReadFields(const QWidget& root) {
  Fields fields;
  // The search covers all descendants, and the prefix keeps out other line edits, such as the one
  // inside a spin box.
  for (const QLineEdit* box : root.findChildren<QLineEdit*>())
    if (HasPrefix(*box, "txt")) fields.SetText(Std(box->objectName()), Std(box->text()));
  for (const QPlainTextEdit* box : root.findChildren<QPlainTextEdit*>())
    if (HasPrefix(*box, "txt")) fields.SetText(Std(box->objectName()), Std(box->toPlainText()));
  for (const QCheckBox* box : root.findChildren<QCheckBox*>())
    if (HasPrefix(*box, "chk")) fields.SetCheck(Std(box->objectName()), ModelCheckState(box->checkState()));
  for (const QRadioButton* option : root.findChildren<QRadioButton*>())
    if (HasPrefix(*option, "opt")) fields.SetOption(Std(option->objectName()), option->isChecked());
  return fields;
}

void WriteFields(QWidget& root, const Fields& fields) {
  for (const auto& [name, text] : fields.Text) {
    // Single-line and multi-line boxes share one text map, so the second type is tried only when
    // the first finds nothing.
    if (auto* box = root.findChild<QLineEdit*>(Qs(name))) {
      box->setText(Qs(text));
    } else if (auto* multi = root.findChild<QPlainTextEdit*>(Qs(name))) {
      multi->setPlainText(Qs(text));
    }
  }
  for (const auto& [name, state] : fields.Check) {
    auto* box = root.findChild<QCheckBox*>(Qs(name));
    // A state outside 0 to 2 leaves the box as it is; BoxState would turn a 7 into cleared.
    if (!box || state < 0 || state > 2) continue;
    box->setCheckState(BoxState(state));
  }
  for (const auto& [name, selected] : fields.Option)
    if (auto* option = root.findChild<QRadioButton*>(Qs(name))) SetOptionSelected(*option, selected);
}

void SetOptionSelected(QRadioButton& option, bool selected) {
  // This option emits no signals while it is set, and the blocker restores signalling on every
  // return.
  const QSignalBlocker quiet(option);
  if (selected) {
    option.setChecked(true);
    return;
  }
  // A selected option of an exclusive frame cannot be cleared directly.
  const bool exclusive = option.autoExclusive();
  // Exclusivity is lifted just for the clearing and then put back as it was, so a frame can end
  // with no option selected.
  option.setAutoExclusive(false);
  option.setChecked(false);
  option.setAutoExclusive(exclusive);
}

}  // namespace torv::ui
