/*
 * Computes means, spreads, quantiles and 95% t intervals over lists in which values may be
 * missing. Summarize and RunningMean skip the missing values and divide by the number of defined
 * ones; MeanInterval makes a band from a mean, a standard deviation and a count. Its t quantile
 * comes from bisection on CentralT for small degrees of freedom and from a series in 1 / df for
 * large ones.
 */
#include "analysis/summary_statistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torv::analysis {
namespace {

// P(|T| < t) for Student's t with df degrees of freedom, as the finite sums
// for whole df give it (Abramowitz and Stegun 26.7.3 and 26.7.4).
double CentralT(double t, int df) {
  const double theta = std::atan(t / std::sqrt(static_cast<double>(df)));
  const double s = std::sin(theta), c = std::cos(theta), c2 = c * c;
  if (df % 2 == 0) {
    // Each term is built from the one before, which avoids powers and factorials. For df = 2 the
    // loop does not run and the result is s, that is t / sqrt(2 + t * t).
    double term = 1, sum = 1;
    for (int k = 2; k <= df - 2; k += 2) {
      term *= c2 * (k - 1) / k;
      sum += term;
    }
    return s * sum;
  }
  // Needs its own return, because the general form below would wrongly add s * c.
  if (df == 1) return 2 * theta / std::numbers::pi;
  double term = c, sum = c;
  for (int k = 3; k <= df - 2; k += 2) {
    term *= c2 * (k - 1) / k;
    sum += term;
  }
  return 2 / std::numbers::pi * (theta + s * sum);
}

// Up to this many degrees of freedom the quantile is solved from the exact
// sums; beyond, the series is exact to far below the digits anyone reads.
constexpr int kExactDf = 200;

double CornishFisherT975(int df) {
  constexpr double z = 1.959963984540054;  // the normal's 97.5% point
  const double v = df, z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
  const double g1 = (z3 + z) / 4;
  const double g2 = (5 * z5 + 16 * z3 + 3 * z) / 96;
  const double g3 = (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / 384;
  const double g4 = (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / 92160;
  return z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}

}  // namespace

// The values must be ascending and not empty, and p within 0 .. 1. For 5 values and p = 0.025, h
// is 0.1, so the result lies a tenth of the way from the first to the second.
double SortedQuantile(const std::vector<double>& sorted, double p) {
  const double h = (static_cast<double>(sorted.size()) - 1) * p;
  const size_t below = static_cast<size_t>(std::floor(h));
  // Covers p = 1 and a single value, where there is no next value to interpolate towards.
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (h - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

double StudentT975(int df) {
  if (df > kExactDf) return CornishFisherT975(df);
  double lo = 0, hi = 1000;  // df = 1 needs 12.7
  // CentralT rises with t, so halving closes in on the point with 95% between -t and t, which
  // leaves 2.5% above it. df must be at least 1.
  for (int i = 0; i < 200 && hi - lo > 1e-14 * hi; ++i) {
    const double mid = (lo + hi) / 2;
    (CentralT(mid, df) < 0.95 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

Summary Summarize(const MaybeValues& values) {
  Summary s;
  std::vector<double> defined;
  defined.reserve(values.size());
  for (const std::optional<double>& v : values)
    if (v) defined.push_back(*v);
  s.Defined = static_cast<int>(defined.size());
  s.Undefined = static_cast<int>(values.size()) - s.Defined;
  // Without defined values the mean and quantiles stay empty, and the division below is not
  // reached.
  if (defined.empty()) return s;

  double sum = 0;
  for (double v : defined) sum += v;
  const double mean = sum / s.Defined;
  s.Mean = mean;
  if (s.Defined >= 2) {
    double squares = 0;
    for (double v : defined) squares += (v - mean) * (v - mean);
    s.Sd = std::sqrt(squares / (s.Defined - 1));
    s.Se = *s.Sd / std::sqrt(static_cast<double>(s.Defined));
  }
  std::sort(defined.begin(), defined.end());
  s.Median = SortedQuantile(defined, 0.5);
  s.Q025 = SortedQuantile(defined, 0.025);
  s.Q975 = SortedQuantile(defined, 0.975);
  return s;
}

std::optional<Interval> MeanInterval(double mean, double sd, int n) {
  if (n < 2) return std::nullopt;
  const double half = StudentT975(n - 1) * sd / std::sqrt(static_cast<double>(n));
  return Interval{mean - half, mean + half};
}

std::vector<RunningPoint> RunningMean(const MaybeValues& values) {
  std::vector<RunningPoint> points;
  points.reserve(values.size());
  int n = 0;
  // The reported mean uses the plain sum, as Summarize does, so the last point agrees with it;
  // welfordMean serves only the spread.
  double sum = 0, welfordMean = 0, squares = 0;  // Welford's sums keep the spread stable
  for (size_t r = 0; r < values.size(); ++r) {
    if (const std::optional<double>& v = values[r]) {
      ++n;
      sum += *v;
      const double delta = *v - welfordMean;
      welfordMean += delta / n;
      // Uses the distance before and after the mean moves: for 2 then 4, delta is 2, the mean
      // becomes 3 and squares 2 * 1 = 2.
      squares += delta * (*v - welfordMean);
    }
    // A missing value still gets a point, which repeats the mean and band so far.
    RunningPoint point{static_cast<int>(r) + 1, n, std::nullopt, std::nullopt};
    if (n >= 1) point.Mean = sum / n;
    if (n >= 2) point.Band = MeanInterval(*point.Mean, std::sqrt(squares / (n - 1)), n);
    points.push_back(point);
  }
  return points;
}

}  // namespace torv::analysis
