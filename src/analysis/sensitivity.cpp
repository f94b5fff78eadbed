#include "analysis/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"

namespace torv::analysis {
namespace {

std::optional<size_t> OutputIndex(const std::string& name) {
  const auto& names = StatisticNames();
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<size_t>(it - names.begin());
}

// A scenario to run: the base, or one parameter at one of its ends.
struct Variant {
  RunInputs Inputs;
  std::optional<double>* Mean;
  std::vector<Problem>* Refused;
};

}  // namespace

std::optional<double> Effect::Swing() const {
  if (!AtLow || !AtHigh) return std::nullopt;
  return std::fabs(*AtHigh - *AtLow);
}

std::vector<Problem> CheckSensitivityPlan(const RunInputs& inputs, const SensitivityPlan& plan) {
  FitPlan asFit;
  asFit.Parameters = plan.Parameters;
  asFit.Replications = plan.Replications;
  std::vector<Problem> out = CheckFitPlan(inputs, asFit);
  if (!OutputIndex(plan.Output))
    out.push_back({{}, {}, "the output \"" + plan.Output + "\" is not a statistic of a run; see replicate's JSON "
                           "for the names.", {}});
  return out;
}

SensitivityResult RunSensitivity(const RunInputs& inputs, const SensitivityPlan& plan, const JobControl& control) {
  SensitivityResult result;
  result.Problems = CheckSensitivityPlan(inputs, plan);
  if (result.Problems.empty()) result.Problems = CheckReplicationInputs(inputs);
  if (!result.Problems.empty()) return result;
  const size_t output = *OutputIndex(plan.Output);

  result.Effects.resize(plan.Parameters.size());
  std::vector<Variant> variants{{inputs, &result.Base, nullptr}};
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const FitParameter& p = plan.Parameters[k];
    Effect& e = result.Effects[k];
    e.Param = p.Control;
    e.Low = p.Low;
    e.High = p.High;
    variants.push_back({WithValue(inputs, p.Control, p.Low), &e.AtLow, &e.RefusedLow});
    variants.push_back({WithValue(inputs, p.Control, p.High), &e.AtHigh, &e.RefusedHigh});
  }
  // A value the checks refuse is reported with its effect; the rest run.
  std::vector<RunInputs> runnable;
  std::vector<Variant*> ran;
  for (Variant& v : variants) {
    std::vector<Problem> refused = CheckReplicationInputs(v.Inputs);
    if (refused.empty()) {
      runnable.push_back(v.Inputs);
      ran.push_back(&v);
    } else if (v.Refused) {
      *v.Refused = std::move(refused);
    }
  }
  const ReplicationPlan replications{plan.Replications, plan.BaseSeed, plan.Threads};
  const std::vector<ReplicationSet> sets = RunReplicationSets(runnable, replications, control);
  for (int i = 0; i < plan.Replications; ++i) result.Seeds.push_back(ReplicationSeed(plan.BaseSeed, i));
  for (size_t j = 0; j < sets.size(); ++j) {
    if (sets[j].Cancelled) result.Cancelled = true;
    if (!sets[j].Problems.empty() && ran[j]->Refused) *ran[j]->Refused = sets[j].Problems;
    if (!sets[j].Complete()) continue;
    *ran[j]->Mean = Summarize(sets[j].Values[output]).Mean;
  }
  if (result.Cancelled) {
    result.Effects.clear();
    result.Base.reset();
    return result;
  }
  std::stable_sort(result.Effects.begin(), result.Effects.end(), [](const Effect& a, const Effect& b) {
    const auto sa = a.Swing(), sb = b.Swing();
    if (sa && sb) return *sa > *sb;
    return sa.has_value() && !sb.has_value();
  });
  return result;
}

}  // namespace torv::analysis
