#pragma once
// The part a shard of `replicate`, `compare` or `sensitivity` writes, and its
// reading back by `gather`. A part says what was run (the command, each
// scenario with the SHA-256 of its bytes, the base seed, the draw scheme, R,
// the shard and the options that change the results) and holds the shard's per-replication
// values, written so that they read back as the same doubles, bit for bit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "analysis/sensitivity.h"
#include "analysis/uncertainty.h"

namespace torv::cli {

// The format this program writes and reads; another is refused, not guessed at.
inline constexpr int kPartFormat = 1;
// A part holds 68 numbers per replication, some 500 bytes: the largest R,
// 1,000,000 in one shard, stays well below this. A larger file is refused
// before it is read rather than read into memory.
inline constexpr long long kMaxPartBytes = 1LL << 30;
// A part nests five levels deep (the part, its results, a scenario's
// results, its statistics, a statistic's values); deeper nesting is refused
// where it starts, before it costs memory or a deep recursion.
inline constexpr int kMaxPartDepth = 8;
// Reading a part's values costs some 16 bytes each: a part takes at most
// this many times its size, plus a little, or it is refused as it is read.
inline constexpr long long kPartMemoryFactor = 8;

struct ScenarioHash {
  std::string Path;    // as the command was given it; only for messages
  std::string Sha256;  // of the file's bytes
  // Resolved from the folder the shard ran in (links followed), so that
  // gather, run from any folder, knows which file not to write over. Empty
  // in a part of an earlier build, which named the file only as given.
  std::string Absolute;
  bool operator==(const ScenarioHash&) const = default;
};

// What the parts of one analysis share, the shard aside.
struct PartHeader {
  std::string Command;  // "replicate", "compare", "sensitivity" or "uncertainty"
  std::string Build;    // the torv-run build that ran the shard (ThisBuild)
  std::vector<ScenarioHash> Scenarios;
  uint32_t BaseSeed = 0;
  int Replications = 0;
  analysis::Shard Part;
  // sensitivity only: the output and the parameters with their ends
  std::string Output;
  std::vector<analysis::FitParameter> Parameters;
  // A part without "draws" was written when sequential draws were the only ones.
  DrawScheme Draws = DrawScheme::Keyed;
  // uncertainty only: the inputs' file as named and its inputs, the samples
  // (which the shards split), the points of each retail curve. Replications
  // is then the runs of each sample, on seeds every sample shares.
  std::string InputsFile;
  std::vector<analysis::UncertainInput> Uncertain;
  int Samples = 0;
  int CurvePoints = 0;
  // uncertainty with ABC: its settings, the generation whose samples the part
  // holds (each sample on seeds of its own), and the calibration targets set
  // beside the posterior predictive.
  std::optional<analysis::AbcPlan> Abc;
  int Generation = 0;
  std::vector<std::optional<double>> Targets;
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

// uncertainty: the shard's samples as RunSamples gave them; with ABC also
// every whole generation before the part's, which its points come from. A
// part of one shard (0/1) holds a whole generation: the state the next
// generation starts from.
std::string UncertaintyPart(const PartHeader& header, const analysis::SampleSet& set,
                            const std::vector<analysis::AbcGeneration>& earlier = {});

struct PartFile {
  std::string File;  // where it was read from
  PartHeader Header;
  std::vector<analysis::ReplicationSet> Sets;  // replicate and compare
  analysis::SensitivityRuns Runs;              // sensitivity
  analysis::SampleSet Samples;                 // uncertainty
  // uncertainty with ABC: the whole generations before the part's, weighed,
  // and the SHA-256 of them as the part wrote them (the parts of one
  // generation hold the same).
  std::vector<analysis::AbcGeneration> Earlier;
  std::string EarlierSha256;
};

struct ReadPartResult {
  std::optional<PartFile> Part;
  std::string Error;  // when Part is empty: names the file and what is wrong with it
};

// Reads a part, refusing a file that is not a regular file, is too large, is
// not JSON, nests too deep, or is not a complete and consistent part of this
// format. The refusal is one line: the file, what is wrong, where in the
// JSON, and at most a short excerpt of any text the part holds. Warnings a
// part carries keep their line breaks but no other control characters.
ReadPartResult ReadPart(const std::string& path);
// The same on text already read; `path` only names it in messages.
ReadPartResult ParsePart(const std::string& text, const std::string& path);

// A text from a part or naming one, as a message quotes it: at most some 200
// characters, control characters written as \xNN, so the message stays short
// and on its lines.
std::string Shown(std::string_view text);

// The sensitivity plan a part's header describes.
analysis::SensitivityPlan SensitivityPlanOf(const PartHeader& header);
// The uncertainty plan a part's header describes (the whole, not the shard;
// with ABC, of every generation).
analysis::UncertaintyPlan UncertaintyPlanOf(const PartHeader& header);

}  // namespace torv::cli
