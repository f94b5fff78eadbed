#pragma once
// The options replicate, compare, calibrate and sensitivity share: how many
// replications on how many threads, the base seed and the draws, where the
// JSON, CSV and PDF report go, and a shard of the replications.
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/replications.h"
#include "engine/draw_scheme.h"

namespace CLI {
class App;
}

namespace torv::cli {

struct ReplicationOptions {
  int Replications = 0;
  int Threads = 0;               // 0: every core
  std::optional<uint32_t> Seed;  // none: from the clock
  DrawScheme Draws = DrawScheme::Keyed;
  std::optional<std::string> Json;  // "-" for standard output
  std::optional<std::string> Csv;
  std::optional<std::string> Report;     // the PDF report of the analysis
  std::optional<analysis::Shard> Shard;  // none: every replication
};

// --seed, --draws and --shard as given, before their checks: CLI11 fills them
// in as it parses, and the Take functions below read them once the command
// was parsed.
struct GivenReplicationOptions {
  std::optional<std::string> Seed, Draws, Shard;
};

// The help of the options whose meaning differs from command to command.
struct ReplicationOptionsHelp {
  std::string Replications, Seed, Draws;
};

// --replications, --threads, --seed, --draws, --json, --csv and --report, in that order.
void AddReplicationOptions(CLI::App& command, ReplicationOptions& values, GivenReplicationOptions& given,
                           const ReplicationOptionsHelp& help);
void AddShardOption(CLI::App& command, GivenReplicationOptions& given);

// Each takes its option, when given, into `values`: false, with the reason
// printed, when it is refused. The shard needs the seed, JSON and CSV taken;
// it writes no report.
bool TakeSeed(const GivenReplicationOptions& given, ReplicationOptions& values);
bool TakeDraws(const GivenReplicationOptions& given, ReplicationOptions& values);
bool TakeShard(const GivenReplicationOptions& given, ReplicationOptions& values);

// Whether a base seed given leaves room for the `seedsUsed` seeds the command
// takes from it; false with the reason printed, naming what they are for.
bool SeedsWithinRange(const ReplicationOptions& values, int64_t seedsUsed, const std::string& seedsFor);

}  // namespace torv::cli
