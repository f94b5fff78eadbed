#pragma once
// Replications whose results are not all finite (a value past the range of a
// double somewhere): the statistics leave those results out, so whoever
// reads them must be told which seeds, which results and which inputs. The
// runner prints these lines and fails; the window shows them beside its
// tables.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/replications.h"
#include "analysis/sensitivity.h"

namespace torv::analysis {

// For each such replication of `scenario`, "SCENARIO, seed 17: " and the
// results and inputs at fault; then one line saying how many of how many
// (and, for keyed draws, how such a seed is replayed).
// Empty when every replication's results are finite. Past `mostNamed`
// replications one line says how many more there are (each names its
// results over some lines, and a window has less room than a log).
std::vector<std::string> NonFiniteRunLines(const ReplicationSet& set, const std::string& scenario,
                                           size_t mostNamed = SIZE_MAX);

// How a variant of a sensitivity study is named after its scenario: "at the
// base values" for variant 0, "with txtGrowth at 1000" for parameter k at its
// low (2k + 1) or high (2k + 2) value. `nameOf` names the parameter's field
// (its control name when empty).
std::string VariantLabel(const SensitivityPlan& plan, size_t variant,
                         const std::function<std::string(const std::string&)>& nameOf = {});

// The lines of every variant of a sensitivity study, each variant's scenario
// being "SCENARIO " and its label.
std::vector<std::string> NonFiniteRunLines(const SensitivityPlan& plan, const SensitivityRuns& runs,
                                           const std::string& scenario,
                                           const std::function<std::string(const std::string&)>& nameOf = {},
                                           size_t mostNamed = SIZE_MAX);

}  // namespace torv::analysis
