/*
 * Adds batches of replications until the 95% half-width of one statistic's mean is small enough or
 * a cap is reached. The loop does not know how a batch is run: it hands a plan to a BatchRunner,
 * appends the set that comes back and lets HalfwidthOf judge everything gathered so far. The
 * overload taking inputs supplies a runner built on RunReplications.
 */
#include "analysis/stopping_rule.h"

#include <algorithm>

#include "analysis/replication_run.h"
#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"

namespace torv::analysis {
namespace {

std::optional<size_t> StatisticIndex(const std::string& name) {
  const auto& names = StatisticNames();
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<size_t>(it - names.begin());
}

// `more` appended to `set`: its replications follow the set's.
void Append(ReplicationSet& set, ReplicationSet&& more) {
  set.Seeds.insert(set.Seeds.end(), more.Seeds.begin(), more.Seeds.end());
  // The first batch meets a set without rows and creates them, one for each statistic.
  if (set.Values.empty()) set.Values.resize(more.Values.size());
  for (size_t s = 0; s < more.Values.size() && s < set.Values.size(); ++s)
    set.Values[s].insert(set.Values[s].end(), more.Values[s].begin(), more.Values[s].end());
  for (auto& curve : more.RetailCurves) set.RetailCurves.push_back(std::move(curve));
  for (auto& warning : more.RunWarnings) set.RunWarnings.push_back(std::move(warning));
}

}  // namespace

bool KnownStatistic(const std::string& name) { return StatisticIndex(name).has_value(); }

std::optional<double> HalfwidthOf(const ReplicationSet& set, const std::string& statistic) {
  const std::optional<size_t> k = StatisticIndex(statistic);
  if (!k || *k >= set.Values.size()) return std::nullopt;
  const Summary s = Summarize(set.Values[*k]);
  if (!s.Mean || !s.Sd) return std::nullopt;
  const std::optional<Interval> band = MeanInterval(*s.Mean, *s.Sd, s.Defined);
  if (!band) return std::nullopt;
  // For 4 defined values with a standard deviation of 2, t is 3.182 and the result 3.182 * 2 / 2 =
  // 3.182.
  return (band->High - band->Low) / 2;
}

StoppingOutcome RunUntilHalfwidth(const ReplicationPlan& plan, const StoppingRule& rule, const BatchRunner& runBatch) {
  StoppingOutcome out;
  out.Set.BaseSeed = plan.BaseSeed;
  out.Set.Draws = plan.Draws;
  // At least 1, since clamp needs its upper bound not to lie below its lower one.
  const int most = std::max(1, rule.MaxReplications);
  int next = std::clamp(plan.Replications, 1, most);
  while (next > 0) {
    const int done = static_cast<int>(out.Set.Seeds.size());
    ReplicationPlan batch = plan;
    batch.Replications = next;
    // With base seed 100 and 8 replications done, the batch starts at seed 108.
    batch.BaseSeed = ReplicationSeed(plan.BaseSeed, done);
    // Drops any shard of the plan, as the rule judges whole batches.
    batch.Part = {};
    ReplicationSet more = runBatch(batch);
    if (!more.Complete()) {
      more.BaseSeed = plan.BaseSeed;
      // The unfinished batch replaces all earlier ones, so the half-width that described them is
      // cleared as well.
      out.Set = std::move(more);
      out.Halfwidth.reset();
      out.Met = false;
      return out;
    }
    Append(out.Set, std::move(more));
    out.Halfwidth = HalfwidthOf(out.Set, rule.Statistic);
    // A statistic without a half-width does not meet the rule, so the batches go on to the cap.
    out.Met = out.Halfwidth && *out.Halfwidth <= rule.TargetHalfwidth;
    const int total = static_cast<int>(out.Set.Seeds.size());
    if (out.Met || total >= most) break;
    // From 8 with a cap of 20 the batches are 8, 8 and 4.
    next = std::min(total, most - total);  // doubles the set
  }
  return out;
}

StoppingOutcome RunUntilHalfwidth(const RunInputs& inputs, const ReplicationPlan& plan, const StoppingRule& rule,
                                  const JobControl& control) {
  return RunUntilHalfwidth(plan, rule, [&](const ReplicationPlan& batch) {
    // Progress counts every replication so far, not the batch's alone.
    const int before = static_cast<int>(batch.BaseSeed - plan.BaseSeed);
    // The replications already done are recovered from the seeds: base 100 and batch base 116 mean
    // 16, so 3 of 16 is reported as 19 of 32.
    JobControl counted = control;
    if (control.Progress)
      counted.Progress = [&, before](int done, int total) { control.Progress(before + done, before + total); };
    return RunReplications(inputs, batch, counted);
  });
}

}  // namespace torv::analysis
