#pragma once
// A run of the engine on typed inputs: checked first, and what the engine
// refuses part way named as the window shows its fields.
#include <vector>

#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"

namespace torv {

// Steps 2 to 8 of a run (see SimulateCheckedRun). Inputs that would hang,
// crash or index outside an array are refused before anything changes: the
// problems are returned and `model` is left as it was. A stage that gives up
// part way returns its problems with `model` holding part of a run. The
// random stream has moved on only when the run started.
std::vector<Problem> RunSimulation(const RunInputs& inputs, RandomSource& rng, ModelState& model,
                                   const ProgressFn& progress = {}, int threads = 1);

// The same for inputs that CheckRunInputs has already passed.
std::vector<Problem> RunCheckedSimulation(const RunInputs& inputs, RandomSource& rng, ModelState& model,
                                          const ProgressFn& progress = {}, int threads = 1);

}  // namespace torv
