#include "cli/analysis_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "analysis/replications.h"
#include "model/file_replacement.h"
#include "model/sha256.h"
#include "scenario/scenario_io.h"
#include "scenario/scenario_reader.h"

namespace torv::cli {

void PrintError(const std::string& message) { std::fprintf(stderr, "torv-run: %s\n", message.c_str()); }

// The base seed as given, as the single run reads --seed; none when it is not
// a whole number from 0 to 4294967295.
std::optional<uint32_t> SeedOf(const std::string& text) {
  uint32_t seed = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

uint32_t ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

namespace {

// Whole decimal digits only: no sign, no blanks, no exponent.
std::optional<int> WholeNumberOf(std::string_view text) {
  int value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "neither a file nor a folder";
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::optional<RunInputs> InputsOf(const ScenarioFile& scenario, const std::string& path) {
  Fields fields;
  ApplyScenario(scenario, fields);
  ParsedRunInputs parsed = ParseRunInputs(fields);
  std::vector<Problem> problems = parsed.Ok() ? analysis::CheckReplicationInputs(parsed.Inputs) : parsed.Problems;
  if (!problems.empty()) {
    PrintError(path + " was refused:\n" + ProblemsText(problems));
    return std::nullopt;
  }
  return parsed.Inputs;
}

}  // namespace

// The scenario as File, Open reads it; nothing when it cannot be read or run
// (the reason printed).
std::optional<RunInputs> LoadInputs(const std::string& path) {
  const ParsedScenario parsed = ReadScenarioFile(path);
  if (!parsed.File) {
    PrintError(parsed.Error);
    return std::nullopt;
  }
  return InputsOf(*parsed.File, path);
}

std::optional<analysis::Shard> ShardOf(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::optional<int> index = WholeNumberOf(std::string_view(text).substr(0, slash));
  const std::optional<int> count = WholeNumberOf(std::string_view(text).substr(slash + 1));
  if (!index || !count || *count < 1 || *count > kMaxShards || *index >= *count) return std::nullopt;
  return analysis::Shard{*index, *count};
}

std::optional<analysis::Shard> ShardUsage(const std::string& text, bool seedGiven,
                                          const std::optional<std::string>& json,
                                          const std::optional<std::string>& csv) {
  const std::optional<analysis::Shard> shard = ShardOf(text);
  if (!shard) {
    PrintError("--shard must read K/N, two whole numbers with N from 1 to " + std::to_string(kMaxShards) +
               " and K from 0 to N - 1, as 0/4; it is \"" + text + "\".");
    return std::nullopt;
  }
  if (!json || json->empty()) {
    PrintError("--shard writes a part for gather: give --json PATH, or - for standard output.");
    return std::nullopt;
  }
  if (csv) {
    PrintError("--csv is written by gather from the parts, not by a shard; leave it out with --shard.");
    return std::nullopt;
  }
  if (!seedGiven) {
    PrintError("--shard needs --seed BASE: the shards of one analysis run from one base seed, and each would "
               "take its own from the clock.");
    return std::nullopt;
  }
  return shard;
}

int WritePart(const std::string& jsonPath, const std::string& part, const analysis::Shard& shard, int replications) {
  if (jsonPath == "-") return WriteStdout(part) ? kSuccess : kFailure;
  if (!WriteFile(jsonPath, part, "part file")) return kFailure;
  const std::string line = "shard " + std::to_string(shard.Index) + "/" + std::to_string(shard.Count) + ": " +
                           std::to_string(shard.Size(replications)) + " of " + std::to_string(replications) +
                           " replications, written to " + jsonPath + "\n";
  return WriteStdout(line) ? kSuccess : kFailure;
}

FileBytes ReadBoundedFile(const std::string& path, long long maxBytes, const std::string& what) {
  auto refuse = [&](const std::string& why) {
    return FileBytes{std::nullopt, "Cannot open the " + what + " \"" + path + "\": " + why};
  };
  // Opened without blocking, so a pipe with no writer cannot hang the open;
  // kind and size come from the open file itself, so they cannot change
  // between the look and the read.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return refuse(std::string(std::strerror(errno)) + ".");
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return refuse(std::string(std::strerror(errno)) + ".");
  if (!S_ISREG(info.st_mode)) return refuse(std::string("it is ") + FileKind(info.st_mode) + ", not a " + what + ".");
  if (info.st_size > maxBytes)
    return refuse("it holds " + std::to_string(static_cast<long long>(info.st_size)) + " bytes; a " + what +
                  " is at most " + std::to_string(maxBytes) + " bytes.");
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::nullopt, "Cannot read the " + what + " \"" + path + "\": " + std::strerror(errno) + "."};
    bytes.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() > static_cast<size_t>(maxBytes))
      return refuse("it grew beyond " + std::to_string(maxBytes) + " bytes while being read.");
  }
  return {std::move(bytes), {}};
}

std::optional<HashedInputs> LoadHashedInputs(const std::string& path) {
  const FileBytes file = ReadBoundedFile(path, kMaxScenarioFileBytes, "scenario file");
  if (!file.Bytes) {
    PrintError(file.Error);
    return std::nullopt;
  }
  const ParsedScenario parsed = ParseScenarioText(*file.Bytes, path);
  if (!parsed.File) {
    PrintError(parsed.Error);
    return std::nullopt;
  }
  std::optional<RunInputs> inputs = InputsOf(*parsed.File, path);
  if (!inputs) return std::nullopt;
  return HashedInputs{std::move(*inputs), Sha256Hex(*file.Bytes)};
}

// The outputs may replace neither a scenario being run nor each other.
std::vector<Problem> OutputClashes(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                                   const std::vector<std::string>& scenarios, std::vector<OutputFile> outputs) {
  if (json && *json != "-") outputs.push_back({*json, "JSON file", {}, "--json"});
  if (csv) outputs.push_back({*csv, "CSV file", {}, "--csv"});
  std::vector<Problem> problems;
  for (const std::string& scenario : scenarios)
    for (Problem& p : CheckOutputPaths(outputs, scenario)) problems.push_back(std::move(p));
  return problems;
}

bool WriteStdout(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
  PrintError(std::string("cannot write to standard output: ") + std::strerror(errno) + ".");
  return false;
}

bool WriteFile(const std::string& path, const std::string& contents, const std::string& what) {
  const std::string error = ReplaceFileContents(path, contents, what);
  if (!error.empty()) PrintError(error);
  return error.empty();
}

// The text on standard output unless the JSON goes there, then the files.
int WriteOutputs(const std::optional<std::string>& jsonPath, const std::optional<std::string>& csvPath,
                 const std::string& text, const std::string& json, const std::string& csv) {
  const bool jsonToStdout = jsonPath && *jsonPath == "-";
  if (!WriteStdout(jsonToStdout ? json : text)) return kFailure;
  int status = kSuccess;
  if (jsonPath && !jsonToStdout && !WriteFile(*jsonPath, json, "JSON file")) status = kFailure;
  if (csvPath && !WriteFile(*csvPath, csv, "CSV file")) status = kFailure;
  return status;
}

// Runs done out of the total, on one line of a terminal; nothing otherwise.
analysis::JobControl TerminalProgress() {
  analysis::JobControl control;
  if (::isatty(STDERR_FILENO))
    control.Progress = [](int done, int total) {
      std::fprintf(stderr, "\r%d of %d runs", done, total);
      if (done == total) std::fprintf(stderr, "\r%*s\r", 40, "");
    };
  return control;
}

}  // namespace torv::cli
