#pragma once
// The runner's analysis commands, beside the single run:
//   torv-run replicate SCENARIO.dat --replications R [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
//   torv-run compare A.dat B.dat --replications R [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
// Both take --draws sequential|keyed (keyed by default). Either with --shard K/N runs only the replications i with i
// mod N = K and writes them with --json as a part for `torv-run gather`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/replications.h"
#include "cli/analysis_io.h"

namespace torv::cli {

// Whether the first argument names an analysis command rather than a scenario.
bool IsAnalysisCommand(std::string_view firstArgument);

struct AnalysisArgs {
  std::string Command;                 // "replicate" or "compare"
  std::vector<std::string> Scenarios;  // one for replicate, A and B for compare
  int Replications = 0;
  int Threads = 0;               // 0: every core
  std::optional<uint32_t> Seed;  // none: from the clock
  DrawScheme Draws = DrawScheme::Keyed;
  std::optional<std::string> Json;  // "-" for standard output
  std::optional<std::string> Csv;
  std::optional<analysis::Shard> Shard;
};

// The command line, read and checked without reading a scenario.
ParsedCommand<AnalysisArgs> ParseAnalysisCommand(int argc, const char* const* argv);

// Parses and runs one analysis command: 0 on success, 1 when a scenario
// cannot be read or is refused or an output cannot be written, 2 on wrong
// usage.
int RunAnalysisCommand(int argc, const char* const* argv);

}  // namespace torv::cli
