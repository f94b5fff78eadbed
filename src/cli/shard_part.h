#pragma once
// The part a shard of `replicate`, `compare` or `sensitivity` writes, and its
// reading back by `gather`. A part says what was run (the command, each
// scenario with the SHA-256 of its bytes, the base seed, R, the shard and the
// options that change the results) and holds the shard's per-replication
// values, written so that they read back as the same doubles, bit for bit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "analysis/sensitivity.h"

namespace torv::cli {

// The format this program writes and reads; another is refused, not guessed at.
inline constexpr int kPartFormat = 1;
// A part holds 68 numbers per replication, some 500 bytes: the largest R,
// 1,000,000 in one shard, stays well below this. A larger file is refused
// before it is read rather than read into memory.
inline constexpr long long kMaxPartBytes = 1LL << 30;

struct ScenarioHash {
  std::string Path;    // as the command was given it; only for messages
  std::string Sha256;  // of the file's bytes
  bool operator==(const ScenarioHash&) const = default;
};

// What the parts of one analysis share, the shard aside.
struct PartHeader {
  std::string Command;  // "replicate", "compare" or "sensitivity"
  std::string Build;    // the torv-run build that ran the shard (ThisBuild)
  std::vector<ScenarioHash> Scenarios;
  uint32_t BaseSeed = 0;
  int Replications = 0;
  analysis::Shard Part;
  // sensitivity only: the output and the parameters with their ends
  std::string Output;
  std::vector<analysis::FitParameter> Parameters;
};

// What names this torv-run's build: the GNU build ID the linker wrote into
// it ("gnu-build-id:..."), or else the SHA-256 of its program file
// ("sha256:..."). Parts written by different builds are never joined: other
// model code or other compiler settings need not give the same bits. Nothing,
// with the reason printed, when the program cannot read its own file.
std::optional<std::string> ThisBuild();

// replicate and compare: one set per scenario, each holding the shard's replications.
std::string ReplicationsPart(const PartHeader& header, const std::vector<analysis::ReplicationSet>& sets);
// sensitivity: the output's values in every variant the checks accepted, and
// why the others were refused.
std::string SensitivityPart(const PartHeader& header, const analysis::SensitivityRuns& runs);

struct PartFile {
  std::string File;  // where it was read from
  PartHeader Header;
  std::vector<analysis::ReplicationSet> Sets;  // replicate and compare
  analysis::SensitivityRuns Runs;              // sensitivity
};

struct ReadPartResult {
  std::optional<PartFile> Part;
  std::string Error;  // when Part is empty: names the file and what is wrong with it
};

// Reads a part, refusing a file that is not a regular file, is too large, is
// not JSON, or is not a complete and consistent part of this format.
ReadPartResult ReadPart(const std::string& path);
// The same on text already read; `path` only names it in messages.
ReadPartResult ParsePart(const std::string& text, const std::string& path);

// The sensitivity plan a part's header describes.
analysis::SensitivityPlan SensitivityPlanOf(const PartHeader& header);

}  // namespace torv::cli
