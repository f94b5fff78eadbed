#pragma once
// One-at-a-time sensitivity: a chosen output (any statistic of a replication:
// the log SSR, a calibration percentile, Q90/Q95/Q99, a count) at each
// parameter's low and high value with every other input at its base value,
// all on the same seeds, so the differences are the parameters' and not the
// seeds'. Effects come sorted by swing, largest first, for a tornado chart.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/parameter_fit.h"
#include "analysis/thread_pool.h"
#include "model/run_inputs.h"
#include "model/run_problem.h"

namespace torv::analysis {

struct SensitivityPlan {
  std::vector<FitParameter> Parameters;  // each with its low and high value
  std::string Output;                    // a name of StatisticNames(), e.g. "Log SSR"
  int Replications = 8;
  uint32_t BaseSeed = 0;
  int Threads = 0;
};

struct Effect {
  std::string Param;
  double Low = 0, High = 0;
  std::optional<double> AtLow, AtHigh;  // mean of the output over the defined replications
  std::vector<Problem> RefusedLow, RefusedHigh;  // the value was refused; no mean
  // |AtHigh - AtLow|, none unless both are known.
  std::optional<double> Swing() const;
};

struct SensitivityResult {
  std::vector<Problem> Problems;  // the plan or the base scenario was refused
  std::vector<uint32_t> Seeds;
  std::optional<double> Base;     // the output at the base values
  std::vector<Effect> Effects;    // by swing, largest first; unknown swings last
  bool Cancelled = false;
};

std::vector<Problem> CheckSensitivityPlan(const RunInputs& inputs, const SensitivityPlan& plan);

SensitivityResult RunSensitivity(const RunInputs& inputs, const SensitivityPlan& plan,
                                 const JobControl& control = {});

}  // namespace torv::analysis
