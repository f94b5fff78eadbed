/*
 * Carries field contents into a ParameterSet through a list of bindings built from the control
 * catalogue. BindFields takes raw pointers into the set it is given, ReadField follows one of them
 * according to its kind, and ReadParameters does so for the whole list. The bindings are valid
 * only while that set stays alive and in place.
 */
#include "inputs/parameter_fields.h"

#include "inputs/control_catalogue.h"
#include "support/number_text.h"

namespace torv {

std::vector<FieldBinding> BindFields(ParameterSet& p) {
  std::vector<FieldBinding> out;
  out.reserve(ParameterControls().size());
  for (const ControlSpec& c : ParameterControls()) {
    FieldBinding f{c.Name, c.Caption(), c.Kind};
    // The accessor a control has decides which pointer is filled; the others stay null, so code
    // using a binding must choose the pointer by Kind.
    if (c.Real) f.Real = &c.Real(p);
    if (c.Count) f.Count = &c.Count(p);
    if (c.Flag) f.Flag = &c.Flag(p);
    if (c.Text) f.Text = &c.Text(p);
    out.push_back(std::move(f));
  }
  return out;
}

std::string CaptionOf(std::string_view control) {
  const ControlSpec* c = FindControl(control);
  return c ? c->Caption() : std::string();
}

// State 2 is kept as 2 by a Check but becomes 0 in a HoldFlag; bindings of other kinds are left
// untouched.
void StoreCheckState(const FieldBinding& f, int state) {
  if (f.Kind == FieldKind::Check) *f.Count = state;
  if (f.Kind == FieldKind::HoldFlag) *f.Flag = state == 1 ? 1 : 0;  // only a ticked box holds
}

std::optional<NumberReading> ReadField(const Fields& fields, const FieldBinding& f) {
  switch (f.Kind) {
    case FieldKind::Real: {
      const NumberReading reading = ReadNumberText(fields.TextOf(f.Control));
      *f.Real = reading.Value;
      return reading;
    }
    case FieldKind::Count: {
      const NumberReading reading = ReadNumberText(fields.TextOf(f.Control));
      *f.Count = SaturatingCount(reading.Value);
      return reading;
    }
    case FieldKind::Check:
    case FieldKind::HoldFlag:
      StoreCheckState(f, fields.CheckOf(f.Control));
      break;
    case FieldKind::Text:
      *f.Text = std::string(fields.TextOf(f.Control));
      break;
  }
  return std::nullopt;
}

void ReadParameters(const Fields& fields, ParameterSet& params) {
  for (const FieldBinding& f : BindFields(params)) ReadField(fields, f);
}

// Fills a throwaway set so that the count passes through the same conversion as in a full read.
int32_t ReadNLots(const Fields& fields) {
  ParameterSet p;
  ReadParameters(fields, p);
  return p.NLots;
}

}  // namespace torv
