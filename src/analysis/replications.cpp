/*
 * Runs a plan's seeds over one or more scenarios on worker threads and gathers each scenario's
 * figures, curves and warnings into its own set. A flat task list covers every pair of seed and
 * scenario; workers fill one slot per task, and the slots are sorted into sets only after the loop
 * ends without a refusal or a cancel. A single scenario takes the same path as several. Sets run
 * as shards can be joined by position afterwards, and a finished set can be reduced to warning
 * lines or a band of retail curves.
 */
#include "analysis/replications.h"

#include <algorithm>

#include "analysis/replication_run.h"
#include "analysis/statistic_table.h"
#include "run/run_model.h"

namespace torv::analysis {
namespace {

ReplicationSet EmptySet(const ReplicationPlan& plan) {
  ReplicationSet set;
  set.BaseSeed = plan.BaseSeed;
  set.Draws = plan.Draws;
  set.Part = plan.Part;
  // A shard index outside the plan gives size 0, so the set then has no seeds and no tasks.
  for (int j = 0; j < plan.Part.Size(plan.Replications); ++j)
    set.Seeds.push_back(ReplicationSeed(plan.BaseSeed, plan.Part.Replication(j)));
  return set;
}

// Statistic-major values from replication-major runs.
std::vector<MaybeValues> ByStatistic(const std::vector<std::vector<std::optional<double>>>& byReplication) {
  // Sized from the statistic names, so with no replications each statistic still has its own,
  // empty, row.
  std::vector<MaybeValues> values(StatisticNames().size(), MaybeValues(byReplication.size()));
  for (size_t i = 0; i < byReplication.size(); ++i)
    for (size_t s = 0; s < values.size(); ++s) values[s][i] = byReplication[i][s];
  return values;
}

}  // namespace

std::vector<Problem> CheckReplicationInputs(const RunInputs& inputs) {
  RunInputs run = inputs;
  run.Params.OutputFile.clear();
  return CheckModelInputs(run, LotFilePlacement{});
}

ReplicationSet RunReplications(const RunInputs& inputs, const ReplicationPlan& plan, const JobControl& control) {
  return RunReplicationSets({inputs}, plan, control).front();
}

std::vector<ReplicationSet> RunReplicationSets(const std::vector<RunInputs>& scenarios, const ReplicationPlan& plan,
                                               const JobControl& control) {
  const int nScenarios = static_cast<int>(scenarios.size());
  std::vector<ReplicationSet> sets(scenarios.size(), EmptySet(plan));
  // Must come before the front() below, which needs at least one set.
  if (nScenarios == 0) return sets;
  const int nReplications = static_cast<int>(sets.front().Seeds.size());

  // Each run's figures and outcome in its own slot: task t is the set's
  // replication t / nScenarios of scenario t % nScenarios.
  const int tasks = nReplications * nScenarios;
  // Sized in full before the workers start: each task writes only its own slot, so the results
  // need no lock and do not depend on which thread finishes first.
  std::vector<std::vector<std::optional<double>>> figures(tasks);
  std::vector<std::vector<Problem>> refused(tasks);
  std::vector<std::string> warnings(tasks);
  std::vector<std::vector<double>> curves(tasks);
  const int workers = WorkerCount(plan.Threads, tasks);
  std::vector<Workspace> workspaces(workers);

  const bool finished = ForEachIndex(
      tasks, workers,
      [&](int t, int worker) {
        // With 3 scenarios, task 7 is replication 2 of scenario 1, so all scenarios of one seed
        // come before the next seed.
        const uint32_t seed = sets[t % nScenarios].Seeds[t / nScenarios];
        ReplicationRun run =
            RunReplication(scenarios[t % nScenarios], seed, plan.Draws, workspaces[worker], plan.CurvePoints);
        if (!run.Problems.empty()) {
          // Stored before returning false, so that the code after the loop can tell a refusal from
          // a cancel.
          refused[t] = std::move(run.Problems);
          return false;
        }
        figures[t] = StatisticValues(run.Result);
        warnings[t] = std::move(run.Warnings);
        curves[t] = std::move(run.RetailCurve);
        return true;
      },
      control);

  // Going in task order keeps, for each scenario, the recorded refusal with the lowest replication
  // index, whichever worker met it first.
  for (int t = 0; t < tasks; ++t) {
    ReplicationSet& set = sets[t % nScenarios];
    if (!refused[t].empty() && set.Problems.empty()) {
      set.Problems = std::move(refused[t]);
      set.RefusedSeed = set.Seeds[t / nScenarios];
    }
  }
  const bool anyRefused = std::any_of(sets.begin(), sets.end(), [](const auto& s) { return !s.Problems.empty(); });
  // A refusal takes precedence: sets are marked cancelled only when the loop stopped early and no
  // scenario was refused.
  if (!finished && !anyRefused) {
    for (ReplicationSet& set : sets) set.Cancelled = true;
    return sets;
  }
  if (anyRefused) return sets;

  for (int k = 0; k < nScenarios; ++k) {
    std::vector<std::vector<std::optional<double>>> own;
    for (int i = 0; i < nReplications; ++i) {
      // The inverse of the split into t / nScenarios and t % nScenarios used by the workers.
      const int t = i * nScenarios + k;
      own.push_back(std::move(figures[t]));
      sets[k].RetailCurves.push_back(std::move(curves[t]));
      sets[k].RunWarnings.push_back(std::move(warnings[t]));
    }
    sets[k].Values = ByStatistic(own);
  }
  return sets;
}

std::vector<std::string> WarningLines(const ReplicationSet& set) {
  std::vector<std::string> lines;
  // A refused or cancelled set has seeds but no run warnings, hence both bounds.
  for (size_t i = 0; i < set.RunWarnings.size() && i < set.Seeds.size(); ++i)
    if (!set.RunWarnings[i].empty())
      lines.push_back("seed " + std::to_string(set.Seeds[i]) + ": " + set.RunWarnings[i]);
  return lines;
}

ReplicationSet JoinShards(const std::vector<ReplicationSet>& parts) {
  ReplicationSet whole;
  if (parts.empty()) return whole;
  whole.BaseSeed = parts.front().BaseSeed;
  whole.Draws = parts.front().Draws;
  const int count = static_cast<int>(parts.size());
  int total = 0;
  for (const ReplicationSet& part : parts) total += static_cast<int>(part.Seeds.size());
  whole.Values.assign(parts.front().Values.size(), MaybeValues(total));
  // Replication i is the (i / count)-th of shard i % count.
  for (int i = 0; i < total; ++i) {
    // Parts must be in shard order. With 5 replications in 2 shards of 3 and 2, replication 3 is
    // element 1 of part 1; a part that is too short makes at() throw.
    const ReplicationSet& part = parts[i % count];
    const size_t j = static_cast<size_t>(i / count);
    whole.Seeds.push_back(part.Seeds.at(j));
    for (size_t s = 0; s < whole.Values.size(); ++s) whole.Values[s][i] = part.Values.at(s).at(j);
    if (j < part.RetailCurves.size()) whole.RetailCurves.push_back(part.RetailCurves[j]);
    // Padded with an empty string so that warnings stay aligned with the seeds.
    whole.RunWarnings.push_back(j < part.RunWarnings.size() ? part.RunWarnings[j] : std::string());
  }
  return whole;
}

CurveBand RetailCurveBand(const ReplicationSet& set) {
  CurveBand band;
  size_t points = 0;
  // The longest curve sets the number of points; shorter ones, such as the empty curve of a run
  // where no lot reached retail, are left out below.
  for (const std::vector<double>& curve : set.RetailCurves) points = std::max(points, curve.size());
  std::vector<double> across;
  for (size_t k = 0; k < points; ++k) {
    across.clear();
    for (const std::vector<double>& curve : set.RetailCurves)
      if (curve.size() == points) across.push_back(curve[k]);
    std::sort(across.begin(), across.end());
    band.Probability.push_back(CurveProbability(static_cast<int>(k), static_cast<int>(points)));
    band.Median.push_back(SortedQuantile(across, 0.5));
    band.Low.push_back(SortedQuantile(across, 0.025));
    band.High.push_back(SortedQuantile(across, 0.975));
  }
  return band;
}

}  // namespace torv::analysis
