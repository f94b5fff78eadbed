#pragma once
// Saving the scenario the fields hold, and loading one into them.
#include <optional>
#include <string>

#include "inputs/fields.h"
#include "inputs/run_inputs.h"
#include "scenario/scenario_file.h"
#include "scenario/scenario_writer.h"

namespace torv {

// The scenario the fields hold, as a file carries it: the parameters as
// ReadParameters converts them (an empty or non-numeric field becomes 0),
// the run information and the option buttons as they stand.
ScenarioFile ScenarioFromFields(const Fields& fields);

// Writes the scenario the fields hold to `path`, used unchanged.
FileOutcome SaveScenario(const Fields& fields, const std::string& path);

struct ScenarioLoad {
  std::string Error;  // empty on success; otherwise names the file, the record and what is wrong
  // The calibration product the file selects, for the caller to apply (it
  // writes that product's targets). Empty when the file selects neither.
  std::optional<CalibrationProduct> Calibration;
  bool Ok() const { return Error.empty(); }
};

// Puts a scenario into the fields: run information, the sampling and
// calibration option buttons (set in file order, each selected button
// clearing its partner; a pair with neither selected stays as it was), then
// ShowParameters. Returns the calibration product selected.
std::optional<CalibrationProduct> ApplyScenario(const ScenarioFile& scenario, Fields& fields);

// The calibration product the file selects (Frankfurters over Deli Meats when
// both are), or none when it selects neither.
std::optional<CalibrationProduct> SelectedProduct(const ScenarioFile& scenario);

// The run inputs of a scenario as the reader gives it (finite numbers, whole
// counts), taken from its values as they are: the same inputs ApplyScenario
// and ParseRunInputs give, which find no unreadable text in such a scenario.
// A greyed hold box runs as clear; an option pair with neither (or both)
// selected runs systematic, Frankfurters only when selected.
RunInputs RunInputsOfScenario(const ScenarioFile& scenario);

// Reads the whole file at `path` and, only when all of it is sound, puts it
// into the fields. On an error the fields are left exactly as they were.
ScenarioLoad LoadScenario(const std::string& path, Fields& fields);

}  // namespace torv
