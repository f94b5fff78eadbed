#pragma once
// The window's input controls as the engine's Fields, and back: text boxes
// (txt...), check boxes (chk...) and option buttons (opt...) by control name.
#include "inputs/fields.h"

class QRadioButton;
class QWidget;

namespace torv::ui {

// Every text box, check box and option button under `root`.
Fields ReadFields(const QWidget& root);

// Writes each control that `fields` names into its widget. Option buttons
// change without running their handlers: the caller runs those it needs.
void WriteFields(QWidget& root, const Fields& fields);

// Selects or clears an option button without signals. Selecting clears its
// partners in the same frame; clearing may leave a frame with none selected,
// as the window starts.
void SetOptionSelected(QRadioButton& option, bool selected);

}  // namespace torv::ui
