#pragma once
// Calibration of chosen number inputs to the published retail targets: the
// mean log SSR over R fixed seeds is minimised within bounds by a bounded
// derivative-free method (NLopt's BOBYQA). The same seeds at every evaluation
// (common random numbers) keep the objective smooth enough for it; a
// held-out check on R fresh seeds shows whether the fit only suits its seeds.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/summary_statistics.h"
#include "engine/draw_scheme.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"

namespace torv::analysis {

// One input to fit: a number field of the control catalogue and its bounds.
struct FitParameter {
  std::string Control;  // txtCEAddMean
  double Low = 0, High = 0;
};

struct FitPlan {
  std::vector<FitParameter> Parameters;
  int Replications = 8;
  uint32_t BaseSeed = 0;    // fitting seeds BaseSeed + i; held-out seeds follow them
  int Threads = 0;          // 0: one per core
  int MaxEvaluations = 60;  // objective evaluations, each R whole runs
  double Tolerance = 1e-3;  // stop when a step changes every parameter by less than this share of its range
  double MaxSeconds = 0;    // 0: no time limit
  // Keyed draws keep each source of randomness on its own stream, so a small
  // step of a parameter moves the objective a little rather than reshuffling
  // every later draw.
  DrawScheme Draws = DrawScheme::Keyed;
  // After the search, the uncertainty of the fitted values from the
  // objective's curvature near the best point (see FitUncertainty): 2p +
  // p(p-1)/2 more evaluations of R runs for p parameters (2 for one, 5 for
  // two; one more when the best lies within a step of a bound), a few
  // percent of a search of 60.
  bool Uncertainty = true;
};

// How evaluations are ranked: fewer replications with an undefined log SSR
// first, then the lower mean of the defined ones. A point at which every
// replication is undefined thus never beats one with a defined value, however
// large. The optimiser needs one number, so it minimises the mean of the
// defined log SSRs plus this step per undefined replication (a refused point
// counts as R + 1): any log SSR the targets give lies far below the step, so
// the number orders points as the ranking does. The step serves only the
// search; no report shows it.
inline constexpr double kUndefinedLogSSRStep = 1e4;

struct FitEvaluation {
  std::vector<double> Values;    // the parameters, in plan order
  std::optional<double> Mean;    // mean of the defined log SSRs; none when none is defined
  int Undefined = 0;             // replications whose log SSR was not defined (all of them when refused)
  std::vector<double> LogSSRs;   // per replication, NaN where not defined; empty when refused
  std::vector<Problem> Refused;  // the inputs were refused at these values
  double Objective = 0;          // what the optimiser minimises: Mean + kUndefinedLogSSRStep per undefined one
};

// Whether `a` ranks before `b`: fewer undefined replications (a refused
// point after all others), then the lower mean of the defined ones.
bool RanksBefore(const FitEvaluation& a, const FitEvaluation& b);

struct FitResult;

struct FitControl {
  // After every evaluation: its number (1..), the evaluation and the best so far.
  std::function<void(int, const FitEvaluation&, const FitEvaluation&)> Progress;
  const std::atomic<bool>* Cancel = nullptr;  // stops after the evaluation under way; the best point is kept
  // Once the search has ended, before the held-out check (R more runs) starts.
  std::function<void(const FitResult&)> SearchEnded;
  // Seconds since the search began, for the time limit; the steady clock
  // when empty (tests give one that jumps).
  std::function<double()> Elapsed;
};

struct HeldOutCheck {
  std::vector<uint32_t> Seeds;
  std::optional<double> Mean;    // over the defined log SSRs
  std::optional<Interval> Band;  // 95% interval of the mean
  int Undefined = 0;
};

// The uncertainty of the fitted values over seed sets of size R, from the
// sandwich of an M-estimate: with H the curvature (Hessian) of the mean log
// SSR at the best point and V the covariance over the replications of each
// replication's slope (gradient), the fitted values vary as H^-1 V H^-1 / n.
// Both come from finite differences on the same seeds at the best point and
// at a step of 5% of each range either way (shifted inside the bounds), over
// the n replications defined at every one of those points. This costs 2p +
// p(p-1)/2 evaluations where refitting on K fresh seed sets would cost K whole
// searches; it assumes the objective is near quadratic within the step.
struct FitUncertainty {
  std::vector<std::optional<double>> Sd;  // per parameter; none when it cannot be estimated
  // Correlation[j][k] of the fitted values; none when not estimated.
  std::vector<std::vector<std::optional<double>>> Correlation;
  int Replications = 0;  // replications defined at every point of the stencil
  int Evaluations = 0;   // evaluations it took beyond the search (points evaluated before cost none)
  std::string Problem;   // why there is no estimate, empty when there is one
};

struct FitResult {
  std::vector<Problem> Problems;  // the plan or the scenario was refused; nothing else is set
  std::vector<uint32_t> Seeds;    // the fitting seeds
  // Start: the scenario's own values (even outside the bounds), evaluated as
  // they are, whatever point the optimiser tried first. Best: the best
  // within the bounds by RanksBefore.
  FitEvaluation Start, Best;
  // Every point evaluated, each once: the start, the search's points (a
  // point the optimiser returns to is looked up, not run again), then those
  // of the uncertainty.
  std::vector<FitEvaluation> History;
  int Evaluations = 0;  // of the start and the search: the first Evaluations of History
  bool Cancelled = false;
  std::string StopReason;            // "maximum evaluations reached", "converged", ...
  int EvaluationsWithUndefined = 0;  // evaluations in which some log SSR was not defined
  // No evaluation gave a single defined log SSR: every point scored the
  // penalty, so the "best" is only the first point tried and means nothing.
  // The search then stops with that reason and makes no held-out check.
  bool NothingDefined = false;
  HeldOutCheck HeldOut;   // at the best point
  FitUncertainty Spread;  // of the best values; empty when not asked for or not reached
  // What a reader must not miss: a value at a bound, parameters that trade
  // off, a held-out mean worse than the fit promised, undefined replications
  // at the best point, an uncertainty that could not be estimated.
  std::vector<std::string> Warnings;
  RunInputs Fitted;  // the scenario with the best values
};

// What is wrong with a plan for these inputs: an unknown or non-number
// control, bounds as BoundsProblem finds them, no parameters, R below 1.
std::vector<Problem> CheckFitPlan(const RunInputs& inputs, const FitPlan& plan, bool boundsWithinAllowed = true);

// What is wrong with one parameter's bounds, empty when nothing: bounds that
// are not finite, the wrong way round, or so far apart that the width between
// them is beyond any number; with `withinAllowed`, bounds reaching outside
// the values the field may take at Run, where a fit would meet only refused
// runs. A control that is not a number field is left to CheckFitPlan.
std::string BoundsProblem(const FitParameter& p, bool withinAllowed);

// The inputs with a catalogue number field set to `value` (counts rounded
// half to even, as the field would read it).
RunInputs WithValue(RunInputs inputs, const std::string& control, double value);
// The current value of a catalogue number field.
double ValueOf(const RunInputs& inputs, const std::string& control);

// The minimiser behind FitParameters, on any objective: bounded, derivative
// free, starting at `start`. Exposed so it can be tested on a known function.
// With maxSeconds above 0 no evaluation starts once that many seconds have
// passed (the first always runs), so the search ends at most one evaluation
// past the limit; `elapsedSeconds` is the clock, the steady clock from the
// call when empty.
struct MinimiseResult {
  std::vector<double> Best;
  double BestValue = 0;
  int Evaluations = 0;
  bool Cancelled = false;
  std::string StopReason;
};
MinimiseResult MinimiseBounded(const std::function<double(const std::vector<double>&)>& objective,
                               std::vector<double> start, const std::vector<double>& low,
                               const std::vector<double>& high, int maxEvaluations, double tolerance, double maxSeconds,
                               const std::atomic<bool>* cancel, const std::function<double()>& elapsedSeconds = {});

FitResult FitParameters(const RunInputs& inputs, const FitPlan& plan, const FitControl& control = {});

// The sandwich estimate of FitUncertainty from the per-replication log SSRs
// (NaN where not defined) at the centre, at centre +/- step along each
// parameter k (plus[k], minus[k]) and at centre + step_k + step_j for j < k
// (both[k][j]). Exposed so it can be tested on a function with known noise.
FitUncertainty UncertaintyFromStencil(const std::vector<double>& step, const std::vector<double>& centre,
                                      const std::vector<std::vector<double>>& plus,
                                      const std::vector<std::vector<double>>& minus,
                                      const std::vector<std::vector<std::vector<double>>>& both);

// The warnings of a finished fit (FitResult::Warnings), from its best point,
// uncertainty and held-out check:
// - a value within 1% of its range from a bound;
// - two parameters whose fitted values correlate beyond 0.8 either way;
// - a held-out mean above the in-sample mean at the best point by more than
//   1.96 standard errors of their difference (the two seed sets are disjoint,
//   so the errors add in squares): more than the seeds' noise explains;
// - replications undefined at the best point or in the held-out check;
// - an uncertainty that could not be estimated.
std::vector<std::string> FitWarnings(const FitPlan& plan, const FitResult& result);

// The run description a fitted scenario carries: what was calibrated, within
// which bounds, against which targets, with which seeds, and the outcome.
std::string FitDescription(const FitPlan& plan, const FitResult& result);

}  // namespace torv::analysis
