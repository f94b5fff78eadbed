#include "analysis/parameter_fit.h"

#include <nlopt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>

#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "support/number_text.h"

namespace torv::analysis {
namespace {

const ControlSpec* NumberControl(const std::string& name) {
  const ControlSpec* c = FindControl(name);
  if (!c || (c->Kind != FieldKind::Real && c->Kind != FieldKind::Count)) return nullptr;
  return c;
}

std::vector<double> LogSSRs(const ReplicationSet& set) {
  std::vector<double> out;
  for (const std::optional<double>& v : set.Values.at(IndexOfStatistic(kLogSSRStatistic)))
    out.push_back(v ? *v : std::nan(""));
  return out;
}

// Thrown out of the objective to end the search on Cancel.
struct Stopped {};

class Objective {
 public:
  Objective(const RunInputs& inputs, const FitPlan& plan, const FitControl& control)
      : inputs_(inputs), plan_(plan), control_(control) {}

  FitEvaluation Evaluate(const std::vector<double>& x) {
    FitEvaluation e;
    e.Values = x;
    RunInputs run = inputs_;
    for (size_t k = 0; k < x.size(); ++k) run = WithValue(std::move(run), plan_.Parameters[k].Control, x[k]);
    e.Refused = CheckReplicationInputs(run);
    if (!e.Refused.empty()) {
      e.Objective = kUndefinedLogSSRPenalty;
      return e;
    }
    JobControl job;
    job.Cancel = control_.Cancel;
    const ReplicationSet set = RunReplications(
        run, ReplicationPlan{plan_.Replications, plan_.BaseSeed, plan_.Threads, 0, {}, plan_.Draws}, job);
    if (set.Cancelled) throw Stopped{};
    if (!set.Problems.empty()) {
      e.Refused = set.Problems;
      e.Objective = kUndefinedLogSSRPenalty;
      return e;
    }
    double sum = 0;
    for (double v : LogSSRs(set)) {
      if (std::isfinite(v)) {
        sum += v;
      } else {
        sum += kUndefinedLogSSRPenalty;
        ++e.Undefined;
      }
    }
    e.Objective = sum / plan_.Replications;
    return e;
  }

 private:
  const RunInputs& inputs_;
  const FitPlan& plan_;
  const FitControl& control_;
};

std::string StopReasonOf(nlopt::result r) {
  switch (r) {
    case nlopt::MAXEVAL_REACHED:
      return "maximum evaluations reached";
    case nlopt::MAXTIME_REACHED:
      return "time limit reached";
    case nlopt::XTOL_REACHED:
    case nlopt::FTOL_REACHED:
    case nlopt::SUCCESS:
    case nlopt::STOPVAL_REACHED:
      return "converged within the tolerance";
    default:
      return "stopped by the optimiser";
  }
}

HeldOutCheck CheckHeldOut(const RunInputs& fitted, const FitPlan& plan, const FitControl& control) {
  HeldOutCheck check;
  const uint32_t base = ReplicationSeed(plan.BaseSeed, plan.Replications);
  JobControl job;
  job.Cancel = control.Cancel;
  const ReplicationSet set =
      RunReplications(fitted, ReplicationPlan{plan.Replications, base, plan.Threads, 0, {}, plan.Draws}, job);
  check.Seeds = set.Seeds;
  if (!set.Complete()) return check;
  MaybeValues values;
  for (double v : LogSSRs(set)) values.push_back(std::isfinite(v) ? std::optional<double>(v) : std::nullopt);
  const Summary s = Summarize(values);
  check.Undefined = s.Undefined;
  check.Mean = s.Mean;
  if (s.Mean && s.Sd) check.Band = MeanInterval(*s.Mean, *s.Sd, s.Defined);
  return check;
}

}  // namespace

std::vector<Problem> CheckFitPlan(const RunInputs& inputs, const FitPlan& plan, bool boundsWithinAllowed) {
  std::vector<Problem> out;
  if (plan.Parameters.empty()) out.push_back({{}, {}, "name at least one parameter to calibrate.", {}});
  if (plan.Replications < 1) out.push_back({{}, {}, "the replications must be 1 or more.", {}});
  if (plan.MaxEvaluations < 1) out.push_back({{}, {}, "the maximum evaluations must be 1 or more.", {}});
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const FitParameter& p = plan.Parameters[k];
    if (!NumberControl(p.Control)) {
      out.push_back({p.Control, {}, "is not a number field of the scenario.", {}});
      continue;
    }
    for (size_t j = 0; j < k; ++j)
      if (plan.Parameters[j].Control == p.Control) out.push_back(FieldProblem(p.Control, "is named twice."));
    if (const std::string problem = BoundsProblem(p, boundsWithinAllowed); !problem.empty())
      out.push_back(FieldProblem(p.Control, problem));
  }
  (void)inputs;
  return out;
}

std::string BoundsProblem(const FitParameter& p, bool withinAllowed) {
  const ControlSpec* c = NumberControl(p.Control);
  if (!c) return {};
  const std::string bounds = FormatGeneral15(p.Low) + " and " + FormatGeneral15(p.High);
  if (!std::isfinite(p.Low) || !std::isfinite(p.High)) return "needs finite bounds; they are " + bounds + ".";
  if (!(p.Low < p.High)) return "needs a lower bound below its upper bound; they are " + bounds + ".";
  // The search steps by shares of the width: a width past the largest double
  // makes every point it tries undefined.
  if (!std::isfinite(p.High - p.Low))
    return "needs bounds closer together; between " + bounds + " the width is beyond any number.";
  if (!withinAllowed) return {};
  const bool allowed = c->Allowed == Domain::Share         ? p.Low >= 0 && p.High <= 1
                       : c->Allowed == Domain::NonNegative ? p.Low >= 0
                                                           : true;
  if (!allowed) return "has bounds " + bounds + " that reach outside what it allows: it " + c->AllowedText() + ".";
  if (c->Kind == FieldKind::Count && (p.Low < 0 || p.High > std::numeric_limits<int32_t>::max()))
    return "has bounds " + bounds + " that reach outside what it allows: it must be a whole number from 0 to " +
           std::to_string(std::numeric_limits<int32_t>::max()) + ".";
  return {};
}

RunInputs WithValue(RunInputs inputs, const std::string& control, double value) {
  const ControlSpec* c = NumberControl(control);
  if (!c) return inputs;
  if (c->Kind == FieldKind::Real) c->Real(inputs.Params) = value;
  else c->Count(inputs.Params) = SaturatingCount(value);
  return inputs;
}

double ValueOf(const RunInputs& inputs, const std::string& control) {
  const ControlSpec* c = NumberControl(control);
  if (!c) return 0;
  auto& params = const_cast<ParameterSet&>(inputs.Params);
  return c->Kind == FieldKind::Real ? c->Real(params) : c->Count(params);
}

MinimiseResult MinimiseBounded(const std::function<double(const std::vector<double>&)>& objective,
                               std::vector<double> start, const std::vector<double>& low,
                               const std::vector<double>& high, int maxEvaluations, double tolerance, double maxSeconds,
                               const std::atomic<bool>* cancel, const std::function<double()>& elapsedSeconds) {
  const unsigned n = static_cast<unsigned>(start.size());
  MinimiseResult out;
  out.Best = start;
  out.BestValue = std::numeric_limits<double>::infinity();
  for (unsigned k = 0; k < n; ++k) start[k] = std::clamp(start[k], low[k], high[k]);

  // BOBYQA models the objective by a quadratic; for one parameter the
  // simplex method serves as well and needs no second point.
  nlopt::opt opt(n >= 2 ? nlopt::LN_BOBYQA : nlopt::LN_SBPLX, n);
  opt.set_lower_bounds(low);
  opt.set_upper_bounds(high);
  std::vector<double> xtol(n), step(n);
  for (unsigned k = 0; k < n; ++k) {
    xtol[k] = tolerance * (high[k] - low[k]);
    // A first step of a quarter of the range, toward the side with room.
    step[k] = (high[k] - low[k]) / 4;
  }
  opt.set_xtol_abs(xtol);
  opt.set_initial_step(step);
  opt.set_maxeval(maxEvaluations);

  // The clock is read before each evaluation, not left to the optimiser,
  // which may look at it only after several.
  const auto started = std::chrono::steady_clock::now();
  const std::function<double()> elapsed = elapsedSeconds ? elapsedSeconds : [started] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  struct Context {
    const std::function<double(const std::vector<double>&)>* F;
    MinimiseResult* Out;
    const std::atomic<bool>* Cancel;
    const std::function<double()>* Elapsed;
    double MaxSeconds;
    bool TimeUp;
  } context{&objective, &out, cancel, &elapsed, maxSeconds, false};
  opt.set_min_objective(
      [](const std::vector<double>& x, std::vector<double>&, void* data) {
        auto* c = static_cast<Context*>(data);
        if (c->Cancel && c->Cancel->load()) throw nlopt::forced_stop();
        if (c->MaxSeconds > 0 && c->Out->Evaluations > 0 && (*c->Elapsed)() >= c->MaxSeconds) {
          c->TimeUp = true;
          throw nlopt::forced_stop();
        }
        double value = 0;
        try {
          value = (*c->F)(x);
        } catch (const Stopped&) {
          throw nlopt::forced_stop();
        }
        ++c->Out->Evaluations;
        if (value < c->Out->BestValue) {
          c->Out->BestValue = value;
          c->Out->Best = x;
        }
        return value;
      },
      &context);
  double found = 0;
  try {
    out.StopReason = StopReasonOf(opt.optimize(start, found));
  } catch (const nlopt::forced_stop&) {
    out.Cancelled = !context.TimeUp;
    out.StopReason = context.TimeUp ? "time limit reached" : "cancelled";
  } catch (const nlopt::roundoff_limited&) {
    out.StopReason = "converged as far as rounding allows";
  }
  return out;
}

FitResult FitParameters(const RunInputs& inputs, const FitPlan& plan, const FitControl& control) {
  FitResult result;
  result.Problems = CheckFitPlan(inputs, plan);
  if (result.Problems.empty()) result.Problems = CheckReplicationInputs(inputs);
  if (!result.Problems.empty()) return result;
  for (int i = 0; i < plan.Replications; ++i) result.Seeds.push_back(ReplicationSeed(plan.BaseSeed, i));

  std::vector<double> start, low, high;
  for (const FitParameter& p : plan.Parameters) {
    start.push_back(std::clamp(ValueOf(inputs, p.Control), p.Low, p.High));
    low.push_back(p.Low);
    high.push_back(p.High);
  }
  Objective objective(inputs, plan, control);
  const auto evaluate = [&](const std::vector<double>& x) {
    FitEvaluation e = objective.Evaluate(x);
    if (e.Undefined > 0 || !e.Refused.empty()) ++result.EvaluationsWithUndefined;
    result.History.push_back(e);
    if (result.History.size() == 1 || e.Objective < result.Best.Objective) result.Best = e;
    if (control.Progress) control.Progress(static_cast<int>(result.History.size()), e, result.Best);
    return e.Objective;
  };
  const MinimiseResult m = MinimiseBounded(evaluate, start, low, high, plan.MaxEvaluations, plan.Tolerance,
                                           plan.MaxSeconds, control.Cancel, control.Elapsed);
  result.Evaluations = static_cast<int>(result.History.size());
  result.Cancelled = m.Cancelled;
  result.StopReason = m.StopReason;
  result.NothingDefined = !result.History.empty() &&
                          std::none_of(result.History.begin(), result.History.end(), [&](const FitEvaluation& e) {
                            return e.Refused.empty() && e.Undefined < plan.Replications;
                          });
  if (result.NothingDefined) result.StopReason = "no evaluation gave a defined log SSR";
  if (result.History.empty()) {
    result.Start.Values = result.Best.Values = start;
    result.Fitted = inputs;
    return result;
  }
  // The optimiser's first evaluation is the starting point.
  result.Start = result.History.front();
  result.Fitted = inputs;
  for (size_t k = 0; k < plan.Parameters.size(); ++k)
    result.Fitted = WithValue(std::move(result.Fitted), plan.Parameters[k].Control, result.Best.Values[k]);
  if (control.SearchEnded) control.SearchEnded(result);
  if (!result.Cancelled && !result.NothingDefined) result.HeldOut = CheckHeldOut(result.Fitted, plan, control);
  return result;
}

std::string FitDescription(const FitPlan& plan, const FitResult& result) {
  std::ostringstream out;
  out << "Calibrated by mean log SSR against the "
      << (result.Fitted.Product == CalibrationProduct::Frankfurters ? "frankfurter" : "RTE deli meat")
      << " targets over " << plan.Replications << " replications, seeds " << plan.BaseSeed << " to "
      << (result.Seeds.empty() ? plan.BaseSeed : result.Seeds.back()) << " with " << DrawSchemeName(plan.Draws)
      << " draws: ";
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const FitParameter& p = plan.Parameters[k];
    if (k > 0) out << "; ";
    out << p.Control << " in [" << FormatGeneral15(p.Low) << ", " << FormatGeneral15(p.High) << "] from "
        << FormatGeneral15(result.Start.Values.at(k)) << " to " << FormatGeneral15(result.Best.Values.at(k));
  }
  out << ". Log SSR " << FormatGeneral15(result.Start.Objective) << " before, "
      << FormatGeneral15(result.Best.Objective) << " after, in " << result.Evaluations << " evaluations ("
      << result.StopReason << ")";
  if (result.HeldOut.Mean)
    out << "; on " << result.HeldOut.Seeds.size() << " held-out seeds from " << result.HeldOut.Seeds.front()
        << " the mean log SSR is " << FormatGeneral15(*result.HeldOut.Mean);
  out << ".";
  return out.str();
}

}  // namespace torv::analysis
