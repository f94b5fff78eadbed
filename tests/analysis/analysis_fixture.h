#pragma once
// Scenarios for the analysis tests: the example and the golden runner cases,
// read as the runner reads them, with their lot count cut for speed.
#include <gtest/gtest.h>

#include <string>

#include "inputs/fields.h"
#include "inputs/run_inputs.h"
#include "scenario/scenario_io.h"

namespace torv::testing_support {

inline std::string SourcePath(const std::string& relative) { return std::string(TORV_SOURCE_DIR) + "/" + relative; }

inline Fields ScenarioFields(const std::string& relative, int nLots = 0) {
  Fields fields;
  const ScenarioLoad load = LoadScenario(SourcePath(relative), fields);
  EXPECT_TRUE(load.Ok()) << load.Error;
  if (nLots > 0) fields.SetText("txtNLots", std::to_string(nLots));
  return fields;
}

inline RunInputs ScenarioInputs(const std::string& relative, int nLots = 0) {
  ParsedRunInputs parsed = ParseRunInputs(ScenarioFields(relative, nLots));
  EXPECT_TRUE(parsed.Ok());
  return parsed.Inputs;
}

}  // namespace torv::testing_support
