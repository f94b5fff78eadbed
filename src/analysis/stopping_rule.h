#pragma once
// Replications until the mean of one statistic is known well enough: batches
// of replications are added until the 95% half-width (Student's t) of that
// statistic's mean is at most a target, or a largest R is reached. The set
// starts at the plan's R and doubles (R, 2R, 4R, ... capped at the largest R),
// and replication i keeps the seed base + i, so a set stopped at R is the set
// a plain run of R replications gives, value for value.
#include <functional>
#include <optional>
#include <string>

#include "analysis/replications.h"
#include "analysis/thread_pool.h"
#include "inputs/run_inputs.h"

namespace torv::analysis {

inline constexpr int kStoppingStartReplications = 8;
inline constexpr int kStoppingMaxReplications = 1024;

struct StoppingRule {
  std::string Statistic = "Log SSR";  // a name of StatisticNames()
  double TargetHalfwidth = 0;
  int MaxReplications = kStoppingMaxReplications;
};

struct StoppingOutcome {
  ReplicationSet Set;  // every replication run, by i (R = Set.Seeds.size())
  // The 95% half-width of the statistic's mean over its defined values in
  // Set; none while fewer than two are defined.
  std::optional<double> Halfwidth;
  bool Met = false;  // Halfwidth is at most the target
};

// Whether the rule's statistic is one of StatisticNames().
bool KnownStatistic(const std::string& name);

// The 95% half-width of the mean of `statistic` over the set's defined
// values; none when fewer than two are defined or the name is unknown.
std::optional<double> HalfwidthOf(const ReplicationSet& set, const std::string& statistic);

// Runs `plan` (its Replications being the first batch) by batches through
// `runBatch`, which runs a plan of its own replications 0..R-1 from its own
// base seed, until the rule is met or the set holds rule.MaxReplications.
// A batch that is cancelled or refused ends the loop with that batch's set
// (Cancelled, or its Problems and RefusedSeed), as a plain run would.
using BatchRunner = std::function<ReplicationSet(const ReplicationPlan& batch)>;
StoppingOutcome RunUntilHalfwidth(const ReplicationPlan& plan, const StoppingRule& rule, const BatchRunner& runBatch);

// The same with RunReplications on `inputs`.
StoppingOutcome RunUntilHalfwidth(const RunInputs& inputs, const ReplicationPlan& plan, const StoppingRule& rule,
                                  const JobControl& control = {});

}  // namespace torv::analysis
