// libFuzzer entry for scenario files: the bytes go the whole way File, Open and
// the runner take them (parsed, put into the fields, checked before a run),
// and an accepted scenario is then saved back as text that must read back.
// Any crash, sanitizer report or uncaught exception is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/fields.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "results/lot_file.h"
#include "run/run_model.h"
#include "scenario/scenario_io.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"

namespace {

const std::string kFileName = "fuzz.dat";

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "scenario fuzz: %s\n", what.c_str());
  std::abort();
}

// Save after Open: a scenario that can be written must read back.
void CheckSaveReadsBack(const torv::Fields& fields) {
  const torv::ScenarioFile saved = torv::ScenarioFromFields(fields);
  if (!torv::UnreadableValue(saved).empty()) return;  // Save refuses it by name
  const torv::ParsedScenario again = torv::ParseScenarioText(torv::ScenarioText(saved), kFileName);
  if (!again.File) Finding("a saved scenario does not read back: " + again.Error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const torv::ParsedScenario parsed = torv::ParseScenarioText(text, kFileName);
  if (!parsed.File) {
    if (parsed.Error.empty()) Finding("a refused scenario came without a message");
    return 0;
  }

  torv::Fields fields;
  const std::optional<torv::CalibrationProduct> product = torv::ApplyScenario(*parsed.File, fields);
  torv::ResultGrids grids = torv::StartUpGrids();
  if (product) torv::SelectCalibrationProduct(grids, *product);

  // Every check a run makes before it starts: the fields read as numbers,
  // then the values, with the lot file going by txtOutputFile's name.
  const torv::ParsedRunInputs inputs = torv::ParseRunInputs(fields);
  const std::vector<torv::Problem> problems =
      inputs.Ok() ? torv::CheckModelInputs(inputs.Inputs, torv::LotFilePlacement{}) : inputs.Problems;
  for (const torv::Problem& p : problems)
    if (p.Message.empty()) Finding("a refusal without a message for " + p.Control);
  (void)torv::ProblemsText(problems);

  CheckSaveReadsBack(fields);
  return 0;
}
