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

// {"base_seed", "draws", "seeds", "statistics": [{"name", "n", "mean", "sd", "median",
// "q025", "q975", "se"}...], "per_replication": {name: [R numbers or null]}}
std::string ReplicationsJson(const analysis::ReplicationSet& set);
// One row per statistic, with the 95% interval of the mean.
std::string ReplicationsCsv(const analysis::ReplicationSet& set);
// The table, the replications without a log SSR, and the running mean of the
// log SSR so a reader sees whether R was enough.
std::string ReplicationsText(const analysis::ReplicationSet& set);

// {"base_seed", "draws", "seeds", "differences": [{"name", "pairs", "mean_a", "mean_b",
// "mean_diff", "q025", "q975", "share_b_lower", "verdict"}...]}; q025 and q975
// bound the 95% interval of the mean paired difference B - A.
std::string ComparisonJson(const analysis::Comparison& comparison);
std::string ComparisonCsv(const analysis::Comparison& comparison);
// The table, then in words which differences are within Monte Carlo noise.
std::string ComparisonText(const analysis::Comparison& comparison);

}  // namespace torv::cli
