#pragma once
// Golden files: output recorded once and compared byte for byte ever after.
// TORV_UPDATE_GOLDEN=1 in the environment rewrites them instead, for a change
// of results made on purpose; review `git diff tests/cli/golden` after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace torv::testing_support {

inline bool UpdatingGoldens() {
  const char* update = std::getenv("TORV_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// `actual` must be the bytes of the golden file at `path`; when updating,
// it becomes them.
inline void ExpectGolden(const std::filesystem::path& path, const std::string& actual) {
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path, actual);
    return;
  }
  const std::string expected = ReadWholeFile(path);
  ASSERT_FALSE(expected.empty()) << "missing " << path << "; record it with TORV_UPDATE_GOLDEN=1";
  EXPECT_EQ(actual, expected) << "differs from " << path;
}

// `hash` must be the SHA-256 recorded for `name` in `list`, a file as
// sha256sum writes it ("HASH  NAME" a line); when updating, it becomes that
// line, in place, or a new last line.
inline void ExpectGoldenHash(const std::filesystem::path& list, const std::string& name, const std::string& hash) {
  std::istringstream lines(ReadWholeFile(list));
  std::string line, rewritten, recorded;
  bool found = false;
  while (std::getline(lines, line)) {
    if (line.size() > 66 && line.substr(66) == name) {
      recorded = line.substr(0, 64);
      found = true;
      line = hash + "  " + name;
    }
    rewritten += line + "\n";
  }
  if (UpdatingGoldens()) {
    WriteWholeFile(list, found ? rewritten : rewritten + hash + "  " + name + "\n");
    return;
  }
  ASSERT_TRUE(found) << "no hash recorded for " << name << " in " << list << "; record it with TORV_UPDATE_GOLDEN=1";
  EXPECT_EQ(hash, recorded) << name << " differs from the one recorded";
}

}  // namespace torv::testing_support
