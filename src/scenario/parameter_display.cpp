#include "scenario/parameter_display.h"

#include <string>

#include "model/number_text.h"

namespace torv {

void ShowParameters(const ParameterSet& params, Fields& fields) {
  ParameterSet copy = params;  // the catalogue binds to a mutable value; nothing is changed
  for (const FieldBinding& f : BindFields(copy)) {
    switch (f.Kind) {
      case FieldKind::Real: fields.SetText(f.Control, FormatRoundTrip(*f.Real)); break;
      case FieldKind::Count: fields.SetText(f.Control, std::to_string(*f.Count)); break;
      case FieldKind::Check: fields.SetCheck(f.Control, static_cast<int16_t>(*f.Count)); break;
      case FieldKind::HoldFlag: fields.SetCheck(f.Control, *f.Flag); break;
      case FieldKind::Text: fields.SetText(f.Control, *f.Text); break;
    }
  }
}

void NewScenarioFields(Fields& fields) {
  ParameterSet scratch;
  for (const FieldBinding& f : BindFields(scratch)) {
    switch (f.Kind) {
      case FieldKind::Real:
      case FieldKind::Count:
      case FieldKind::Text: fields.SetText(f.Control, ""); break;
      case FieldKind::HoldFlag: fields.SetCheck(f.Control, 0); break;
      case FieldKind::Check: fields.SetCheck(f.Control, f.Control == "chkLotPositiveActionDispose" ? 1 : 0); break;
    }
  }
}

}  // namespace torv
