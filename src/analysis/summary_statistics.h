#pragma once
// Summaries of one statistic over many replications: location, spread, the
// 2.5% and 97.5% points, and the 95% interval of the mean. Values that a
// replication left undefined (no value) are counted, never averaged.
#include <optional>
#include <vector>

namespace torv::analysis {

using MaybeValues = std::vector<std::optional<double>>;

struct Summary {
  int Defined = 0;    // replications with a value
  int Undefined = 0;  // replications without one
  // Each empty when there are too few values: mean, median and the points
  // need one, the standard deviation and standard error two.
  std::optional<double> Mean, Sd, Median, Q025, Q975, Se;
};

// Sample quantile at `p` (0..1) of values sorted ascending, interpolated
// linearly between order statistics (the usual default of R and NumPy).
double SortedQuantile(const std::vector<double>& sorted, double p);

// Two-sided 95% point of Student's t with `df` degrees of freedom (df >= 1):
// exact sums for small df, the Cornish-Fisher series beyond.
double StudentT975(int df);

Summary Summarize(const MaybeValues& values);

struct Interval {
  double Low = 0, High = 0;
};

// The 95% confidence interval of the mean of n values with sample standard
// deviation sd (Student's t, n - 1 degrees of freedom); empty below n = 2.
std::optional<Interval> MeanInterval(double mean, double sd, int n);

// After each replication r = 1..R: the mean of the values defined so far and
// its 95% interval, so a reader sees whether R was enough.
struct RunningPoint {
  int Replications = 0;  // r
  int Defined = 0;       // values among the first r
  std::optional<double> Mean;
  std::optional<Interval> Band;
};
std::vector<RunningPoint> RunningMean(const MaybeValues& values);

}  // namespace torv::analysis
