#pragma once
// A scenario as a scenario file carries it: the run information, every
// ParameterSet value, the two sampling schemes and the calibration product.
// Files are parsed whole into this plain value before anything on screen
// changes, so a damaged file never leaves a half-loaded scenario.
#include <string>

#include "model/parameter_set.h"
#include "results/calibration.h"  // CalibrationProduct

namespace torv {

struct ScenarioFile {
  std::string RunName, Authors, Date, Description;  // txtRunName, txtAuthors, txtDate, txtDescription
  ParameterSet Params;
  bool FCSRandom = false, FCSSystematic = false;  // optFCSRandom, optFCSSystematic
  bool LotRandom = false, LotSystematic = false;  // optLotRandom, optLotSystematic
  bool CalibrateDeliMeats = false, CalibrateFrankfurters = false;  // optCalibrateDeliMeats, optCalibrateFrankfurters

  bool operator==(const ScenarioFile&) const = default;
};

// Control names of the scenario settings that are not ParameterSet fields.
namespace control {
inline constexpr const char* kRunName = "txtRunName";
inline constexpr const char* kAuthors = "txtAuthors";
inline constexpr const char* kDate = "txtDate";
inline constexpr const char* kDescription = "txtDescription";
inline constexpr const char* kFCSRandom = "optFCSRandom";
inline constexpr const char* kFCSSystematic = "optFCSSystematic";
inline constexpr const char* kLotRandom = "optLotRandom";
inline constexpr const char* kLotSystematic = "optLotSystematic";
inline constexpr const char* kCalibrateDeliMeats = "optCalibrateDeliMeats";
inline constexpr const char* kCalibrateFrankfurters = "optCalibrateFrankfurters";
}  // namespace control

}  // namespace torv
