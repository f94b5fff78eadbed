// Every command checks the files it is to write before it computes anything:
// an output whose folder is missing, that is a folder, whose folder is a
// file, or that is an input is refused at once, naming the option and the
// path, with nothing printed and nothing written. A standard output that
// fails costs none of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

namespace fs = std::filesystem;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// A golden scenario with few lots and no lot file, so each run takes milliseconds.
void WriteSmallScenario(const std::string& from, const fs::path& to) {
  std::istringstream in(ReadWholeFile(from));
  std::string out, line, next;
  while (std::getline(in, line)) {
    const bool cr = line.ends_with('\r');
    if (next == "lots") line = std::string("200") + (cr ? "\r" : "");
    if (next == "file") line = std::string("\"\"") + (cr ? "\r" : "");
    next = line.starts_with("\"Number of lots to simulate\"") ? "lots"
           : line.starts_with("\"Output file name:\"")        ? "file"
                                                              : "";
    out += line + "\n";
  }
  WriteWholeFile(to, out);
}

class OutputChecks : public testing_support::RunnerInFolder {
 protected:
  void SetUp() override {
    RunnerInFolder::SetUp();
    WriteSmallScenario(kGolden + "frankfurters.dat", folder_.File("a.dat"));
    WriteSmallScenario(kGolden + "systematic.dat", folder_.File("b.dat"));
    fs::create_directory(folder_.File("dir"));
    WriteWholeFile(folder_.File("plain"), "a file, not a folder\n");
  }
};

struct BadOutput {
  const char* Name;
  const char* Args;
  const char* Says;  // the option, the path and the reason
};

class RefusedOutput : public OutputChecks, public ::testing::WithParamInterface<BadOutput> {};

// Exit 1 with the reason, and no work: the results a command prints when it
// has computed them are absent, and no file appeared.
TEST_P(RefusedOutput, BeforeAnyWork) {
  const auto before = folder_.Names();
  const Outcome r = Run(GetParam().Args);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "") << "nothing was computed";
  std::vector<std::string> after = folder_.Names();
  std::erase_if(after, [](const std::string& n) { return n == "stdout.txt" || n == "stderr.txt"; });
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedOutput,
    ::testing::Values(
        BadOutput{"RunJsonInAMissingFolder", "a.dat --seed 1 --json missing/r.json",
                  "The JSON file \"missing/r.json\" (--json) cannot be written: its folder"},
        BadOutput{"RunLotFileIsAFolder", "a.dat --seed 1 --lot-file dir",
                  "The lot file \"dir\" (--lot-file) cannot be written: it is a folder."},
        BadOutput{"RunJsonUnderAFile", "a.dat --seed 1 --json plain/r.json", "is not a folder"},
        BadOutput{"ReplicateCsvIsAFolder", "replicate a.dat --replications 2 --seed 1 --csv dir",
                  "The CSV file \"dir\" (--csv) cannot be written: it is a folder."},
        BadOutput{"ReplicateJsonInAMissingFolder", "replicate a.dat --replications 2 --seed 1 --json missing/r.json",
                  "(--json) cannot be written: its folder"},
        BadOutput{"CompareJsonIsScenarioB", "compare a.dat b.dat --replications 2 --seed 1 --json b.dat",
                  "The JSON file \"b.dat\" (--json) is the scenario file \"b.dat\" being run"},
        BadOutput{"CompareCsvIsTheJson", "compare a.dat b.dat --replications 2 --seed 1 --json c.json --csv ./c.json",
                  "is the same file as the JSON file \"c.json\" (--json)"},
        BadOutput{"ReplicateShardPartIsAFolder", "replicate a.dat --replications 2 --seed 1 --shard 0/2 --json dir",
                  "(--json) cannot be written: it is a folder."},
        BadOutput{"CalibrateOutIsAFolder",
                  "calibrate a.dat --param txtGrowth=0:0.5 --replications 2 --seed 1 --out dir",
                  "The fitted scenario file \"dir\" (--out) cannot be written: it is a folder."},
        BadOutput{"CalibrateOutInAMissingFolder",
                  "calibrate a.dat --param txtGrowth=0:0.5 --replications 2 --seed 1 --out missing/f.dat",
                  "(--out) cannot be written: its folder"},
        BadOutput{"CalibrateCsvUnderAFile",
                  "calibrate a.dat --param txtGrowth=0:0.5 --replications 2 --seed 1 --out f.dat --csv plain/c.csv",
                  "(--csv) cannot be written"},
        BadOutput{"CalibrateOutIsTheScenario",
                  "calibrate a.dat --param txtGrowth=0:0.5 --replications 2 --seed 1 --out ./a.dat",
                  "is the scenario file \"a.dat\" being run"},
        BadOutput{"SensitivityCsvIsAFolder",
                  "sensitivity a.dat --param txtGrowth=0:0.5 --output 'Log SSR' --replications 2 --seed 1 --csv dir",
                  "(--csv) cannot be written: it is a folder."},
        BadOutput{"SensitivityShardInAMissingFolder",
                  "sensitivity a.dat --param txtGrowth=0:0.5 --output 'Log SSR' --replications 2 --seed 1 "
                  "--shard 1/2 --json missing/p.json",
                  "(--json) cannot be written: its folder"},
        // Refused before the parts are even read: these do not exist.
        BadOutput{"GatherJsonIsAFolder", "gather p0.json p1.json --json dir",
                  "The JSON file \"dir\" (--json) cannot be written: it is a folder."},
        BadOutput{"GatherCsvInAMissingFolder", "gather p0.json p1.json --csv missing/g.csv",
                  "(--csv) cannot be written: its folder"}),
    [](const ::testing::TestParamInfo<BadOutput>& info) { return std::string(info.param.Name); });

// A standard output that cannot be written (a full disk) is told and fails
// the command, but the files it was asked for are written whole.
struct FullStdout {
  const char* Name;
  const char* Args;
  std::vector<const char*> Files;
};

class FullStandardOutput : public OutputChecks, public ::testing::WithParamInterface<FullStdout> {};

TEST_P(FullStandardOutput, StillWritesTheFiles) {
  const Outcome full = Run(GetParam().Args, "/dev/full");
  EXPECT_EQ(full.Status, 1) << full.Err;
  EXPECT_NE(full.Err.find("cannot write to standard output: No space left on device."), std::string::npos) << full.Err;
  std::vector<std::string> written;
  for (const char* name : GetParam().Files) written.push_back(ReadWholeFile(folder_.File(name)));
  // The same command with a working standard output writes the same files.
  const Outcome fine = Run(GetParam().Args);
  ASSERT_EQ(fine.Status, 0) << fine.Err;
  for (size_t k = 0; k < written.size(); ++k) {
    EXPECT_FALSE(written[k].empty()) << GetParam().Files[k];
    EXPECT_EQ(written[k], ReadWholeFile(folder_.File(GetParam().Files[k]))) << GetParam().Files[k];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullStandardOutput,
    ::testing::Values(FullStdout{"Run", "a.dat --seed 1 --json r.json", {"r.json"}},
                      FullStdout{"Replicate",
                                 "replicate a.dat --replications 2 --seed 1 --threads 1 --json r.json --csv r.csv",
                                 {"r.json", "r.csv"}},
                      FullStdout{"Sensitivity",
                                 "sensitivity a.dat --param txtGrowth=0:0.5 --output 'Log SSR' --replications 2 "
                                 "--seed 1 --threads 1 --json s.json --csv s.csv",
                                 {"s.json", "s.csv"}}),
    [](const ::testing::TestParamInfo<FullStdout>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
