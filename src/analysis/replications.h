#pragma once
// Many whole runs of one scenario, replication i seeded base + i, spread over
// worker threads with one workspace and one random source each. Any
// replication can be replayed as the single run with its seed.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/summary_statistics.h"
#include "analysis/thread_pool.h"
#include "engine/draw_scheme.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"

namespace torv::analysis {

// The replications i with i mod Count == Index: N machines each running one
// of the N shards run every replication once, with no word between them,
// since replication i depends on nothing but its seed.
struct Shard {
  int Index = 0;
  int Count = 1;  // 1: the whole set

  // How many of replications 0..total-1 the shard holds.
  int Size(int total) const { return Count >= 1 && Index >= 0 && Index < total ? (total - 1 - Index) / Count + 1 : 0; }
  // Index i of the shard's j-th replication.
  int Replication(int j) const { return Index + j * Count; }
  bool operator==(const Shard&) const = default;
};

struct ReplicationPlan {
  int Replications = 0;
  uint32_t BaseSeed = 0;
  int Threads = 0;  // 0: one per core
  // Points of the retail curve each replication keeps (0: none), for a band
  // of curves; a few thousand draw smoothly.
  int CurvePoints = 0;
  // Which of the replications to run; all by default.
  Shard Part{};
  // Keyed by default: each source of randomness keeps its own stream, so
  // scenarios run on the same seeds differ by the inputs, not by where their
  // draws fell.
  DrawScheme Draws = DrawScheme::Keyed;
};

// The replications of a plan, by i; a shard's set holds only its own, the
// j-th being replication Part.Replication(j).
struct ReplicationSet {
  uint32_t BaseSeed = 0;
  DrawScheme Draws = DrawScheme::Keyed;
  Shard Part{};
  std::vector<uint32_t> Seeds;  // seed of replication i, by i
  // Values[s][i]: statistic s (in the order of StatisticNames) of
  // replication i; empty where that run gave no number.
  std::vector<MaybeValues> Values;
  // RetailCurves[i]: the retail curve of replication i (see RunReplication).
  std::vector<std::vector<double>> RetailCurves;
  // RunWarnings[i]: why the results of replication i are not all finite;
  // empty when they are.
  std::vector<std::string> RunWarnings;
  // Stopped through JobControl::Cancel: no values are given.
  bool Cancelled = false;
  // A replication the model refused part way (a stage gave up): its seed and
  // why. No values are given.
  std::vector<Problem> Problems;
  uint32_t RefusedSeed = 0;

  bool Complete() const { return !Cancelled && Problems.empty(); }
};

// "seed 17: ..." for each replication whose results are not all finite, in
// the order of the replications.
std::vector<std::string> WarningLines(const ReplicationSet& set);

// The whole set from all its shards, parts[k] being the complete shard k of
// parts.size() of one plan: the set an unsharded run of that plan gives, bit
// for bit.
ReplicationSet JoinShards(const std::vector<ReplicationSet>& parts);

// What every replication of these inputs would be refused for, checked once
// before any starts (the lot file aside: replications write none).
std::vector<Problem> CheckReplicationInputs(const RunInputs& inputs);

// Runs the replications of plan.Part out of plan.Replications (all of them
// unless a shard is asked for) of the inputs. Progress counts
// replications; on Cancel the set comes back with Cancelled and no values, so
// a caller's previous results stay as they were.
ReplicationSet RunReplications(const RunInputs& inputs, const ReplicationPlan& plan, const JobControl& control = {});

// Across the replications, at each probability of the retail curve: the
// median LM at retail and the 2.5% and 97.5% points. Replications without a
// curve are left out; empty when none has one.
struct CurveBand {
  std::vector<double> Probability, Median, Low, High;
};
CurveBand RetailCurveBand(const ReplicationSet& set);

// The same for several scenarios over the same seeds, the replications of
// one seed run side by side; progress counts runs of every scenario.
std::vector<ReplicationSet> RunReplicationSets(const std::vector<RunInputs>& scenarios, const ReplicationPlan& plan,
                                               const JobControl& control = {});

}  // namespace torv::analysis
