#pragma once
// One-at-a-time sensitivity: a chosen output (any statistic of a replication:
// the log SSR, a calibration percentile, Q90/Q95/Q99, a count) at each
// parameter's low and high value with every other input at its base value,
// all on the same seeds, so the differences are the parameters' and not the
// seeds'. Effects come sorted by their largest deviation from the base value,
// largest first, for a tornado chart: an output that is not monotone in a
// parameter (both ends above the base, say) ranks by how far it moves, not by
// how far its two ends lie apart.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "analysis/summary_statistics.h"
#include "analysis/thread_pool.h"
#include "engine/draw_scheme.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"

namespace torv::analysis {

struct SensitivityPlan {
  std::vector<FitParameter> Parameters;  // each with its low and high value
  std::string Output;                    // a name of StatisticNames(), e.g. "Log SSR"
  int Replications = 8;
  uint32_t BaseSeed = 0;
  int Threads = 0;
  Shard Part{};  // which replications RunSensitivityRuns runs; all by default
  // Keyed: each variant draws what the base draws wherever the model allows,
  // so the swings are the parameters' rather than the draws'.
  DrawScheme Draws = DrawScheme::Keyed;
};

// One end's change from the base, paired seed by seed: the differences
// variant - base over the seeds where both have a value.
struct EndChange {
  int Pairs = 0;      // seeds where both the variant and the base have a value
  int Undefined = 0;  // seeds where either has none (left out of the interval)
  // 95% t interval of the mean paired difference; none below two pairs.
  std::optional<Interval> Band;
};

struct Effect {
  std::string Param;
  double Low = 0, High = 0;
  std::optional<double> AtLow, AtHigh;           // mean of the output over the defined replications
  std::vector<Problem> RefusedLow, RefusedHigh;  // the value was refused; no mean
  // AtLow - Base and AtHigh - Base, none unless both means are known.
  std::optional<double> ChangeLow, ChangeHigh;
  EndChange PairedLow, PairedHigh;
  // The rank: max(|ChangeLow|, |ChangeHigh|) over the ends that are known,
  // none when neither is.
  std::optional<double> Deviation;
  // |AtHigh - AtLow|, none unless both are known. Not the rank: kept for
  // readers of the older outputs.
  std::optional<double> Swing() const;
};

// The change of one end from the base with its paired interval: base[i] and
// variant[i] are the output on seed i.
EndChange PairedChange(const MaybeValues& base, const MaybeValues& variant);

struct SensitivityResult {
  // The plan or the base scenario was refused, or a run gave up part way.
  std::vector<Problem> Problems;
  std::string RefusedRun;  // the run that gave up: "txtGrowth at 0.5, seed 17"
  std::vector<uint32_t> Seeds;
  std::optional<double> Base;   // the output at the base values
  std::vector<Effect> Effects;  // by Deviation, largest first; unknown ones last
  bool Cancelled = false;
};

std::vector<Problem> CheckSensitivityPlan(const RunInputs& inputs, const SensitivityPlan& plan);

// The runs behind a result, one set per variant of the inputs: the base
// values (variant 0), then parameter k at its low (2k + 1) and at its high
// value (2k + 2), every variant on the same seeds.
struct SensitivityRuns {
  std::vector<Problem> Problems;  // as SensitivityResult's
  std::string RefusedRun;
  // By variant: why the checks refuse its value, which then has no runs.
  std::vector<std::vector<Problem>> Refused;
  std::vector<ReplicationSet> Sets;  // by variant: its replications of plan.Part
  bool Cancelled = false;
};

// Runs the replications of plan.Part of every variant the checks accept. A
// run that gives up part way stops them all and refuses the whole study, as
// it refuses a replicate run: no mean of that variant could be given.
SensitivityRuns RunSensitivityRuns(const RunInputs& inputs, const SensitivityPlan& plan,
                                   const JobControl& control = {});

// The runs of the whole plan from all its shards, parts[k] being the complete
// shard k of parts.size(): what an unsharded RunSensitivityRuns gives.
SensitivityRuns JoinShards(const std::vector<SensitivityRuns>& parts);

// The output's mean over each variant's replications, the changes from the
// base with their paired intervals, effects by deviation.
SensitivityResult SensitivityOf(const SensitivityPlan& plan, const SensitivityRuns& runs);

SensitivityResult RunSensitivity(const RunInputs& inputs, const SensitivityPlan& plan, const JobControl& control = {});

}  // namespace torv::analysis
