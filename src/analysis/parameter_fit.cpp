/*
 * Calibrates chosen scenario parameters by minimising the mean log SSR over a fixed set of seeds.
 * FitParameters checks the plan, evaluates the scenario's own values, then lets NLopt search
 * inside the bounds. The evaluations go through one history, which serves repeats, counts the
 * budget and feeds the choice of the best point. After a search that was neither cancelled nor
 * without a defined value, it can estimate the spread of the fitted values from a stencil of
 * nearby points, and it tests the fit on further seeds. Warnings and a one-paragraph description
 * are then derived from the finished result.
 */
#include "analysis/parameter_fit.h"

#include <nlopt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "support/number_text.h"

namespace torv::analysis {
namespace {

// An undefined value becomes NaN instead of being dropped, so index i stays the same replication
// at every point. UncertaintyFromStencil relies on that when it subtracts one point's values from
// another's.
std::vector<double> LogSSRs(const ReplicationSet& set) {
  std::vector<double> out;
  for (const std::optional<double>& v : set.Values.at(IndexOfStatistic(kLogSSRStatistic)))
    out.push_back(v ? *v : std::nan(""));
  return out;
}

// Thrown out of the objective to end the search on Cancel.
struct Stopped {};
// The search asked for a new point with every evaluation of the budget spent
// (the scenario's own values, evaluated first, count as one of them).
struct BudgetSpent {};

// Scores one point of the search by running the replications there. It holds references, so the
// inputs, plan and control passed in must outlive it.
class Objective {
 public:
  Objective(const RunInputs& inputs, const FitPlan& plan, const FitControl& control)
      : inputs_(inputs), plan_(plan), control_(control) {}

  // Two kinds of failure leave by different ways: a refused point returns as an ordinary
  // evaluation with a poor score, so the search can move on, while a cancelled run throws Stopped,
  // so a partial set is not scored as if it were whole.
  FitEvaluation Evaluate(const std::vector<double>& x) {
    FitEvaluation e;
    e.Values = x;
    RunInputs run = inputs_;
    // The values are laid one after another over a fresh copy of the scenario, so nothing of an
    // earlier point remains. x must follow the order of plan_.Parameters.
    for (size_t k = 0; k < x.size(); ++k) run = WithValue(std::move(run), plan_.Parameters[k].Control, x[k]);
    e.Refused = CheckReplicationInputs(run);
    if (!e.Refused.empty()) return Refused(std::move(e));
    JobControl job;
    job.Cancel = control_.Cancel;
    const ReplicationSet set = RunReplications(
        run, ReplicationPlan{plan_.Replications, plan_.BaseSeed, plan_.Threads, 0, {}, plan_.Draws}, job);
    if (set.Cancelled) throw Stopped{};
    if (!set.Problems.empty()) {
      e.Refused = set.Problems;
      return Refused(std::move(e));
    }
    e.LogSSRs = LogSSRs(set);
    double sum = 0;
    int defined = 0;
    for (double v : e.LogSSRs) {
      if (std::isfinite(v)) {
        sum += v;
        ++defined;
      } else {
        ++e.Undefined;
      }
    }
    if (defined > 0) e.Mean = sum / defined;
    // The optimiser needs one finite number even where replications are undefined, so each of
    // these adds a fixed step to the mean of the others. With a mean of 3 and 2 undefined the
    // score is 3 + 2 * kUndefinedLogSSRStep; with none defined the mean counts as 0 and just the
    // steps remain.
    e.Objective = e.Mean.value_or(0) + kUndefinedLogSSRStep * e.Undefined;
    return e;
  }

 private:
  // A refused point counts all its replications as undefined and scores one step more than a point
  // that ran with none defined: 21 steps against 20 for 20 replications. LogSSRs and Mean stay
  // empty.
  FitEvaluation Refused(FitEvaluation e) const {
    e.Undefined = plan_.Replications;
    e.Objective = kUndefinedLogSSRStep * (plan_.Replications + 1);
    return e;
  }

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

// Runs the fitted scenario on seeds that start at index plan.Replications. The fit itself takes
// indexes 0 to Replications - 1, so with 20 replications this check begins at index 20. An
// incomplete run returns with its seeds but without a mean; the band also needs a standard
// deviation.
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

// The negated comparison makes NaN fail the test, which two plain "outside" comparisons would let
// through.
bool WithinBounds(const FitPlan& plan, const std::vector<double>& x) {
  for (size_t k = 0; k < x.size(); ++k)
    if (!(x[k] >= plan.Parameters[k].Low && x[k] <= plan.Parameters[k].High)) return false;
  return true;
}

// The inverse of a small symmetric positive definite matrix by Cholesky;
// none when it is not positive definite.
std::optional<std::vector<std::vector<double>>> InversePositiveDefinite(const std::vector<std::vector<double>>& a) {
  const size_t n = a.size();
  std::vector<std::vector<double>> l(n, std::vector<double>(n, 0));
  // Builds the lower triangle L row by row, with L L^T = a; each entry uses rows and columns
  // already filled, so the order matters. For {{4, 2}, {2, 5}}: l[0][0] = 2, l[1][0] = 2 / 2 = 1,
  // l[1][1] = sqrt(5 - 1) = 2.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j <= i; ++j) {
      double sum = a[i][j];
      for (size_t k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
      if (i == j) {
        // A pivot of zero, below zero or NaN ends the work before the square root and the
        // divisions that would use it.
        if (!(sum > 0)) return std::nullopt;
        l[i][i] = std::sqrt(sum);
      } else {
        l[i][j] = sum / l[j][j];
      }
    }
  // Columns of the inverse: solve L L^T x = e_c.
  std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0));
  for (size_t c = 0; c < n; ++c) {
    std::vector<double> y(n, 0), x(n, 0);
    for (size_t i = 0; i < n; ++i) {
      double sum = i == c ? 1 : 0;
      for (size_t k = 0; k < i; ++k) sum -= l[i][k] * y[k];
      y[i] = sum / l[i][i];
    }
    // Back substitution runs from the last row up. Testing i before decrementing it lets the
    // unsigned index reach 0 and stop without wrapping round.
    for (size_t i = n; i-- > 0;) {
      double sum = y[i];
      for (size_t k = i + 1; k < n; ++k) sum -= l[k][i] * x[k];
      x[i] = sum / l[i][i];
    }
    for (size_t i = 0; i < n; ++i) inv[i][c] = x[i];
  }
  return inv;
}

}  // namespace

// Combines two things measured around the centre: the curvature H of the mean log SSR, and the
// covariance V of the slopes from replication to replication. A flat curve or slopes that differ
// much between seeds both widen the result. The values at plus[k], minus[k] and both[k][j] must be
// in the replication order of centre, and both is read just for j < k. When Problem is set, Sd and
// Correlation still have their full size, with empty entries.
FitUncertainty UncertaintyFromStencil(const std::vector<double>& step, const std::vector<double>& centre,
                                      const std::vector<std::vector<double>>& plus,
                                      const std::vector<std::vector<double>>& minus,
                                      const std::vector<std::vector<std::vector<double>>>& both) {
  const size_t p = step.size();
  const size_t r = centre.size();
  FitUncertainty u;
  u.Sd.assign(p, std::nullopt);
  u.Correlation.assign(p, std::vector<std::optional<double>>(p, std::nullopt));
  // The replications defined at every point.
  std::vector<size_t> used;
  // A replication undefined at one point is dropped from every point. Otherwise the differences
  // below would compare means over different seeds, and a change of seeds would look like a slope
  // or a curvature.
  for (size_t i = 0; i < r; ++i) {
    bool defined = std::isfinite(centre[i]);
    for (size_t k = 0; k < p; ++k) {
      defined = defined && std::isfinite(plus[k][i]) && std::isfinite(minus[k][i]);
      for (size_t j = 0; j < k; ++j) defined = defined && std::isfinite(both[k][j][i]);
    }
    if (defined) used.push_back(i);
  }
  u.Replications = static_cast<int>(used.size());
  // The covariance divides by n - 1, so a single replication would give 0 / 0.
  if (used.size() < 2) {
    u.Problem = "fewer than 2 replications have a defined log SSR at every point near the best";
    return u;
  }
  const double n = static_cast<double>(used.size());
  const auto mean = [&](const std::vector<double>& v) {
    double sum = 0;
    for (size_t i : used) sum += v[i];
    return sum / n;
  };
  const double f0 = mean(centre);
  std::vector<std::vector<double>> hessian(p, std::vector<double>(p, 0));
  for (size_t k = 0; k < p; ++k) {
    // Second difference along one parameter. For f = 3x^2 at 0 with step 0.5, both sides are 0.75
    // and the result is (0.75 - 0 + 0.75) / 0.25 = 6, the true second derivative.
    hessian[k][k] = (mean(plus[k]) - 2 * f0 + mean(minus[k])) / (step[k] * step[k]);
    // The mixed term reuses the two single steps and the centre, so a pair of parameters costs one
    // extra point instead of four. For f = 2xy at the origin with steps of 1 it is 2 - 0 - 0 + 0 =
    // 2. Writing both halves keeps the matrix symmetric, as the Cholesky step assumes.
    for (size_t j = 0; j < k; ++j)
      hessian[k][j] = hessian[j][k] = (mean(both[k][j]) - mean(plus[k]) - mean(plus[j]) + f0) / (step[k] * step[j]);
  }
  // Each replication's slope by central differences, and their covariance.
  std::vector<std::vector<double>> slope(p);
  std::vector<double> slopeMean(p, 0);
  for (size_t k = 0; k < p; ++k) {
    for (size_t i : used) slope[k].push_back((plus[k][i] - minus[k][i]) / (2 * step[k]));
    for (double g : slope[k]) slopeMean[k] += g / n;
  }
  std::vector<std::vector<double>> v(p, std::vector<double>(p, 0));
  for (size_t j = 0; j < p; ++j)
    for (size_t k = 0; k < p; ++k) {
      for (size_t i = 0; i < used.size(); ++i) v[j][k] += (slope[j][i] - slopeMean[j]) * (slope[k][i] - slopeMean[k]);
      v[j][k] /= n - 1;
    }
  // The inverse exists when the surface bends upward in all directions. At a saddle, a ridge or a
  // flat stretch there is no such minimum to measure a spread around, so the function reports that
  // and leaves the sds empty.
  const std::optional<std::vector<std::vector<double>>> inverse = InversePositiveDefinite(hessian);
  if (!inverse) {
    u.Problem = "the mean log SSR does not curve upward in every direction near the best point";
    return u;
  }
  const auto& h = *inverse;
  // H^-1 V H^-1 / n.
  std::vector<std::vector<double>> cov(p, std::vector<double>(p, 0));
  for (size_t a = 0; a < p; ++a)
    for (size_t b = 0; b < p; ++b) {
      // With one parameter this comes down to V / (H^2 n): a curvature of 6, a slope variance of 9
      // and 25 replications give 9 / 36 / 25 = 0.01, hence an sd of 0.1.
      double sum = 0;
      for (size_t c = 0; c < p; ++c)
        for (size_t d = 0; d < p; ++d) sum += h[a][c] * v[c][d] * h[d][b];
      cov[a][b] = sum / n;
    }
  // A variance that is negative or not finite leaves its sd empty, and the correlations below skip
  // it. They also skip an sd of 0, which would divide by zero; the clamp removes rounding past -1
  // or 1.
  for (size_t k = 0; k < p; ++k)
    if (cov[k][k] >= 0 && std::isfinite(cov[k][k])) u.Sd[k] = std::sqrt(cov[k][k]);
  for (size_t j = 0; j < p; ++j)
    for (size_t k = 0; k < p; ++k)
      if (u.Sd[j] && u.Sd[k] && *u.Sd[j] > 0 && *u.Sd[k] > 0)
        u.Correlation[j][k] = std::clamp(cov[j][k] / (*u.Sd[j] * *u.Sd[k]), -1.0, 1.0);
  return u;
}

// Collects the problems instead of stopping at the first, so a caller can show them together. An
// empty result means the plan may run; FitParameters does not start the search otherwise.
std::vector<Problem> CheckFitPlan(const RunInputs& inputs, const FitPlan& plan, bool boundsWithinAllowed) {
  std::vector<Problem> out;
  if (plan.Parameters.empty()) out.push_back({{}, {}, "name at least one parameter to calibrate.", {}});
  if (plan.Replications < 1) out.push_back({{}, {}, "the replications must be 1 or more.", {}});
  if (plan.MaxEvaluations < 1) out.push_back({{}, {}, "the maximum evaluations must be 1 or more.", {}});
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const FitParameter& p = plan.Parameters[k];
    if (!FindNumberField(p.Control)) {
      out.push_back({p.Control, {}, "is not a number field of the scenario.", {}});
      // The remaining checks need a known field, so an unknown name gets this one problem.
      continue;
    }
    // Looks at earlier entries only, so the first use of a name is not reported; a second use adds
    // one problem and a third adds two.
    for (size_t j = 0; j < k; ++j)
      if (plan.Parameters[j].Control == p.Control) out.push_back(FieldProblem(p.Control, "is named twice."));
    if (const std::string problem = BoundsProblem(p, boundsWithinAllowed); !problem.empty())
      out.push_back(FieldProblem(p.Control, problem));
  }
  (void)inputs;
  return out;
}

// Returns the first failing rule as the end of a sentence whose subject is the field, or an empty
// string when the bounds pass. An unknown field also gives an empty string, since CheckFitPlan
// reports it separately. The order matters: later tests assume finite bounds in the right order.
std::string BoundsProblem(const FitParameter& p, bool withinAllowed) {
  const ControlSpec* c = FindNumberField(p.Control);
  if (!c) return {};
  const std::string bounds = FormatGeneral15(p.Low) + " and " + FormatGeneral15(p.High);
  if (!std::isfinite(p.Low) || !std::isfinite(p.High)) return "needs finite bounds; they are " + bounds + ".";
  // Equal bounds are refused too: the tolerance, the first step and the stencil's step are shares
  // of the width and would be 0.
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

// Works on its own copy and returns it, so calls can be chained with std::move to set several
// parameters. An unknown control leaves the inputs as they were. A count field takes the value
// through SaturatingCount, so the stored number can differ from the one the search tried.
RunInputs WithValue(RunInputs inputs, const std::string& control, double value) {
  const ControlSpec* c = FindNumberField(control);
  if (!c) return inputs;
  if (c->Kind == FieldKind::Real) c->Real(inputs.Params) = value;
  else c->Count(inputs.Params) = SaturatingCount(value);
  return inputs;
}

// The field accessors need a non-const ParameterSet because WithValue writes through them; this
// function assigns nothing through the cast. An unknown control reads as 0.
double ValueOf(const RunInputs& inputs, const std::string& control) {
  const ControlSpec* c = FindNumberField(control);
  if (!c) return 0;
  auto& params = const_cast<ParameterSet&>(inputs.Params);
  return c->Kind == FieldKind::Real ? c->Real(params) : c->Count(params);
}

// Wraps one NLopt search without derivatives. The best point is recorded inside the objective
// rather than taken from the optimiser's return, so it survives a search ended by an exception.
// low, high and start must have the same length. If no evaluation finishes, Best is the start as
// passed in, before clamping, and BestValue stays infinite.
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
    // Scaling by the width lets one tolerance serve parameters of very different size: 0.01 means
    // 2 on a range from 0 to 200 and 0.0001 on a range of width 0.01.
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
  // The objective handed to NLopt is a lambda without captures, so its state travels through the
  // void pointer. context and what it points to are locals or arguments of this function and
  // outlive the optimize call.
  struct Context {
    const std::function<double(const std::vector<double>&)>* F;
    MinimiseResult* Out;
    const std::atomic<bool>* Cancel;
    const std::function<double()>* Elapsed;
    double MaxSeconds;
    bool TimeUp, BudgetOut;
  } context{&objective, &out, cancel, &elapsed, maxSeconds, false, false};
  opt.set_min_objective(
      [](const std::vector<double>& x, std::vector<double>&, void* data) {
        auto* c = static_cast<Context*>(data);
        if (c->Cancel && c->Cancel->load()) throw nlopt::forced_stop();
        // The clock counts only once an evaluation is complete, so even a very short limit yields
        // one result. A limit of 0 or less means none.
        if (c->MaxSeconds > 0 && c->Out->Evaluations > 0 && (*c->Elapsed)() >= c->MaxSeconds) {
          c->TimeUp = true;
          throw nlopt::forced_stop();
        }
        double value = 0;
        // Both signals become forced_stop, which ends the search and is caught below. BudgetOut
        // keeps the cause, as the exception itself carries none.
        try {
          value = (*c->F)(x);
        } catch (const Stopped&) {
          throw nlopt::forced_stop();
        } catch (const BudgetSpent&) {
          c->BudgetOut = true;
          throw nlopt::forced_stop();
        }
        // Counts calls that returned, including points the caller looked up instead of running.
        // The strict comparison keeps the earlier of two equal points and ignores NaN.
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
    // Cancellation is what remains when neither the clock nor the budget ended the search, so a
    // new way of stopping needs its own flag or it will be reported as a cancel.
    out.Cancelled = !context.TimeUp && !context.BudgetOut;
    out.StopReason = context.BudgetOut ? "maximum evaluations reached"
                     : context.TimeUp  ? "time limit reached"
                                       : "cancelled";
  } catch (const nlopt::roundoff_limited&) {
    out.StopReason = "converged as far as rounding allows";
  }
  return out;
}

// Compares in order: accepted before refused, then fewer undefined replications, then the lower
// mean. A mean of 5 with none undefined therefore comes before a mean of 2 with one undefined.
// Equal evaluations rank neither way, so the one found first stays the best.
bool RanksBefore(const FitEvaluation& a, const FitEvaluation& b) {
  const bool aRefused = !a.Refused.empty(), bRefused = !b.Refused.empty();
  if (aRefused != bRefused) return bRefused;
  if (a.Undefined != b.Undefined) return a.Undefined < b.Undefined;
  if (a.Mean && b.Mean) return *a.Mean < *b.Mean;
  return a.Mean.has_value() && !b.Mean.has_value();
}

namespace {

// The uncertainty of the best values (see FitUncertainty): the stencil's
// points evaluated on the fitting seeds, reusing any evaluated before.
FitUncertainty UncertaintyAt(const FitPlan& plan, const std::vector<double>& best,
                             const std::function<FitEvaluation(const std::vector<double>&)>& evaluate) {
  const size_t p = best.size();
  std::vector<double> step(p), centre(p);
  for (size_t k = 0; k < p; ++k) {
    const FitParameter& b = plan.Parameters[k];
    step[k] = 0.05 * (b.High - b.Low);
    // The centre is moved inward where needed to keep a full step of room on both sides. On bounds
    // 0 to 10 the step is 0.5, so a best value of 9.9 is studied around 9.5, with points at 9 and
    // 10.
    centre[k] = std::clamp(best[k], b.Low + step[k], b.High - step[k]);
  }
  int evaluations = 0;
  bool refused = false;
  // A refused point has no log SSRs; a row of NaN stands in for them, so the arrays keep one entry
  // per replication and the point counts as undefined throughout.
  const auto at = [&](std::vector<double> x) {
    const FitEvaluation e = evaluate(x);
    ++evaluations;
    refused = refused || !e.Refused.empty();
    return e.LogSSRs.empty() ? std::vector<double>(plan.Replications, std::nan("")) : e.LogSSRs;
  };
  const std::vector<double> f0 = at(centre);
  std::vector<std::vector<double>> plus(p), minus(p);
  std::vector<std::vector<std::vector<double>>> both(p, std::vector<std::vector<double>>(p));
  for (size_t k = 0; k < p; ++k) {
    std::vector<double> x = centre;
    x[k] = centre[k] + step[k];
    plus[k] = at(x);
    x[k] = centre[k] - step[k];
    minus[k] = at(x);
  }
  // Just the half with j < k is filled, which is the half UncertaintyFromStencil reads. For p
  // parameters the stencil has 1 + 2p + p(p - 1) / 2 points: 10 for three.
  for (size_t k = 0; k < p; ++k)
    for (size_t j = 0; j < k; ++j) {
      std::vector<double> x = centre;
      x[k] += step[k];
      x[j] += step[j];
      both[k][j] = at(x);
    }
  FitUncertainty u = UncertaintyFromStencil(step, f0, plus, minus, both);
  // This counts requests, looked-up points included; FitParameters later replaces it with the
  // number of new runs.
  u.Evaluations = evaluations;
  if (refused && u.Problem.empty()) u.Problem = "some values near the best point were refused";
  return u;
}

// Four significant digits, as the reports print a number.
std::string FormatShort(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

std::string Share(int count, int of) { return std::to_string(count) + " of " + std::to_string(of); }

}  // namespace

// Reads a finished result and runs nothing, so it must come after Spread and HeldOut are filled. A
// fit with no history or no defined value gets no warnings, as its stop reason already tells the
// outcome.
std::vector<std::string> FitWarnings(const FitPlan& plan, const FitResult& result) {
  std::vector<std::string> out;
  if (result.History.empty() || result.NothingDefined) return out;
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const FitParameter& b = plan.Parameters[k];
    // Near means within a hundredth of the width: on bounds 0 to 50, a fitted value of 0.4 or 49.6
    // is reported.
    const double x = result.Best.Values.at(k), near = 0.01 * (b.High - b.Low);
    if (x - b.Low <= near || b.High - x <= near)
      out.push_back(b.Control + " ended at its " + (x - b.Low <= near ? "lower" : "upper") + " bound (" +
                    FormatGeneral15(x - b.Low <= near ? b.Low : b.High) +
                    "): the best value may lie beyond it; widen the bounds if the field allows.");
  }
  const FitUncertainty& u = result.Spread;
  // Takes the pairs above the diagonal, so a pair is named once and a parameter is not compared
  // with itself.
  for (size_t j = 0; j < u.Correlation.size(); ++j)
    for (size_t k = j + 1; k < u.Correlation[j].size(); ++k)
      if (const std::optional<double> r = u.Correlation[j][k]; r && std::abs(*r) > 0.8)
        out.push_back(plan.Parameters[j].Control + " and " + plan.Parameters[k].Control +
                      " trade off (correlation of their fitted values " + FormatShort(*r) +
                      "): the targets fix a combination of them better than either alone, and their sds, "
                      "read from the curvature at the best point, can be far off along that valley; refit "
                      "from other base seeds to see how far the fit moves.");
  if (plan.Uncertainty && !u.Problem.empty())
    out.push_back("The uncertainty of the fitted values could not be estimated: " + u.Problem + ".");
  if (result.Best.Undefined > 0)
    out.push_back("At the best point the log SSR was not defined in " +
                  Share(result.Best.Undefined, plan.Replications) + " replications; its mean is over the others.");
  const HeldOutCheck& h = result.HeldOut;
  // An empty seed list means the held-out check did not run, which is different from a run without
  // a defined mean.
  if (!h.Seeds.empty()) {
    if (!h.Mean) {
      out.push_back("No held-out replication gave a defined log SSR: the fit does not carry over to fresh seeds.");
    } else {
      if (h.Undefined > 0)
        out.push_back("On the held-out seeds the log SSR was not defined in " +
                      Share(h.Undefined, static_cast<int>(h.Seeds.size())) + " replications.");
      MaybeValues fitted;
      for (double v : result.Best.LogSSRs) fitted.push_back(std::isfinite(v) ? std::optional<double>(v) : std::nullopt);
      const Summary in = Summarize(fitted);
      if (in.Mean && in.Sd && h.Band && in.Defined >= 2) {
        const double seIn = *in.Sd / std::sqrt(static_cast<double>(in.Defined));
        // The band is the mean's t interval: its half-width over the t
        // quantile is not at hand, so the held-out standard error is taken as
        // the half-width over 1.96 (slightly wide for few seeds, so the
        // warning errs toward silence).
        const double seOut = (h.Band->High - h.Band->Low) / 2 / 1.96;
        // The errors of two separate means add as squares. A fit sd of 2 over 25 replications
        // gives 0.4, a band half-width of 0.588 gives 0.3, and the limit is 1.96 * 0.5 = 0.98. A
        // held-out mean that is better than the fit's raises no warning.
        const double limit = 1.96 * std::sqrt(seIn * seIn + seOut * seOut);
        if (*h.Mean - *in.Mean > limit)
          out.push_back("The held-out mean log SSR " + FormatShort(*h.Mean) + " is worse than the fit's " +
                        FormatShort(*in.Mean) + " by more than the seeds' noise explains (" + FormatShort(limit) +
                        "): the fit suits its own seeds; try more replications.");
      }
    }
  }
  return out;
}

// Runs in a fixed order: checks, own values, search, spread, held-out seeds, warnings. Problems
// end it before anything is run. A cancel during the search returns the best point so far, without
// the later stages.
FitResult FitParameters(const RunInputs& inputs, const FitPlan& plan, const FitControl& control) {
  FitResult result;
  result.Problems = CheckFitPlan(inputs, plan);
  if (result.Problems.empty()) result.Problems = CheckReplicationInputs(inputs);
  if (!result.Problems.empty()) return result;
  for (int i = 0; i < plan.Replications; ++i) result.Seeds.push_back(ReplicationSeed(plan.BaseSeed, i));

  std::vector<double> own, start, low, high;
  for (const FitParameter& p : plan.Parameters) {
    own.push_back(ValueOf(inputs, p.Control));
    // own keeps the scenario's value even outside the bounds, for an honest "before", while the
    // optimiser must begin inside them: a value of 12 on bounds 0 to 10 is evaluated as 12, and
    // the search starts at 10.
    start.push_back(std::clamp(own.back(), p.Low, p.High));
    low.push_back(p.Low);
    high.push_back(p.High);
  }
  Objective objective(inputs, plan, control);
  bool haveBest = false;
  // Every evaluation once: a point evaluated before (the start, when the
  // optimiser begins there; the best point, at the centre of the
  // uncertainty's stencil) is looked up, not run again.
  const auto evaluateOnce = [&](const std::vector<double>& x, bool search) -> FitEvaluation {
    // Points match by exact equality of their values. A repeat returns here, before the history,
    // the best point and the progress callback are touched, so it does not count against the
    // budget.
    for (const FitEvaluation& seen : result.History)
      if (seen.Values == x) return seen;
    FitEvaluation e = objective.Evaluate(x);
    if (search && e.Undefined > 0) ++result.EvaluationsWithUndefined;
    result.History.push_back(e);
    // The scenario's own values may lie outside the bounds; they are kept in the history but
    // cannot become the best point here.
    if (WithinBounds(plan, x) && (!haveBest || RanksBefore(e, result.Best))) {
      result.Best = e;
      haveBest = true;
    }
    if (search && control.Progress) control.Progress(static_cast<int>(result.History.size()), e, result.Best);
    return e;
  };
  MinimiseResult m;
  try {
    // The scenario's own values first, as they are: the "before" of the fit.
    result.Start = evaluateOnce(own, true);
    const auto seen = [&](const std::vector<double>& x) {
      return std::any_of(result.History.begin(), result.History.end(),
                         [&](const FitEvaluation& e) { return e.Values == x; });
    };
    m = MinimiseBounded(
        [&](const std::vector<double>& x) {
          // The history holds distinct points, so this is the budget that counts real runs. With
          // MaxEvaluations at 50 the own values take one and leave 49 new points; a repeat is
          // still answered when the budget is spent.
          if (static_cast<int>(result.History.size()) >= plan.MaxEvaluations && !seen(x)) throw BudgetSpent{};
          return evaluateOnce(x, true).Objective;
        },
        start, low, high, plan.MaxEvaluations, plan.Tolerance, plan.MaxSeconds, control.Cancel, control.Elapsed);
  } catch (const Stopped&) {
    // Reached when the own values are cancelled, since MinimiseBounded handles a Stopped thrown
    // during the search.
    m.Cancelled = true;
    m.StopReason = "cancelled";
  }
  // Fixed before the stencil adds to the history; the stencil's own count is later found by
  // subtracting this.
  result.Evaluations = static_cast<int>(result.History.size());
  result.Cancelled = m.Cancelled;
  result.StopReason = m.StopReason;
  result.NothingDefined = !result.History.empty() &&
                          std::none_of(result.History.begin(), result.History.end(), [&](const FitEvaluation& e) {
                            // the scenario's own values count only when the fit may end there
                            return WithinBounds(plan, e.Values) && e.Refused.empty() && e.Undefined < plan.Replications;
                          });
  if (result.NothingDefined) result.StopReason = "no evaluation gave a defined log SSR";
  // An empty history means the first evaluation was cancelled. The values are filled in all the
  // same because FitDescription reads one per parameter from Start and Best.
  if (result.History.empty()) {
    result.Start.Values = own;
    result.Best.Values = start;
    result.Fitted = inputs;
    return result;
  }
  if (!haveBest) result.Best = result.Start;  // only the start was evaluated, and it lies outside the bounds
  result.Fitted = inputs;
  for (size_t k = 0; k < plan.Parameters.size(); ++k)
    result.Fitted = WithValue(std::move(result.Fitted), plan.Parameters[k].Control, result.Best.Values[k]);
  // The callback sees the fitted values while Spread, HeldOut and Warnings are still empty, before
  // the further runs begin.
  if (control.SearchEnded) control.SearchEnded(result);
  if (result.Cancelled || result.NothingDefined) return result;
  if (plan.Uncertainty) {
    // A copy is needed because evaluateOnce may replace result.Best while the stencil is running;
    // a reference would then change under UncertaintyAt, and the search's point would be lost.
    const FitEvaluation best = result.Best;
    try {
      result.Spread =
          UncertaintyAt(plan, best.Values, [&](const std::vector<double>& x) { return evaluateOnce(x, false); });
    } catch (const Stopped&) {
      // The fitted values stand after a cancel here, but the held-out check below is skipped.
      result.Cancelled = true;
      result.StopReason = "cancelled";
    }
    // Points evaluated before (the best one, at the stencil's centre) cost nothing.
    result.Spread.Evaluations = static_cast<int>(result.History.size()) - result.Evaluations;
    // The stencil's points are not candidates: the fit is what the search found.
    result.Best = best;
  }
  if (!result.Cancelled) result.HeldOut = CheckHeldOut(result.Fitted, plan, control);
  result.Warnings = FitWarnings(plan, result);
  return result;
}

// Puts the fit on record in one paragraph. Start.Values and Best.Values must hold an entry per
// parameter, as at() throws otherwise. Parts without a result, such as a missing sd or an unrun
// held-out check, are left out of the text.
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
  const auto logSSR = [&](const FitEvaluation& e) {
    std::string text = e.Mean ? FormatGeneral15(*e.Mean) : std::string("not defined");
    // The count follows a mean, as in "12.5 (2 of 20 not defined)"; without a mean the text is
    // just "not defined".
    if (e.Undefined > 0 && e.Mean)
      text += " (" + std::to_string(e.Undefined) + " of " + std::to_string(plan.Replications) + " not defined)";
    return text;
  };
  out << ". Log SSR " << logSSR(result.Start) << " before, " << logSSR(result.Best) << " after, in "
      << result.Evaluations << " evaluations (" << result.StopReason << ")";
  for (size_t k = 0; k < result.Spread.Sd.size(); ++k)
    if (result.Spread.Sd[k])
      out << "; sd of " << plan.Parameters[k].Control << " " << FormatShort(*result.Spread.Sd[k]);
  if (!result.HeldOut.Seeds.empty()) {
    out << "; on " << result.HeldOut.Seeds.size() << " held-out seeds from " << result.HeldOut.Seeds.front()
        << " the mean log SSR is "
        << (result.HeldOut.Mean ? FormatGeneral15(*result.HeldOut.Mean) : std::string("not defined"));
    if (result.HeldOut.Undefined > 0) out << " (" << result.HeldOut.Undefined << " not defined)";
  }
  out << ".";
  for (const std::string& warning : result.Warnings) out << " Warning: " << warning;
  return out.str();
}

}  // namespace torv::analysis
