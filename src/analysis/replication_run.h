#pragma once
// One replication: a whole run of the typed inputs with its own seed, exactly
// the run `torv-run SCENARIO --seed N` makes, but writing no lot file. This is
// the one place the analysis code calls the engine.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_scheme.h"
#include "engine/run_driver.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"
#include "results/run_result.h"

namespace torv::analysis {

// What a worker keeps from one replication to the next.
struct Workspace {
  ModelState Model;
};

struct ReplicationRun {
  // The run was refused, or a stage gave up part way; nothing else is set.
  std::vector<Problem> Problems;
  // What the run gave, at full precision.
  RunResult Result;
  // Results that are not finite, as a single run would report them.
  std::string Warnings;
  // LM at retail (cfu/g) at the cumulative probabilities CurveProbability(k,
  // points), k = 0..points-1; empty when no points were asked for or no lot
  // reached retail.
  std::vector<double> RetailCurve;
};

// The k-th of `points` evenly spread cumulative probabilities, (k + 0.5) / points.
inline double CurveProbability(int k, int points) { return (k + 0.5) / points; }

// Values at those probabilities of the empirical distribution of values[1..n]
// (the smallest value v with a share p at or below it), read from a sorted
// copy.
std::vector<double> CurveAtProbabilities(const double* values, int32_t n, int points);

// Seeds a fresh RandomSource of the scheme `draws` with `seed`, runs the
// inputs with the output-file name cleared, and returns its result. The
// calibration compares with the targets of inputs.Product. With curvePoints
// above 0 the retail curve is kept as well.
ReplicationRun RunReplication(const RunInputs& inputs, uint32_t seed, DrawScheme draws, Workspace& workspace,
                              int curvePoints = 0);

// Seed of replication i of a set with base seed `base`: base + i, wrapping
// past 4294967295 to 0.
inline uint32_t ReplicationSeed(uint32_t base, int i) { return base + static_cast<uint32_t>(i); }

}  // namespace torv::analysis
