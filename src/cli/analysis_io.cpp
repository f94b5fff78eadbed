#include "cli/analysis_io.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "analysis/replications.h"
#include "model/file_replacement.h"
#include "scenario/scenario_io.h"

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

// The scenario as File, Open reads it; nothing when it cannot be read or run
// (the reason printed).
std::optional<RunInputs> LoadInputs(const std::string& path) {
  Fields fields;
  const ScenarioLoad load = LoadScenario(path, fields);
  if (!load.Ok()) {
    PrintError(load.Error);
    return std::nullopt;
  }
  ParsedRunInputs parsed = ParseRunInputs(fields);
  std::vector<Problem> problems = parsed.Ok() ? analysis::CheckReplicationInputs(parsed.Inputs) : parsed.Problems;
  if (!problems.empty()) {
    PrintError(path + " was refused:\n" + ProblemsText(problems));
    return std::nullopt;
  }
  return parsed.Inputs;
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
