#pragma once
// torv-run gather PART.json... [--json PATH|-] [--csv PATH]: joins the parts
// that `replicate`, `compare`, `sensitivity` or `uncertainty` wrote with
// --shard K/N into exactly what the command writes when run whole on one
// machine. The parts of an ABC generation before the last join into the
// state the next generation starts from (--previous), written with --json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/analysis_io.h"

namespace torv::cli {

bool IsGatherCommand(std::string_view firstArgument);

struct PartHeader;
// Why the analysis header b describes is not the one a describes (the
// command, scenarios, base seed, draws, replications, options and build; not
// the shard), in words naming b as `mine` and a as `theirs`; empty when it is
// the same.
std::string SameAnalysisAs(const PartHeader& a, const PartHeader& b, const std::string& mine,
                           const std::string& theirs);

struct GatherArgs {
  std::vector<std::string> Files;
  std::optional<std::string> Json;  // "-" for standard output
  std::optional<std::string> Csv;
};

// gather on the runner's command line: what CLI11 fills in as it parses.
struct GatherOptions {
  GatherArgs Args;
  CLI::App* Gather = nullptr;
};
void AddGatherCommand(CLI::App& app, GatherOptions& options);

// Once gather was parsed: the command to run, or the status after the reason
// printed.
ParsedCommand<GatherArgs> CheckGatherCommand(GatherOptions& options);

// The command line, read and checked without reading a part, as the runner
// reads it (the first argument is gather).
ParsedCommand<GatherArgs> ParseGatherCommand(int argc, const char* const* argv);

// 0 on success, 1 when a part cannot be read, is not a part, or the parts do
// not make up one whole analysis (each reason printed, naming the file), or an
// output cannot be written.
int RunGatherCommand(const GatherArgs& args);

}  // namespace torv::cli
