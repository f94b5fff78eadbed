#pragma once
// Every input field as a run read it, in the order of the pages: the run
// information, the model's inputs, the testing types and the calibration
// product, then any other control the fields hold. The results export and
// the report list the inputs from here, so both name them alike.
#include <string>
#include <vector>

#include "inputs/fields.h"

namespace torv::report {

struct InputAsRun {
  std::string Page;     // "Plant Data"; empty for a control that is not a model input
  std::string Caption;  // as shown beside the field; "(not a model input)" for the others
  std::string Control;  // txtNLots
  std::string Value;    // the text; "selected" / "not selected" for an option; 0, 1 or 2 for a check box
};

std::vector<InputAsRun> InputsAsRun(const Fields& inputs);

}  // namespace torv::report
