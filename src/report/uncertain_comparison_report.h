#pragma once
// The report of a comparison under uncertainty: scenarios A and B run at the
// same samples of the uncertain inputs, on the same seeds and keyed streams;
// per statistic, how B - A spreads over the samples and in what share of
// them B is lower.
#include <string>
#include <vector>

#include "analysis/uncertainty.h"
#include "report/report_table.h"

namespace torv::report {

struct UncertainComparisonOutcome {
  std::string A, B;        // the scenario files as named
  std::string InputsFile;  // the uncertain inputs' file as named
  analysis::UncertaintyPlan Plan;
  analysis::SampleSet SetA, SetB;
  std::vector<analysis::UncertainDifference> Differences;  // in the order of StatisticNames
};

// Tables[0], the CSV's: a row per statistic (statistic, pairs, median, p025,
// p975 of B - A, share_b_lower, refused_a, refused_b). The printed form: the
// inputs, then the rows of the log SSR, the retail percentiles and Q99. The
// JSON: "command" "compare", "scenarios", "inputs_file", "samples",
// "replications", "seeds", "differences" (the table's rows).
Report UncertainComparisonReport(const UncertainComparisonOutcome& outcome);

}  // namespace torv::report
