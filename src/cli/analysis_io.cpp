/*
 * Gives the analysis commands their common input and output: parsing arguments, loading scenarios,
 * checking shard options and output names, and writing results. Loading and checking functions
 * mostly print the reason themselves and return an empty value, so a caller only has to pass the
 * failure on as a status. LoadInputs and LoadHashedInputs share InputsOf, and so refuse the same
 * inputs. WritePart and WriteOutputs both go through WriteFile and WriteStdout, and they keep
 * standard output to the data alone when the JSON is sent there.
 */
#include "cli/analysis_io.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <CLI/CLI.hpp>

#include "analysis/replications.h"
#include "cli/runner_args.h"
#include "scenario/scenario_io.h"
#include "scenario/scenario_reader.h"
#include "support/file_replacement.h"
#include "support/sha256.h"

namespace torv::cli {

// Adds the program's name and the newline, so messages are passed without either.
void PrintError(const std::string& message) { std::fprintf(stderr, "torv-run: %s\n", message.c_str()); }

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
  try {
    // CallForHelp derives from ParseError in CLI11, so its handler must come first; otherwise
    // asking for help would be reported as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);  // the help of the command asked about
  } catch (const CLI::ParseError& e) {
    PrintError(std::string(e.what()) + ".");
    std::fprintf(stderr, "%s\n", kUsage);
    return kUsageError;
  }
  return std::nullopt;
}

bool OutputNamesGiven(const std::optional<std::string>& json, const std::optional<std::string>& csv) {
  // At most one message is printed, with --json looked at first. An option that was not given
  // passes.
  if (json && json->empty()) PrintError("--json needs a file name, or - for standard output.");
  else if (csv && csv->empty()) PrintError("--csv needs a file name.");
  else return true;
  return false;
}

namespace {

// Whole decimal digits only: no sign, no blanks, no exponent.
std::optional<int> WholeNumberOf(std::string_view text) {
  int value = 0;
  // from_chars accepts a leading minus sign for an int, so the first character must be tested
  // here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // A number too large for an int comes back as an error, and text left over, as in "4x", leaves
  // end short of the end. Both give none.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The file's values go to the run as the reader typed them: a file holds no
// text a field could not read.
std::optional<RunInputs> InputsOf(const ScenarioFile& scenario, const std::string& path) {
  RunInputs inputs = RunInputsOfScenario(scenario);
  // Checked at loading, so inputs that cannot be run are refused with the file's name before any
  // replication starts.
  const std::vector<Problem> problems = analysis::CheckReplicationInputs(inputs);
  if (!problems.empty()) {
    PrintError(path + " was refused:\n" + ProblemsText(problems));
    return std::nullopt;
  }
  return inputs;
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
  // Splits at the first slash. In "1/2/3" the second half is "2/3", which WholeNumberOf refuses,
  // and in "/4" the first half is empty and refused too.
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::optional<int> index = WholeNumberOf(std::string_view(text).substr(0, slash));
  const std::optional<int> count = WholeNumberOf(std::string_view(text).substr(slash + 1));
  // The index needs no lower bound, since WholeNumberOf gives no negative numbers. "3/4" is the
  // last shard of four, while "4/4" is refused because counting starts at 0.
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
  // An empty name is refused along with a missing one, so a shard that is returned always has
  // somewhere to write its part.
  if (!json || json->empty()) {
    PrintError("--shard writes a part for gather: give --json PATH, or - for standard output.");
    return std::nullopt;
  }
  if (csv) {
    PrintError("--csv is written by gather from the parts, not by a shard; leave it out with --shard.");
    return std::nullopt;
  }
  if (!seedGiven) {
    PrintError(
        "--shard needs --seed BASE: the shards of one analysis run from one base seed, and each would "
        "take its own from the clock.");
    return std::nullopt;
  }
  return shard;
}

int WritePart(const std::string& jsonPath, const std::string& part, const analysis::Shard& shard, int replications,
              const std::string& unit) {
  // Returns without the summary line, which would otherwise be mixed into the part on standard
  // output.
  if (jsonPath == "-") return WriteStdout(part) ? kSuccess : kFailure;
  if (!WriteFile(jsonPath, part, "part file")) return kFailure;
  // The count is this shard's share, not the total. With replication i going to shard i mod N,
  // shard 1/4 of 10 replications has 1, 5 and 9, so the line reads 3 of 10.
  const std::string line = "shard " + std::to_string(shard.Index) + "/" + std::to_string(shard.Count) + ": " +
                           std::to_string(shard.Size(replications)) + " of " + std::to_string(replications) + " " +
                           unit + ", written to " + jsonPath + "\n";
  return WriteStdout(line) ? kSuccess : kFailure;
}

std::optional<HashedInputs> LoadHashedInputs(const std::string& path) {
  // The bytes are read once, then both parsed and hashed. Reading the file a second time for the
  // hash could describe contents that were not the ones run, if it changed in between.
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
  std::error_code ec;
  // canonical follows links but fails if the path cannot be resolved; absolute then gives a full
  // path without following them. Passing ec makes both report path errors through it instead of
  // throwing.
  std::filesystem::path absolute = std::filesystem::canonical(path, ec);
  if (ec) absolute = std::filesystem::absolute(path, ec);
  return HashedInputs{std::move(*inputs), Sha256Hex(*file.Bytes), absolute.string()};
}

// The outputs may replace neither a scenario being run nor each other, and
// each must be a file that can be written.
std::vector<Problem> OutputClashes(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                                   const std::vector<std::string>& scenarios, std::vector<OutputFile> outputs) {
  // "-" means standard output, which replaces no file, so it is left out of the check. The list
  // was taken by value, so the caller's own is not changed.
  if (json && *json != "-") outputs.push_back({*json, "JSON file", {}, "--json"});
  if (csv) outputs.push_back({*csv, "CSV file", {}, "--csv"});
  return CheckOutputTargets(outputs, std::vector<std::filesystem::path>(scenarios.begin(), scenarios.end()));
}

std::vector<Problem> InputsFileClashes(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                                       std::vector<OutputFile> others, const std::string& inputs) {
  if (json && *json != "-") others.push_back({*json, "JSON file", {}, "--json"});
  if (csv) others.push_back({*csv, "CSV file", {}, "--csv"});
  std::vector<Problem> problems;
  // Each output is compared on its own, so several that name the inputs' file are all told at
  // once.
  for (const OutputFile& o : others)
    if (SameFile(o.Path, inputs))
      problems.push_back({{},
                          {},
                          "The " + o.What + " \"" + o.Path.string() + "\" (" + o.Option +
                              ") is the uncertain inputs' file: writing it would replace the inputs. Choose "
                              "another name.",
                          {}});
  return problems;
}

bool WriteStdout(const std::string& text) {
  // fwrite may only fill the buffer, so a full disk or a closed pipe can first show up in fflush.
  // Success needs both.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
  PrintError(std::string("cannot write to standard output: ") + std::strerror(errno) + ".");
  return false;
}

bool WriteFile(const std::string& path, const std::string& contents, const std::string& what) {
  // An empty string means that the file was replaced; any other is the reason it was not.
  const std::string error = ReplaceFileContents(path, contents, what);
  if (!error.empty()) PrintError(error);
  return error.empty();
}

// The files first, so that a standard output that fails (a closed pipe, a
// full disk) costs none of them, then the text on standard output unless the
// JSON goes there.
int WriteOutputs(const std::optional<std::string>& jsonPath, const std::optional<std::string>& csvPath,
                 const std::string& text, const std::string& json, const std::string& csv) {
  const bool jsonToStdout = jsonPath && *jsonPath == "-";
  // Starts as success and is only ever lowered, so a later write that works cannot hide an earlier
  // one that failed.
  int status = kSuccess;
  if (jsonPath && !jsonToStdout && !WriteFile(*jsonPath, json, "JSON file")) status = kFailure;
  if (csvPath && !WriteFile(*csvPath, csv, "CSV file")) status = kFailure;
  if (!WriteStdout(jsonToStdout ? json : text)) status = kFailure;
  return status;
}

// Runs done out of the total, on one line of a terminal; nothing otherwise.
analysis::JobControl TerminalProgress() {
  analysis::JobControl control;
  // Progress is set only for a terminal, so that a redirected standard error is not filled with
  // counter lines.
  if (::isatty(STDERR_FILENO))
    control.Progress = [](int done, int total) {
      // The carriage return goes back to the start of the line, so each count overwrites the one
      // before. After the last run, 40 blanks wipe it: "128 of 128 runs" takes 15 columns, and the
      // cursor ends at the start of an empty line.
      std::fprintf(stderr, "\r%d of %d runs", done, total);
      if (done == total) std::fprintf(stderr, "\r%*s\r", 40, "");
    };
  return control;
}

}  // namespace torv::cli
