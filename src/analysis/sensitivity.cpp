/*
 * Measures how far one output moves when each parameter in turn takes its low and then its high
 * value. RunSensitivityRuns checks the plan, builds 2K + 1 variants of the inputs for K parameters
 * and runs the accepted ones; SensitivityOf turns the resulting sets into means, changes and a
 * ranking without running anything. The halves meet in SensitivityRuns, indexed by variant, so
 * shards can be merged by JoinShards in between. Both halves need the same plan, because variant
 * numbers follow the order of plan.Parameters.
 */
#include "analysis/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "analysis/comparison.h"
#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"
#include "support/number_text.h"

namespace torv::analysis {
namespace {

// The index also picks the statistic's row in ReplicationSet::Values.
std::optional<size_t> OutputIndex(const std::string& name) {
  const auto& names = StatisticNames();
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<size_t>(it - names.begin());
}

// "the base values", or "txtGrowth at 0.5" for variant 2k + 1 or 2k + 2.
std::string VariantName(const SensitivityPlan& plan, size_t variant) {
  // With two parameters, variant 3 gives (3 - 1) / 2 = 1, the second parameter, and is odd, so its
  // low value; variant 4 gives 3 / 2 = 1 again and its high value.
  if (variant == 0 || variant > 2 * plan.Parameters.size()) return "the base values";
  const FitParameter& p = plan.Parameters[(variant - 1) / 2];
  return p.Control + " at " + FormatRoundTrip(variant % 2 == 1 ? p.Low : p.High);
}

}  // namespace

// Can be small where the deviation is large: with a base of 1 and 3 at both ends the swing is 0
// but the deviation 2.
std::optional<double> Effect::Swing() const {
  if (!AtLow || !AtHigh) return std::nullopt;
  return std::fabs(*AtHigh - *AtLow);
}

EndChange PairedChange(const MaybeValues& base, const MaybeValues& variant) {
  const Difference d = PairedDifference({}, base, variant);
  EndChange change;
  change.Pairs = d.Pairs;
  // The longer list sets the number of seeds: 8 values on each side with 6 pairs leave 2
  // undefined.
  change.Undefined = static_cast<int>(std::max(base.size(), variant.size())) - d.Pairs;
  change.Band = d.DiffInterval;
  return change;
}

std::vector<Problem> CheckSensitivityPlan(const RunInputs& inputs, const SensitivityPlan& plan) {
  FitPlan asFit;
  asFit.Parameters = plan.Parameters;
  asFit.Replications = plan.Replications;
  // A bound outside what the field allows is kept: its runs are refused and
  // the effect shows as unknown.
  std::vector<Problem> out = CheckFitPlan(inputs, asFit, /*boundsWithinAllowed=*/false);
  // Added to the fit's problems, so one call reports a bad parameter and an unknown output
  // together.
  if (!OutputIndex(plan.Output))
    out.push_back({{},
                   {},
                   "the output \"" + plan.Output +
                       "\" is not a statistic of a run; see replicate's JSON "
                       "for the names.",
                   {}});
  return out;
}

SensitivityRuns RunSensitivityRuns(const RunInputs& inputs, const SensitivityPlan& plan, const JobControl& control) {
  SensitivityRuns runs;
  runs.Problems = CheckSensitivityPlan(inputs, plan);
  // A problem with the base inputs refuses the whole study, while one found in a single variant
  // below leaves out only that variant.
  if (runs.Problems.empty()) runs.Problems = CheckReplicationInputs(inputs);
  if (!runs.Problems.empty()) return runs;

  std::vector<RunInputs> variants{inputs};
  for (const FitParameter& p : plan.Parameters) {
    variants.push_back(WithValue(inputs, p.Control, p.Low));
    variants.push_back(WithValue(inputs, p.Control, p.High));
  }
  // Sized for all variants, so a refused one keeps an empty set at its own index and later ones do
  // not shift.
  runs.Refused.resize(variants.size());
  runs.Sets.resize(variants.size());
  // A value the checks refuse is reported with its effect; the rest run.
  std::vector<RunInputs> runnable;
  // ran[j] is the variant behind runnable[j]: if variant 1 of 0 .. 4 is refused, ran holds 0, 2,
  // 3, 4 and the second set belongs to variant 2.
  std::vector<size_t> ran;
  for (size_t v = 0; v < variants.size(); ++v) {
    runs.Refused[v] = CheckReplicationInputs(variants[v]);
    if (!runs.Refused[v].empty()) continue;
    runnable.push_back(std::move(variants[v]));
    ran.push_back(v);
  }
  const ReplicationPlan replications{plan.Replications, plan.BaseSeed, plan.Threads, 0, plan.Part, plan.Draws};
  std::vector<ReplicationSet> sets = RunReplicationSets(runnable, replications, control);
  for (size_t j = 0; j < sets.size(); ++j) {
    if (sets[j].Cancelled) runs.Cancelled = true;
    // The first set with problems names the refused run; later ones do not overwrite it.
    if (!sets[j].Problems.empty() && runs.Problems.empty()) {
      runs.Problems = sets[j].Problems;
      runs.RefusedRun = VariantName(plan, ran[j]) + ", seed " + std::to_string(sets[j].RefusedSeed);
    }
    // Moved last, as the lines above still read the set.
    runs.Sets[ran[j]] = std::move(sets[j]);
  }
  return runs;
}

SensitivityRuns JoinShards(const std::vector<SensitivityRuns>& parts) {
  SensitivityRuns whole;
  if (parts.empty()) return whole;
  // Problems, RefusedRun and Cancelled keep their defaults, which is why the parts must be
  // complete shards.
  whole.Refused = parts.front().Refused;  // the checks see the same inputs in every shard
  for (size_t v = 0; v < parts.front().Sets.size(); ++v) {
    std::vector<ReplicationSet> shards;
    for (const SensitivityRuns& part : parts) shards.push_back(part.Sets.at(v));
    whole.Sets.push_back(JoinShards(shards));
  }
  return whole;
}

SensitivityResult SensitivityOf(const SensitivityPlan& plan, const SensitivityRuns& runs) {
  SensitivityResult result;
  result.Problems = runs.Problems;
  result.RefusedRun = runs.RefusedRun;
  if (!result.Problems.empty()) return result;
  // These are the seeds of the whole plan, whatever plan.Part is, and they are listed even in a
  // cancelled result.
  for (int i = 0; i < plan.Replications; ++i) result.Seeds.push_back(ReplicationSeed(plan.BaseSeed, i));
  if (runs.Cancelled) {
    result.Cancelled = true;
    return result;
  }
  const std::optional<size_t> output = OutputIndex(plan.Output);
  auto valuesOf = [&](size_t v) -> const MaybeValues* {
    // Null means there is nothing to average: an unknown output, an absent or refused variant, or
    // a set without that row. Refused must be as long as Sets.
    if (!output || v >= runs.Sets.size() || !runs.Refused[v].empty() || *output >= runs.Sets[v].Values.size())
      return nullptr;
    return &runs.Sets[v].Values[*output];
  };
  auto meanOf = [&](size_t v) -> std::optional<double> {
    const MaybeValues* values = valuesOf(v);
    return values ? Summarize(*values).Mean : std::nullopt;
  };
  auto refusedOf = [&](size_t v) { return v < runs.Refused.size() ? runs.Refused[v] : std::vector<Problem>{}; };
  result.Base = meanOf(0);
  const MaybeValues* base = valuesOf(0);
  auto change = [&](const std::optional<double>& at) -> std::optional<double> {
    if (!at || !result.Base) return std::nullopt;
    return *at - *result.Base;
  };
  auto paired = [&](size_t v) {
    const MaybeValues* variant = valuesOf(v);
    return base && variant ? PairedChange(*base, *variant) : EndChange{};
  };
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const FitParameter& p = plan.Parameters[k];
    Effect e;
    e.Param = p.Control;
    e.Low = p.Low;
    e.High = p.High;
    e.AtLow = meanOf(2 * k + 1);
    e.AtHigh = meanOf(2 * k + 2);
    e.RefusedLow = refusedOf(2 * k + 1);
    e.RefusedHigh = refusedOf(2 * k + 2);
    e.ChangeLow = change(e.AtLow);
    e.ChangeHigh = change(e.AtHigh);
    e.PairedLow = paired(2 * k + 1);
    e.PairedHigh = paired(2 * k + 2);
    // Changes of -0.3 and 0.1 give 0.3, and a lone known end gives its own size. With neither
    // known the deviation stays empty, which differs from a deviation of 0.
    for (const std::optional<double>& c : {e.ChangeLow, e.ChangeHigh})
      if (c) e.Deviation = std::max(e.Deviation.value_or(0.0), std::fabs(*c));
    result.Effects.push_back(std::move(e));
  }
  // Two effects without a deviation compare as equal, so the stable sort leaves them, like ties,
  // in the plan's order.
  std::stable_sort(result.Effects.begin(), result.Effects.end(), [](const Effect& a, const Effect& b) {
    if (a.Deviation && b.Deviation) return *a.Deviation > *b.Deviation;
    return a.Deviation.has_value() && !b.Deviation.has_value();
  });
  return result;
}

SensitivityResult RunSensitivity(const RunInputs& inputs, const SensitivityPlan& plan, const JobControl& control) {
  return SensitivityOf(plan, RunSensitivityRuns(inputs, plan, control));
}

}  // namespace torv::analysis
