#pragma once
// A scenario as a scenario file carries it: the run information, every
// ParameterSet value, the two sampling schemes and the calibration product.
// Files are parsed whole into this plain value before anything on screen
// changes, so a damaged file never leaves a half-loaded scenario.
#include <string>

#include "inputs/control_catalogue.h"
#include "engine/parameter_set.h"
#include "inputs/run_inputs.h"

namespace torv {

struct ScenarioFile {
  std::string RunName, Authors, Date, Description;  // txtRunName, txtAuthors, txtDate, txtDescription
  ParameterSet Params;
  bool FCSRandom = false, FCSSystematic = false;                   // optFCSRandom, optFCSSystematic
  bool LotRandom = false, LotSystematic = false;                   // optLotRandom, optLotSystematic
  bool CalibrateDeliMeats = false, CalibrateFrankfurters = false;  // optCalibrateDeliMeats, optCalibrateFrankfurters

  bool operator==(const ScenarioFile&) const = default;
};

}  // namespace torv
