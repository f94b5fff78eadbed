/*
 * Runs the engine on typed inputs, with the check in front or left to the caller, and turns the
 * engine's refusals into problems that name window fields.
 */
#include "inputs/checked_run.h"

namespace torv {

std::vector<Problem> RunSimulation(const RunInputs& inputs, RandomSource& rng, ModelState& model,
                                   const ProgressFn& progress, int threads) {
  std::vector<Problem> problems = CheckRunInputs(inputs);
  // Returning here leaves both rng and model untouched.
  if (!problems.empty()) return problems;
  return RunCheckedSimulation(inputs, rng, model, progress, threads);
}

std::vector<Problem> RunCheckedSimulation(const RunInputs& inputs, RandomSource& rng, ModelState& model,
                                          const ProgressFn& progress, int threads) {
  const TestingSchemes schemes{inputs.FCSScheme, inputs.LotScheme};
  return NamedProblems(SimulateCheckedRun(inputs.Params, schemes, rng, model, progress, threads));
}

}  // namespace torv
