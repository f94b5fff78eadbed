#pragma once
// Replications whose results are not all finite (a value past the range of
// a double somewhere) fail the command as the single run of their seed
// fails: the outputs are still written, but the statistics leave those
// results out, so they cannot be taken as the answer, and a job that waits on
// this one (a cluster's gather) must not go ahead as if nothing happened.
#include <string>

#include "analysis/replications.h"
#include "analysis/sensitivity.h"

namespace torv::cli {

// Prints, for each such replication of `scenario`, its seed with the results
// and inputs at fault, then one line saying how many of how many; true when
// there is none.
bool ReportNonFiniteRuns(const analysis::ReplicationSet& set, const std::string& scenario);

// The same for every variant of a sensitivity study, each named by its value.
bool ReportNonFiniteRuns(const analysis::SensitivityPlan& plan, const analysis::SensitivityRuns& runs,
                         const std::string& scenario);

}  // namespace torv::cli
