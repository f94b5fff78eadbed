#pragma once
// Writing a scenario file: 62 records of quoted texts, numbers with up to 15
// significant digits and ".", plain integers and #TRUE#/#FALSE#, each record
// ending in CR LF.
#include <string>

#include "scenario/scenario_file.h"

namespace torv {

// The outcome of a file operation: empty on success, otherwise a message
// naming the file and what failed.
struct FileOutcome {
  std::string Error;
  bool Ok() const { return Error.empty(); }
};

// The file's exact contents. A double quote inside a text is written doubled
// and a line break is kept inside the quotes, so such texts read back intact;
// texts without them are written unchanged between their quotes.
std::string ScenarioText(const ScenarioFile& file);

// A value that the reader would refuse (a monthly test count beyond 16 bits,
// a check-box state outside 0..2, a number beyond the double range), named by
// its record and control; empty when every value can be read back.
std::string UnreadableValue(const ScenarioFile& file);

// Writes the file in one pass, creating it or replacing it whole: a failure
// part way leaves the old file as it was. Refuses, writing nothing, a
// scenario that could not be read back.
FileOutcome WriteScenarioFile(const ScenarioFile& file, const std::string& path);

}  // namespace torv
