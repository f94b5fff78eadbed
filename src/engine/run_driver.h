#pragma once
// One run of the simulation: the stages in their fixed order, from the fields
// to the finished lot arrays. The results stages (retail sample, lot file,
// calibration, graph, tables) follow on the same ModelState.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/parameter_set.h"
#include "engine/random_source.h"
#include "engine/refusal.h"
#include "engine/run_arrays.h"
#include "engine/run_stages.h"
#include "engine/testing_scheme.h"

namespace torv {

// The model state a run leaves: the ParameterSet and the run arrays.
struct ModelState {
  ParameterSet Params;
  RunArrays Arrays;
};

// Reports the stage under way ("Simulating lots") and the share of the run
// done, 0..1. Called from the thread that runs the model.
using ProgressFn = std::function<void(std::string_view stage, double fraction)>;

// The share of the simulation done as each of its stages begins, from what
// each costs at a million lots per plant size (bench/run_stages_bench.cpp,
// idle machine): sizing and zeroing the arrays about 11%, contamination
// events 7%, test schedules 14%, the lots 55%, post-processing the last 13%.
struct SimulationShares {
  double Contamination, Schedules, Lots, PostProcess;
};
inline constexpr SimulationShares kSimulationShares{0.11, 0.17, 0.31, 0.87};

// Steps 2 to 8 of a run on parameters the run checks have passed
// (inputs/checked_run.h checks them first): size the arrays, take the
// parameters, lay out the contamination calendar, both testing schedules
// (random or systematic as `schemes` say), simulate the lots and carry them
// to retail.
// The run writes into the arrays `model` already has, so a stage that gives
// up part way (a bound hit) returns its refusals with `model` holding part of
// a run: callers keep what they show from the last run (grids, curves) apart
// from it.
// With keyed draws the run uses up to `threads` threads (the calling one
// among them) and gives the same bytes whatever their number; sequential
// draws take one chain and one thread.
std::vector<Refusal> SimulateCheckedRun(const ParameterSet& params, TestingSchemes schemes, RandomSource& rng,
                                        ModelState& model, const ProgressFn& progress = {}, int threads = 1);

// The stages themselves, on an already sized and read state (for tests and
// for callers that build the state step by step). Throws RunRefused.
void RunStages(TestingSchemes schemes, RandomSource& rng, ModelState& next, const ProgressFn& progress = {},
               int threads = 1);

}  // namespace torv
