/*
 * Moves parameter values into the input fields by walking the control catalogue, choosing SetText
 * or SetCheck by field kind. One function binds a ParameterSet and shows its values; the other
 * needs no ParameterSet and resets the same kinds of control to blank text or their cleared state.
 */
#include "scenario/parameter_display.h"

#include "inputs/control_catalogue.h"

#include <string>

#include "support/number_text.h"

namespace torv {

void ShowParameters(const ParameterSet& params, Fields& fields) {
  ParameterSet copy = params;  // the catalogue binds to a mutable value; nothing is changed
  for (const FieldBinding& f : BindFields(copy)) {
    switch (f.Kind) {
      case FieldKind::Real:
        fields.SetText(f.Control, FormatRoundTrip(*f.Real));
        break;
      case FieldKind::Count:
        fields.SetText(f.Control, std::to_string(*f.Count));
        break;
      case FieldKind::Check:
        // Check shares its wider integer storage with Count, so the state is narrowed here; a
        // HoldFlag needs no cast.
        fields.SetCheck(f.Control, static_cast<int16_t>(*f.Count));
        break;
      case FieldKind::HoldFlag:
        fields.SetCheck(f.Control, *f.Flag);
        break;
      case FieldKind::Text:
        fields.SetText(f.Control, *f.Text);
        break;
    }
  }
}

void NewScenarioFields(Fields& fields) {
  for (const ControlSpec& c : ParameterControls()) {
    switch (c.Kind) {
      case FieldKind::Real:
      case FieldKind::Count:
      case FieldKind::Text:
        fields.SetText(c.Name, "");
        break;
      case FieldKind::HoldFlag:
      case FieldKind::Check:
        fields.SetCheck(c.Name, c.ClearedState);
        break;
    }
  }
}

}  // namespace torv
