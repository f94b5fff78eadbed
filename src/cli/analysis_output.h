#pragma once
// What `torv-run replicate` and `torv-run compare` write: one JSON object for
// programs, a CSV table, and aligned text for reading. The same results give
// the same bytes.
#include <string>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "report/report_table.h"

namespace torv::cli {

// A report as the runner prints it: each section's lines and its table with
// columns padded to their widest cell, the sections a blank line apart.
std::string ReportText(const report::Report& report);

// {"base_seed", "draws", "seeds", "statistics": [{"name", "n", "undefined", "mean", "sd",
// "median", "p025", "p975", "se", "ci_low", "ci_high", "bootstrap_low", "bootstrap_high",
// "q025", "q975"}...], "per_replication": {name: [R numbers or null]}, "running_mean":
// [{"r", "defined", "mean", "ci_low", "ci_high"}...]}; p025 and p975 are the spread of the
// replications (q025 and q975 their old names), ci_ the t interval of the mean.
std::string ReplicationsJson(const analysis::ReplicationSet& set);
// One row per statistic, with the 95% interval of the mean.
std::string ReplicationsCsv(const analysis::ReplicationSet& set);
// The table, the replications without a log SSR, and the running mean of the
// log SSR so a reader sees whether R was enough.
std::string ReplicationsText(const analysis::ReplicationSet& set);

// {"base_seed", "draws", "seeds", "differences": [{"name", "pairs", "undefined_a",
// "undefined_b", "mean_a", "mean_b", "mean_diff", "ci_low", "ci_high", "bootstrap_low",
// "bootstrap_high", "share_b_lower", "verdict", "q025", "q975"}...]}; ci_low and ci_high
// (and their old names q025 and q975) bound the 95% t interval of the mean paired
// difference B - A.
std::string ComparisonJson(const analysis::Comparison& comparison);
std::string ComparisonCsv(const analysis::Comparison& comparison);
// The table, then in words which differences are within Monte Carlo noise.
std::string ComparisonText(const analysis::Comparison& comparison);

}  // namespace torv::cli
