#pragma once
// Reading a scenario file: fields are taken one after another, separated by
// commas or line ends, whatever the line breaks; label records are read and
// discarded without looking at their text. The whole file is parsed into a
// plain value first, so a damaged file changes nothing.
#include <optional>
#include <string>
#include <string_view>

#include "scenario/scenario_file.h"

namespace torv {

struct ParsedScenario {
  std::optional<ScenarioFile> File;  // set when the whole file was read
  std::string Error;                 // otherwise names the file, the record and what is wrong
};

// Parses the contents of a scenario file; `fileName` only goes into messages.
ParsedScenario ParseScenarioText(std::string_view text, const std::string& fileName);

// A scenario file is a few kilobytes; anything larger is not one.
inline constexpr long long kMaxScenarioFileBytes = 1 << 20;

// Reads and parses the file at `path`. Refuses, before reading a byte,
// anything that is not a regular file (a folder, a device such as /dev/zero,
// a pipe) or that is larger than kMaxScenarioFileBytes.
ParsedScenario ReadScenarioFile(const std::string& path);

}  // namespace torv
