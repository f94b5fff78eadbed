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
};

// A replication whose log SSR is not defined (a percentile of 0, too few
// lots) counts as this in the mean, so the search moves away from it.
inline constexpr double kUndefinedLogSSRPenalty = 100;

struct FitEvaluation {
  std::vector<double> Values;    // the parameters, in plan order
  double Objective = 0;          // mean log SSR, undefined replications at the penalty
  int Undefined = 0;             // replications whose log SSR was not defined
  std::vector<Problem> Refused;  // the inputs were refused at these values: objective is the penalty
};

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

struct FitResult {
  std::vector<Problem> Problems;  // the plan or the scenario was refused; nothing else is set
  std::vector<uint32_t> Seeds;    // the fitting seeds
  FitEvaluation Start, Best;
  std::vector<FitEvaluation> History;
  int Evaluations = 0;
  bool Cancelled = false;
  std::string StopReason;            // "maximum evaluations reached", "converged", ...
  int EvaluationsWithUndefined = 0;  // evaluations in which some log SSR was not defined
  // No evaluation gave a single defined log SSR: every point scored the
  // penalty, so the "best" is only the first point tried and means nothing.
  // The search then stops with that reason and makes no held-out check.
  bool NothingDefined = false;
  HeldOutCheck HeldOut;  // at the best point
  RunInputs Fitted;      // the scenario with the best values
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

// The run description a fitted scenario carries: what was calibrated, within
// which bounds, against which targets, with which seeds, and the outcome.
std::string FitDescription(const FitPlan& plan, const FitResult& result);

}  // namespace torv::analysis
