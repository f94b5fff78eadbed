#pragma once
// Where the files a run writes may go: never over the scenario being run or
// over each other, and a name taken in the program's folder never out of that
// folder, not even through a symbolic link. Paths are compared as the file
// system resolves them, not as they are spelt.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/run_problem.h"

namespace torv {

// Whether two paths name one file: the same file when both exist (through
// hard or symbolic links too), otherwise the same path once resolved.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A file a run is to write, and how the user named it.
struct OutputFile {
  std::filesystem::path Path;
  std::string What;     // "lot file", "JSON file"
  std::string Control;  // txtOutputFile when a field names it; empty otherwise
  std::string Option;   // "--lot-file", "--json" when the command line names it; empty otherwise
};

// Every check of the files a command is to write, made before it computes
// anything: none is a scenario being run or another output, and each can be
// written (its folder exists and takes a new file, it is not a folder).
// Each output that fails is refused, naming its option and path.
std::vector<Problem> CheckOutputTargets(const std::vector<OutputFile>& outputs,
                                        const std::vector<std::filesystem::path>& scenarios);

// A name from txtOutputFile joined to `folder` (the current folder when
// empty) whose resolved path leaves that folder through a symbolic link, or
// that cannot be resolved at all: refused, naming the field. Absolute names
// and ".." parts are CheckOutputFileName's.
std::vector<Problem> CheckOutputFileStaysInFolder(std::string_view name, const std::filesystem::path& folder);

}  // namespace torv
