#pragma once
// torv-run run as a separate program, the way scripts run it: from a shell in
// a given folder, its standard output and standard error captured in files
// there and read back with its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "inputs/fields.h"
#include "scenario/scenario_io.h"
#include "tests/support/scratch_folder.h"

namespace torv::testing_support {

inline const std::string kRunner = std::string(TORV_BINARY_DIR) + "/torv-run";
inline const std::string kGolden = std::string(TORV_SOURCE_DIR) + "/tests/cli/golden/";
inline const std::string kExample = std::string(TORV_SOURCE_DIR) + "/data/Base_listeria.dat";

// For a fixture's SetUp: ASSERT_TRUE(RunnerBuilt()).
inline ::testing::AssertionResult RunnerBuilt() {
  if (std::filesystem::exists(kRunner)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "build the torv-run target first: " << kRunner;
}

// `s` in single quotes, as the shell reads it back unchanged.
inline std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  int Status = -1;  // the exit status; -1 when the run did not exit (a signal ended it)
  std::string Out, Err;
};

// Runs torv-run in `folder` with `args`, which the shell reads as written
// (quote paths with Quoted). Standard output goes to `stdoutTo` (a name in
// the folder or any path); Out holds it only when it went to stdout.txt, as
// a device such as /dev/full cannot be read back.
inline Outcome RunIn(const std::filesystem::path& folder, const std::string& args,
                     const std::string& stdoutTo = "stdout.txt") {
  const std::string command =
      "cd " + Quoted(folder.string()) + " && " + Quoted(kRunner) + " " + args + " > " + stdoutTo + " 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, stdoutTo == "stdout.txt" ? ReadWholeFile(folder / stdoutTo) : "",
          ReadWholeFile(folder / "stderr.txt")};
}

// A test that runs torv-run in a scratch folder of its own.
class RunnerInFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RunnerBuilt()); }

  // torv-run with `args` (quoted as a shell reads them) in the scratch
  // folder, its standard output sent to `stdoutTo`.
  Outcome Run(const std::string& args, const std::string& stdoutTo = "stdout.txt") {
    return RunIn(folder_.Path(), args, stdoutTo);
  }
  std::string Path(const std::string& name) const { return folder_.File(name).string(); }
  std::string Read(const std::string& name) const { return ReadWholeFile(folder_.File(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_.File(name)); }

  // The example scenario with some fields changed, saved in the scratch
  // folder as `name`; its path.
  std::string ExampleWith(const std::string& name, const std::vector<std::pair<std::string, std::string>>& texts) {
    Fields fields;
    EXPECT_TRUE(LoadScenario(kExample, fields).Ok());
    for (const auto& [control, text] : texts) fields.SetText(control, text);
    EXPECT_TRUE(SaveScenario(fields, Path(name)).Ok()) << name;
    return Path(name);
  }

  ScratchFolder folder_;
};

}  // namespace torv::testing_support
