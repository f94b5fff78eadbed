#include "analysis/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace torv::analysis {
namespace {

constexpr double kLowTail = 0.025, kHighTail = 0.975;

// A uniform index below n (< 2^32) from the generator's high 32 bits,
// scaled by a multiplication: the same on every platform, unlike the
// library's distributions.
size_t IndexBelow(std::mt19937_64& generator, size_t n) {
  return static_cast<size_t>(((generator() >> 32) * static_cast<uint64_t>(n)) >> 32);
}

double MeanOf(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double SdOf(const std::vector<double>& values, double mean) {
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

std::optional<Interval> BCa(const std::vector<double>& x, int resamples, uint64_t seed) {
  const size_t n = x.size();
  const double mean = MeanOf(x);
  std::mt19937_64 generator(seed);
  std::vector<double> means(static_cast<size_t>(resamples));
  for (double& m : means) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += x[IndexBelow(generator, n)];
    m = sum / static_cast<double>(n);
  }
  std::sort(means.begin(), means.end());
  // The bias: where the mean stands among the resampled means (ties count
  // half), kept off 0 and 1.
  const auto below = std::lower_bound(means.begin(), means.end(), mean) - means.begin();
  const auto notAbove = std::upper_bound(means.begin(), means.end(), mean) - means.begin();
  const double b = static_cast<double>(resamples);
  const double share = std::clamp((static_cast<double>(below + notAbove) / 2) / b, 0.5 / b, 1 - 0.5 / b);
  const double z0 = NormalQuantile(share);
  // The acceleration, from the jackknife means.
  const double sum = mean * static_cast<double>(n);
  double squares = 0, cubes = 0;
  for (double v : x) {
    const double d = mean - (sum - v) / static_cast<double>(n - 1);
    squares += d * d;
    cubes += d * d * d;
  }
  const double a = squares > 0 ? cubes / (6 * std::pow(squares, 1.5)) : 0;
  auto adjusted = [&](double tail) {
    const double z = z0 + NormalQuantile(tail);
    const double shrink = 1 - a * z;
    if (shrink <= 0) return tail < 0.5 ? 0.0 : 1.0;  // beyond what the skewness allows: the extreme resample
    return NormalCdf(z0 + z / shrink);
  };
  return Interval{SortedQuantile(means, adjusted(kLowTail)), SortedQuantile(means, adjusted(kHighTail))};
}

std::optional<Interval> PercentileT(const std::vector<double>& x, int resamples, uint64_t seed) {
  const size_t n = x.size();
  const double mean = MeanOf(x);
  const double se = SdOf(x, mean) / std::sqrt(static_cast<double>(n));
  std::mt19937_64 generator(seed);
  std::vector<double> ts;
  ts.reserve(static_cast<size_t>(resamples));
  std::vector<double> resample(n);
  for (int k = 0; k < resamples; ++k) {
    for (double& v : resample) v = x[IndexBelow(generator, n)];
    const double m = MeanOf(resample);
    const double s = SdOf(resample, m) / std::sqrt(static_cast<double>(n));
    if (s > 0) ts.push_back((m - mean) / s);  // a resample of one value repeated has no t
  }
  if (ts.size() < 2) return Interval{mean, mean};
  std::sort(ts.begin(), ts.end());
  return Interval{mean - SortedQuantile(ts, kHighTail) * se, mean - SortedQuantile(ts, kLowTail) * se};
}

}  // namespace

const char* BootstrapMethodName(BootstrapMethod method) {
  return method == BootstrapMethod::BCa ? "bootstrap BCa" : "bootstrap percentile-t";
}

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

double NormalQuantile(double p) {
  double lo = -40, hi = 40;
  for (int i = 0; i < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++i) {
    const double mid = (lo + hi) / 2;
    (NormalCdf(mid) < p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

std::optional<Interval> BootstrapMeanInterval(const std::vector<double>& values, BootstrapMethod method, int resamples,
                                              uint64_t seed) {
  if (values.size() < 2 || resamples < 2) return std::nullopt;
  if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); }))
    return Interval{values.front(), values.front()};
  std::optional<Interval> band =
      method == BootstrapMethod::BCa ? BCa(values, resamples, seed) : PercentileT(values, resamples, seed);
  // Every resample's mean lies within the values' range, so a bound beyond it
  // (percentile-t at a few strongly skewed values divides by a resample's
  // tiny spread) claims what no resample showed: cut it back to the range.
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  if (band) band = Interval{std::clamp(band->Low, *least, *most), std::clamp(band->High, *least, *most)};
  return band;
}

std::optional<Interval> BootstrapMeanInterval(const MaybeValues& values) {
  std::vector<double> defined;
  for (const std::optional<double>& v : values)
    if (v) defined.push_back(*v);
  return BootstrapMeanInterval(defined);
}

}  // namespace torv::analysis
