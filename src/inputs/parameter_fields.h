#pragma once
// The controls of the window that fill the ParameterSet: each value bound to
// its control (name, caption, kind), and the reading of the window's fields
// into the set. The engine sees only the filled ParameterSet.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parameter_set.h"
#include "inputs/fields.h"
#include "support/number_text.h"

namespace torv {

// How a control's value is held in the ParameterSet.
enum class FieldKind {
  Real,      // text box, lenient number
  Count,     // text box, lenient number rounded half to even, 32-bit
  Check,     // check box, tri-state kept as it is
  HoldFlag,  // check box, 1 only when ticked (state 1)
  Text,      // text box, kept as it is
};

// One control of the ParameterSet, bound to the value it fills.
struct FieldBinding {
  std::string_view Control;  // txtNLots, chkHoldFCSLarge, ...
  std::string Caption;       // caption on the input page, with the plant size for triples
  FieldKind Kind;
  double* Real = nullptr;
  int32_t* Count = nullptr;  // Count and Check
  int16_t* Flag = nullptr;   // HoldFlag
  std::string* Text = nullptr;
};

// Every control of the ParameterSet in the order ReadParameters reads them,
// bound to the values of `params`.
std::vector<FieldBinding> BindFields(ParameterSet& params);

// The caption of a ParameterSet control ("No. Lots to Simulate:"), or empty.
std::string CaptionOf(std::string_view control);

// Stores a check box's state in a Check or HoldFlag binding as the model
// holds it: a Check keeps the state, a HoldFlag is 1 only when ticked (1).
void StoreCheckState(const FieldBinding& field, int state);

// Reads one field into the value it is bound to. A number field's text is read
// once and that reading returned, so a check judges the text by the very
// reading that gave the value; other kinds return nothing.
std::optional<NumberReading> ReadField(const Fields& fields, const FieldBinding& field);

// Reads every field into the ParameterSet with the model's conversions. Reports
// nothing: out-of-range counts saturate (such runs are refused beforehand).
void ReadParameters(const Fields& fields, ParameterSet& params);

// The lot count as SizeRunArrays reads it from txtNLots.
int32_t ReadNLots(const Fields& fields);

}  // namespace torv
