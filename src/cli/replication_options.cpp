/*
 * Declares the options that the replication commands share and turns their text into values.
 * Replication and thread counts and output paths go straight into ReplicationOptions, while the
 * seed, draws and shard stay as text in GivenReplicationOptions until the Take functions read
 * them. TakeSeed must come before TakeShard, and both TakeSeed and TakeDraws before
 * SeedsWithinRange, which read what those have stored.
 */
#include "cli/replication_options.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/analysis_io.h"
#include "cli/option_checks.h"
#include "support/seeds.h"

namespace torv::cli {

// CLI11 writes into values and given while it parses, so both must outlive the parse.
void AddReplicationOptions(CLI::App& command, ReplicationOptions& values, GivenReplicationOptions& given,
                           const ReplicationOptionsHelp& help) {
  command.add_option("--replications", values.Replications, help.Replications)
      ->required()
      ->transform(DecimalWholeNumber(1, 1000000));
  command.add_option("--threads", values.Threads, "worker threads (default: one per core)")
      ->transform(DecimalWholeNumber(1, 4096));
  command.add_option("--seed", given.Seed, help.Seed);
  command.add_option("--draws", given.Draws, help.Draws);
  command.add_option("--json", values.Json, "write the results as JSON to PATH, or - for standard output");
  command.add_option("--csv", values.Csv, "write the table as CSV to PATH");
  command.add_option("--report", values.Report, "write the tables and settings as a PDF report to PATH")
      ->check([](const std::string& path) { return path.empty() ? std::string("--report needs a file name.") : ""; });
}

void AddShardOption(CLI::App& command, GivenReplicationOptions& given) {
  command.add_option("--shard", given.Shard,
                     "K/N: run only the replications i with i mod N = K and write them "
                     "with --json as a part for gather");
}

bool TakeSeed(const GivenReplicationOptions& given, ReplicationOptions& values) {
  // The assignment inside the condition stores the parsed seed and tests it at once; a seed that
  // was not given leaves values.Seed empty and passes.
  if (!given.Seed || (values.Seed = ParseSeed(*given.Seed))) return true;
  PrintError("--seed must be a whole number from 0 to 4294967295; it is \"" + *given.Seed + "\".");
  return false;
}

bool TakeDraws(const GivenReplicationOptions& given, ReplicationOptions& values) {
  if (!given.Draws) return true;
  const std::optional<DrawScheme> draws = DrawsOf(*given.Draws);
  if (draws) values.Draws = *draws;
  return draws.has_value();
}

bool TakeShard(const GivenReplicationOptions& given, ReplicationOptions& values) {
  if (!given.Shard) return true;
  if (values.Report) {
    PrintError("--report is written from the whole analysis, not by a shard; leave it out with --shard.");
    return false;
  }
  // Whether a seed was given is one of the things passed on, hence the need for TakeSeed first.
  values.Shard = ShardUsage(*given.Shard, values.Seed.has_value(), values.Json, values.Csv);
  return values.Shard.has_value();
}

bool SeedsWithinRange(const ReplicationOptions& values, int64_t seedsUsed, const std::string& seedsFor) {
  // Without a seed there is no base to test yet.
  if (!values.Seed) return true;
  const std::optional<std::string> problem = SeedRangeProblem(*values.Seed, seedsUsed, seedsFor, values.Draws);
  if (problem) PrintError(*problem);
  return !problem;
}

}  // namespace torv::cli
