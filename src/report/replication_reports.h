#pragma once
// The reports of replications and of a comparison of two scenarios: what
// `torv-run replicate` and `torv-run compare` print and write.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/summary_statistics.h"
#include "report/report_table.h"

namespace torv::report {

// Per statistic, the log SSR first: n, undefined, mean, sd, median, the 2.5%
// and 97.5% points of the replications, se and the 95% interval of the mean,
// Student's t's and the bootstrap's; then the replications without a log SSR
// and the running mean of the log SSR, so a reader sees whether R was enough.
// JSON: "seeds", "statistics" (n, undefined, mean, sd, median, p025, p975, se,
// ci_low, ci_high, bootstrap_low, bootstrap_high, then the old q025, q975),
// "per_replication" (name -> R numbers or null) and "running_mean" (every
// replication's point: r, defined, mean, ci_low, ci_high).
Report ReplicationsReport(const analysis::ReplicationSet& set);

// Per statistic (the log SSR first, then the share of replications without
// one) the pairs, each side's undefined count, the paired difference B - A
// with the 95% intervals of its mean (t and bootstrap), the share of pairs
// with B lower and the verdict; then the pairs left out, and in words which
// differences are within Monte Carlo noise. JSON: "seeds" and "differences"
// (pairs, undefined_a, undefined_b, mean_a, mean_b, mean_diff, ci_low,
// ci_high, bootstrap_low, bootstrap_high, share_b_lower, verdict, then the old
// q025, q975).
Report ComparisonReport(const analysis::Comparison& comparison);

// A line for each statistic whose pairs a side without a value left out,
// under a line that says why; none when every pair was used.
std::vector<std::string> DroppedPairLines(const analysis::Comparison& comparison);

// The ends of a 95% interval, each none when there is no interval.
std::optional<double> Low(const std::optional<analysis::Interval>& band);
std::optional<double> High(const std::optional<analysis::Interval>& band);

// The word a table gives a comparison's verdict: "B lower", "within noise".
std::string_view VerdictText(analysis::Verdict verdict);

}  // namespace torv::report
