#pragma once
// Writing a scenario into the input fields: the ParameterSet shown after a
// load, and the blank fields of File, New.
#include "inputs/fields.h"
#include "engine/parameter_set.h"

namespace torv {

// Puts every ParameterSet value into its field: numbers in general form with
// "." (15 significant digits, or 17 where 15 would not read back as the same
// value), counts as plain integers, check-box states as stored, the output
// file name as it is. Run information and option buttons are not touched.
void ShowParameters(const ParameterSet& params, Fields& fields);

// File, New (after the user answered Yes): every text field of the
// ParameterSet empty, the hold and FCS-action boxes clear, "Dispose product"
// ticked. Run information, option buttons and the ParameterSet stay as they are.
void NewScenarioFields(Fields& fields);

// The warning File, New asks about first (Yes and No, No the default).
inline constexpr const char* kNewScenarioWarning = "Warning.  You are about to delete all current data.  Continue?";

}  // namespace torv
