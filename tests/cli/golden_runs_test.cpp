// Golden runner cases: each scenario in tests/cli/golden/ run with a fixed
// seed must give, byte for byte, the JSON and the lot file the runner gave
// when the goldens were recorded (see tests/cli/golden/README.md;
// TORV_UPDATE_GOLDEN=1 records them again). The cases
// cover both testing schedules, test-and-hold with report lags, the other
// calibration product, kept positive lots and testing every lot, so any
// change in the order of the stages or of the draws shows here.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "support/sha256.h"
#include "tests/support/golden_file.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using testing_support::ExpectGolden;
using testing_support::ExpectGoldenHash;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::Quoted;
using testing_support::ReadWholeFile;
using testing_support::RunIn;
using testing_support::RunnerBuilt;
using testing_support::ScratchFolder;

// The recorded lot-file hashes, by file name, as sha256sum lists them.
std::map<std::string, std::string> RecordedLotFileHashes() {
  std::map<std::string, std::string> hashes;
  std::istringstream lines(ReadWholeFile(kGolden + "lot_file_sha256.txt"));
  std::string hash, name;
  while (lines >> hash >> name) hashes[name] = hash;
  return hashes;
}

struct GoldenCase {
  const char* Scenario;  // tests/cli/golden/<Scenario>.dat
  unsigned Seed;
  bool Keyed = false;  // run with --draws keyed
  std::string Name() const { return std::string(Scenario) + (Keyed ? "_keyed" : "") + "_seed" + std::to_string(Seed); }
};

class GoldenRun : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRun, JsonAndLotFileAreByteIdenticalToTheRecordedOnes) {
  ASSERT_TRUE(RunnerBuilt());
  const GoldenCase c = GetParam();
  const std::string name = c.Name();
  ScratchFolder folder;
  const Outcome r =
      RunIn(folder.Path(), Quoted(kGolden + c.Scenario + ".dat") + " --seed " + std::to_string(c.Seed) +
                               (c.Keyed ? " --draws keyed" : "") + " --json run.json --lot-file lots.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;

  ExpectGolden(kGolden + name + ".json", ReadWholeFile(folder.File("run.json")));
  const std::string lots = ReadWholeFile(folder.File("lots.csv"));
  EXPECT_FALSE(lots.empty());
  ExpectGoldenHash(kGolden + "lot_file_sha256.txt", name + "_lots.csv", Sha256Hex(lots));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRun,
                         ::testing::Values(GoldenCase{"example", 1}, GoldenCase{"example", 7},            //
                                           GoldenCase{"systematic", 1}, GoldenCase{"systematic", 7},      //
                                           GoldenCase{"hold_lags", 1}, GoldenCase{"hold_lags", 7},        //
                                           GoldenCase{"frankfurters", 1}, GoldenCase{"frankfurters", 7},  //
                                           GoldenCase{"disposal_off", 1}, GoldenCase{"disposal_off", 7},  //
                                           GoldenCase{"random_60", 1}, GoldenCase{"random_60", 7},
                                           // A keyed seed replays the same whatever changes in the code:
                                           // a new assignment of draws needs a new scheme version.
                                           GoldenCase{"example", 1, true}, GoldenCase{"systematic", 1, true},
                                           GoldenCase{"hold_lags", 1, true}, GoldenCase{"frankfurters", 1, true},
                                           GoldenCase{"disposal_off", 1, true}, GoldenCase{"random_60", 1, true}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.Name(); });

// A keyed run shares its plants and ranges of lots out among its threads: the
// recorded bytes whatever their number (the last case asks for more threads
// than the run has tasks).
struct ThreadsCase {
  const char* Scenario;
  int Threads;
};

class KeyedGoldenOnThreads : public ::testing::TestWithParam<ThreadsCase> {};

TEST_P(KeyedGoldenOnThreads, GivesTheRecordedBytes) {
  ASSERT_TRUE(RunnerBuilt());
  const ThreadsCase c = GetParam();
  const std::string name = std::string(c.Scenario) + "_keyed_seed1";
  const auto hashes = RecordedLotFileHashes();
  ASSERT_EQ(hashes.count(name + "_lots.csv"), 1u);
  ScratchFolder folder;
  const Outcome r = RunIn(folder.Path(), Quoted(kGolden + c.Scenario + ".dat") + " --seed 1 --draws keyed --threads " +
                                             std::to_string(c.Threads) + " --json run.json --lot-file lots.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadWholeFile(folder.File("run.json")), ReadWholeFile(kGolden + name + ".json"));
  EXPECT_EQ(Sha256Hex(ReadWholeFile(folder.File("lots.csv"))), hashes.at(name + "_lots.csv"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyedGoldenOnThreads,
                         ::testing::Values(ThreadsCase{"example", 1}, ThreadsCase{"example", 2},
                                           ThreadsCase{"example", 3}, ThreadsCase{"hold_lags", 2},
                                           ThreadsCase{"random_60", 3}, ThreadsCase{"disposal_off", 64}),
                         [](const ::testing::TestParamInfo<ThreadsCase>& info) {
                           return std::string(info.param.Scenario) + "_threads" + std::to_string(info.param.Threads);
                         });

// The published test vectors: empty, one block, a message whose padding needs
// a second block, and a million bytes.
TEST(Sha256Hex, GivesTheKnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Lengths either side of where the padding needs a block of its own (55 and
// 56 bytes in the last block) and of a whole block, as sha256sum gives them.
TEST(Sha256Hex, PadsEveryLengthAroundABlockEdge) {
  const std::pair<size_t, const char*> cases[] = {
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"}};
  for (const auto& [length, digest] : cases) EXPECT_EQ(Sha256Hex(std::string(length, 'a')), digest) << length;
}

}  // namespace
}  // namespace torv
