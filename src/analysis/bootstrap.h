#pragma once
// A bootstrap interval of the mean, beside Student's t: the t interval
// assumes the mean is near normal, which a strongly skewed statistic (the log
// SSR of a few replications) is not, and then covers less than it says. The
// resampling draws from a fixed internal seed, so the same values always give
// the same interval, on every run and thread count.
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/summary_statistics.h"

namespace torv::analysis {

// How many resamples an interval is drawn from, and the seed they start from.
inline constexpr int kBootstrapResamples = 2000;
inline constexpr uint64_t kBootstrapSeed = 0x746f72762d626f6fULL;

enum class BootstrapMethod {
  // Bias-corrected and accelerated percentiles (Efron): the percentiles of the
  // resampled means, moved by the bias of their median and by the skewness
  // (the jackknife's acceleration).
  BCa,
  // Percentile-t (bootstrap-t): the t interval with the two points of Student's
  // t replaced by those of the resampled studentised means.
  PercentileT,
};

// The method the analyses report: percentile-t, whose coverage of a skewed
// mean at a few replications comes nearer the 95% it claims than BCa's does
// (BCa's percentiles are too narrow at n = 8; see the coverage test).
inline constexpr BootstrapMethod kBootstrapMethod = BootstrapMethod::PercentileT;
// Its name as the tables give it: "bootstrap BCa", "bootstrap percentile-t".
const char* BootstrapMethodName(BootstrapMethod method);

// The 95% bootstrap interval of the mean of `values`, from `resamples`
// resamples drawn from `seed`, never reaching beyond the values' own range.
// Empty below two values; a single point when every value is the same.
std::optional<Interval> BootstrapMeanInterval(const std::vector<double>& values,
                                              BootstrapMethod method = kBootstrapMethod,
                                              int resamples = kBootstrapResamples, uint64_t seed = kBootstrapSeed);

// The same over the defined values; undefined ones are left out.
std::optional<Interval> BootstrapMeanInterval(const MaybeValues& values);

// The standard normal's distribution function and its inverse (p in (0, 1)).
double NormalCdf(double z);
double NormalQuantile(double p);

}  // namespace torv::analysis
