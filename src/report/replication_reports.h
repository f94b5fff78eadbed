#pragma once
// The reports of replications and of a comparison of two scenarios: what
// `torv-run replicate` and `torv-run compare` print and write.
#include <optional>
#include <string_view>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/summary_statistics.h"
#include "report/report_table.h"

namespace torv::report {

// Per statistic: n, undefined, mean, sd, median, 2.5% and 97.5% points, se and
// the 95% interval of the mean; then the replications without a log SSR and
// the running mean of the log SSR, so a reader sees whether R was enough.
// JSON: "seeds", "statistics" and "per_replication" (name -> R numbers or null).
Report ReplicationsReport(const analysis::ReplicationSet& set);

// Per statistic the paired difference B - A with the 95% interval of its
// mean, the share of pairs with B lower and the verdict; then in words which
// differences are within Monte Carlo noise. JSON: "seeds" and "differences".
Report ComparisonReport(const analysis::Comparison& comparison);

// The ends of a 95% interval, each none when there is no interval.
std::optional<double> Low(const std::optional<analysis::Interval>& band);
std::optional<double> High(const std::optional<analysis::Interval>& band);

// The word a table gives a comparison's verdict: "B lower", "within noise".
std::string_view VerdictText(analysis::Verdict verdict);

}  // namespace torv::report
