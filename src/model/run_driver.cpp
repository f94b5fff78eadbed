/*
 * Runs one simulation from input check to post-processing. The stages hand data on through the
 * arrays of one ModelState and draw from one random source, so their order decides both what a
 * stage finds in the arrays and which random numbers it gets.
 */
#include "model/run_driver.h"

#include "model/stages.h"

namespace torv {
namespace {

void Report(const ProgressFn& progress, std::string_view stageName, double fraction) {
  if (progress) progress(stageName, fraction);
}

}  // namespace

void RunStages(const RunInputs& inputs, RandomSource& rng, ModelState& next, const ProgressFn& progress) {
  const ParameterSet& p = next.Params;
  RunArrays& a = next.Arrays;
  Report(progress, stage::kContamination, kSimulationShares.Contamination);
  generateCE(p, rng, a);
  Report(progress, stage::kSchedules, kSimulationShares.Schedules);
  if (inputs.LotScheme == TestingScheme::Random) ScheduleLotTestsRandom(p, rng, a);
  else ScheduleLotTestsSystematic(p, rng, a);
  if (inputs.FCSScheme == TestingScheme::Random) ScheduleFCSTestsRandom(p, rng, a);
  else ScheduleFCSTestsSystematic(p, rng, a);
  Report(progress, stage::kLots, kSimulationShares.Lots);
  SimulateLots(p, rng, a);
  Report(progress, stage::kPostProcess, kSimulationShares.PostProcess);
  PostProcess(p, rng, a);
}

std::vector<Problem> RunSimulation(const RunInputs& inputs, RandomSource& rng, ModelState& model,
                                   const ProgressFn& progress) {
  std::vector<Problem> problems = CheckRunInputs(inputs);
  // Leaving here keeps `model` as it was, with the last run's parameters and arrays.
  if (!problems.empty()) return problems;
  return RunCheckedSimulation(inputs, rng, model, progress);
}

std::vector<Problem> RunCheckedSimulation(const RunInputs& inputs, RandomSource& rng, ModelState& model,
                                          const ProgressFn& progress) {
  Report(progress, stage::kPreparing, 0.0);
  // The run writes over the last one's arrays rather than building a second
  // state beside them: a run of a million lots per size holds 400 MB.
  SizeRunArrays(inputs.Params.NLots, model.Arrays);
  // RunStages takes its ParameterSet from the model and only the two testing schemes from
  // `inputs`, so this copy has to come before it.
  model.Params = inputs.Params;
  try {
    RunStages(inputs, rng, model, progress);
  } catch (const RunRefused& refused) {
    // Parameters and arrays are already overwritten at this point, so after such a refusal `model`
    // no longer holds the previous run.
    return refused.Problems();
  }
  return {};
}

}  // namespace torv
