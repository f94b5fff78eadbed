#pragma once
// What the runner's analysis commands share: reading a scenario into typed
// inputs, seeds, outputs that may not clash with the scenarios, writing the
// text, JSON and CSV, and progress on a terminal.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/replications.h"
#include "analysis/thread_pool.h"
#include "inputs/output_paths.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"
#include "support/bounded_file.h"

namespace CLI {
class App;
}

namespace torv::cli {

inline constexpr int kSuccess = 0, kFailure = 1, kUsageError = 2;

void PrintError(const std::string& message);

// Parses a command's arguments: none when they are good; otherwise the exit
// status, after the help (asked for: on stdout, 0) or the error and the usage
// (on stderr, kUsageError).
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

// --json and --csv, when given, name a file (or "-" for the JSON on standard
// output); false, with the reason printed, for an empty name.
bool OutputNamesGiven(const std::optional<std::string>& json, const std::optional<std::string>& csv);

// A command line read and checked as far as it can be without reading any
// file: what to run, or else the status to exit with (after the help, or
// the reason printed). The fuzz target of the command line takes this way.
template <typename Args>
struct ParsedCommand {
  std::optional<Args> Line;
  int Status = kUsageError;  // when Line is empty
};

// The scenario as File, Open reads it; nothing when it cannot be read or run
// (the reason printed).
std::optional<RunInputs> LoadInputs(const std::string& path);

// "K/N": shard K of N, K from 0 to N - 1; none for any other text.
std::optional<analysis::Shard> ShardOf(const std::string& text);
inline constexpr int kMaxShards = 1000000;

// --shard as a command was given it: the shard, or none with the reason
// printed (bad text, no --json for the part, a --csv only gather writes, no
// --seed, without which each shard would take its own base seed from the clock).
std::optional<analysis::Shard> ShardUsage(const std::string& text, bool seedGiven,
                                          const std::optional<std::string>& json,
                                          const std::optional<std::string>& csv);

// A shard's part to standard output ("-") or a file replaced whole; a file
// gets one line on standard output saying what it holds.
int WritePart(const std::string& jsonPath, const std::string& part, const analysis::Shard& shard, int replications,
              const std::string& unit = "replications");

// A scenario read as LoadInputs reads it, with the SHA-256 of the very bytes
// it was read from and its path from the root (links followed), so a part of
// a sharded run names what it ran and gather, run from any folder, knows the
// file.
struct HashedInputs {
  RunInputs Inputs;
  std::string Sha256;
  std::string Absolute;
};
std::optional<HashedInputs> LoadHashedInputs(const std::string& path);

// The outputs (--json unless "-", --csv, and any others given) may replace
// neither a scenario being run nor each other, and each must be a file that
// can be written; checked before any work starts.
std::vector<Problem> OutputClashes(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                                   const std::vector<std::string>& scenarios, std::vector<OutputFile> outputs = {});

// Outputs (--json, --csv and `others`) that would replace the uncertain
// inputs' file `inputs`, each as a problem naming it.
std::vector<Problem> InputsFileClashes(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                                       std::vector<OutputFile> others, const std::string& inputs);

bool WriteStdout(const std::string& text);
// Replaces the file whole; false, with the reason printed, on failure.
bool WriteFile(const std::string& path, const std::string& contents, const std::string& what);

// The files, then the text on standard output unless the JSON goes there;
// each failure is told, and none stops the others.
int WriteOutputs(const std::optional<std::string>& jsonPath, const std::optional<std::string>& csvPath,
                 const std::string& text, const std::string& json, const std::string& csv);

// Runs done out of the total, on one line of a terminal; nothing otherwise.
analysis::JobControl TerminalProgress();

}  // namespace torv::cli
