#pragma once
// Reading a file that must be small: a scenario, a part of a sharded run.
#include <optional>
#include <string>

namespace torv {

struct FileBytes {
  std::optional<std::string> Bytes;
  std::string Error;  // when Bytes is empty: names the file and what failed
};

// The bytes of `path`, refused before anything is read when it is not a
// regular file (a folder, a device, a pipe: a pipe with no writer cannot hang
// the open) or is larger than maxBytes, and refused too when it grows beyond
// that while being read. `what` names the file in the messages ("scenario
// file": "Cannot open the scenario file "x.dat": it is a device, not a
// scenario file.").
FileBytes ReadBoundedFile(const std::string& path, long long maxBytes, const std::string& what);

}  // namespace torv
