/*
 * Copies each catalogue entry's hint to the tooltip of its named widget, skipping names not found
 * under the root.
 */
#include "ui/pages/field_hints.h"

#include <QWidget>

#include "inputs/control_catalogue.h"
#include "ui/ui_text.h"

namespace torv::ui {

void ShowFieldHints(QWidget& root) {
  for (const ControlSpec& spec : ParameterControls())
    if (auto* field = root.findChild<QWidget*>(Qs(spec.Name))) field->setToolTip(Qs(spec.Hint()));
}

}  // namespace torv::ui
