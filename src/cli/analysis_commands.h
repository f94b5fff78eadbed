#pragma once
// The runner's analysis commands, beside the single run:
//   torv-run replicate SCENARIO.dat --replications R [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
//   torv-run compare A.dat B.dat --replications R [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
// Either with --shard K/N runs only the replications i with i mod N = K and
// writes them with --json as a part for `torv-run gather`.
#include <string_view>

namespace torv::cli {

// Whether the first argument names an analysis command rather than a scenario.
bool IsAnalysisCommand(std::string_view firstArgument);

// Parses and runs one analysis command: 0 on success, 1 when a scenario
// cannot be read or is refused or an output cannot be written, 2 on wrong
// usage.
int RunAnalysisCommand(int argc, const char* const* argv);

}  // namespace torv::cli
