/*
 * Checks the lot output file: its exact bytes, what happens when writing fails, and which path it
 * gets. WriteLotOutputFile takes a run's arrays and a path and returns an error message, empty on
 * success, so the tests compare the result with "" before they read the file back. Records go
 * plant size by plant size and lot by lot, with an optional progress callback and a thread count
 * that must leave the bytes unchanged. The last tests cover LotFilePath, which settles the place,
 * and CheckOutputFileName, which refuses names that lead out of the folder.
 */
#include "results/lot_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "support/thread_start.h"
#include "tests/results/results_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scenario_fixture.h"
#include "tests/support/write_failure.h"

namespace torv {
namespace {

using results_testing::EmptyRun;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;

const std::string kHeader =
    "\"Plant Size\",\"Lot\",\"Day\",\"Contamintion Day?\",\"LotMass\",\"LotMassSampled\",\"FCSArea\","
    "\"FCSSanitationEffic\",\"CEAdded\",\"FCSLsspAtEndLot\",\"FCSSampled\",\"FCSSwabArea\",\"FCSResult\","
    "\"Sampled by Rule\",\"Sampled by FCS\",\"TC\",\"Ratio\",\"Lspp\",\"LM\",\"LotResult\",\"PPReduct\",\"LM PP\","
    "\"GIPEffic\",\"LMRetail\"\r\n";

// Two lots per size; Large lot 1 carries a value in every column.
RunArrays TwoLots() {
  RunArrays a = EmptyRun(2);
  for (int s = Large; s <= VerySmall; ++s) {
    a.Lots[s].Day[1] = 1;
    a.Lots[s].Day[2] = 1;
  }
  // This array is indexed by day, not by lot. Both Large lots have day 1, so both of their records
  // show #TRUE# in the fourth field.
  a.ContaminationDay[Large][1] = 1;
  PlantLots& L = a.Lots[Large];
  L.LotMass[1] = 9080000;
  L.LotMassSampled[1] = 25.5;
  L.FCSArea[1] = 12345.678901234567;
  L.FCSSanitationEffic[1] = 0.1;
  L.CEAdded[1] = 1e-20;
  L.FCSLsspAtEndLot[1] = 3.5e25;
  L.FCSSampled[1] = 1;
  L.FCSSwabArea[1] = 250;
  L.FCSResult[1] = 1;
  L.SampledByRule[1] = 0;
  L.SampledByFCS[1] = 1;
  L.TC[1] = 0.01;
  L.Ratio[1] = 0.3333333333333333;
  // Numbers are written with 15 significant digits, so this one comes out as plain 2, and 1.0 /
  // 3.0 as 0.333333333333333.
  L.Lspp[1] = 2.0000000000000004;
  L.LM[1] = 1.0 / 3.0;
  L.LotResult[1] = 1;
  L.PPReduct[1] = 0.95;
  L.LMPP[1] = 0.016666666666666666;
  L.GIPEffic[1] = 0.5;
  L.LMRetail[1] = 0.26352313834736496;
  return a;
}

TEST(LotFile, HeaderAndRecordsHaveTheirExactForm) {
  ScratchFolder folder;
  const auto path = folder.Path() / "lots.csv";
  const RunArrays a = TwoLots();
  ASSERT_EQ(WriteLotOutputFile(a, path), "");
  const std::string text = ReadWholeFile(path);
  const std::string expected =
      kHeader +
      "1,1,1,#TRUE#,9080000,25.5,12345.6789012346,0.1,1E-20,3.5E+25,#TRUE#,250,#TRUE#,#FALSE#,#TRUE#,0.01,"
      "0.333333333333333,2,0.333333333333333,#TRUE#,0.95,0.0166666666666667,0.5,0.263523138347365\r\n"
      "1,2,1,#TRUE#,0,0,0,0,0,0,#FALSE#,0,#FALSE#,#FALSE#,#FALSE#,0,0,0,0,#FALSE#,0,0,0,0\r\n"
      "2,1,1,#FALSE#,0,0,0,0,0,0,#FALSE#,0,#FALSE#,#FALSE#,#FALSE#,0,0,0,0,#FALSE#,0,0,0,0\r\n"
      "2,2,1,#FALSE#,0,0,0,0,0,0,#FALSE#,0,#FALSE#,#FALSE#,#FALSE#,0,0,0,0,#FALSE#,0,0,0,0\r\n"
      "3,1,1,#FALSE#,0,0,0,0,0,0,#FALSE#,0,#FALSE#,#FALSE#,#FALSE#,0,0,0,0,#FALSE#,0,0,0,0\r\n"
      "3,2,1,#FALSE#,0,0,0,0,0,0,#FALSE#,0,#FALSE#,#FALSE#,#FALSE#,0,0,0,0,#FALSE#,0,0,0,0\r\n";
  EXPECT_EQ(text, expected);
}

TEST(LotFile, NumbersKeepThePointWhateverTheLocale) {
  // Must stay alive during the write. A formatter that heeds this locale would give 12.345,5, and
  // the comma would split the field in two.
  results_testing::CommaLocale comma;
  ScratchFolder folder;
  const auto path = folder.Path() / "lots.csv";
  RunArrays a = EmptyRun(1);
  a.Lots[Large].LotMass[1] = 12345.5;
  ASSERT_EQ(WriteLotOutputFile(a, path), "");
  EXPECT_NE(ReadWholeFile(path).find("\r\n1,1,0,#FALSE#,12345.5,0,"), std::string::npos);
}

TEST(LotFile, NoLotsGiveTheHeaderOnly) {
  ScratchFolder folder;
  ASSERT_EQ(WriteLotOutputFile(EmptyRun(0), folder.Path() / "none.csv"), "");
  EXPECT_EQ(ReadWholeFile(folder.Path() / "none.csv"), kHeader);
}

TEST(LotFile, AnExistingFileIsReplacedNotAppendedTo) {
  ScratchFolder folder;
  const auto path = folder.Path() / "lots.csv";
  {
    // The old file is longer than the header, so leftover bytes would show. The inner block closes
    // the stream, which flushes its bytes to the file before the writer runs.
    std::ofstream old(path, std::ios::binary);
    old << std::string(100000, 'x');
  }
  ASSERT_EQ(WriteLotOutputFile(EmptyRun(0), path), "");
  EXPECT_EQ(ReadWholeFile(path), kHeader);
}

TEST(LotFile, ManyLotsSpanSeveralBuffersWithoutLosingARecord) {
  ScratchFolder folder;
  const auto path = folder.Path() / "lots.csv";
  RunArrays a = EmptyRun(20000);
  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 20000; ++j) {
      // Two lots share a day. Lot 20000 gets 19999 / 2 + 1 = 10000 in integer division, the day
      // expected at the start of the last record.
      a.Lots[s].Day[j] = (j - 1) / 2 + 1;
      a.Lots[s].LMRetail[j] = 1.0 / (j + s);
      a.Lots[s].FCSLsspAtEndLot[j] = 1e10 / j;
    }
  std::vector<double> shares;
  ASSERT_EQ(WriteLotOutputFile(a, path, [&](double done) { shares.push_back(done); }), "");
  const std::string text = ReadWholeFile(path);
  size_t records = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++records;
  EXPECT_EQ(records, 1u + 3u * 20000u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // The search starts at size - 3 to pass over the closing line end and find the one before it; +
  // 2 then steps to the first character of the last record.
  const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
  EXPECT_EQ(last.substr(0, 13), "3,20000,10000");
  const std::string lastField = ",4.99925011248313E-05\r\n";  // 1 / 20003
  EXPECT_EQ(last.substr(last.size() - lastField.size()), lastField);
  EXPECT_EQ(shares, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0})) << "one report per plant size";
}

// The records are formatted in chunks on several threads; the file must not
// depend on how many. A run of real values, some chunks long and not a whole
// number of them, written on 1 and on 4 threads.
TEST(LotFile, TheBytesAreTheSameWhateverTheNumberOfThreads) {
  ModelState model;
  RandomSource rng(5u);
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(testing_support::RealisticScenario(12345)), rng, model).empty());
  ScratchFolder folder;
  const auto one = folder.Path() / "one.csv", four = folder.Path() / "four.csv";
  std::vector<double> sharesOne, sharesFour;
  ASSERT_EQ(WriteLotOutputFile(
                model.Arrays, one, [&](double s) { sharesOne.push_back(s); }, 1),
            "");
  ASSERT_EQ(WriteLotOutputFile(
                model.Arrays, four, [&](double s) { sharesFour.push_back(s); }, 4),
            "");
  const std::string textOne = ReadWholeFile(one);
  // Two empty or cut-off files would be equal as well, so the size is checked first: more than 100
  // bytes for each of the 3 x 12345 records.
  EXPECT_GT(textOne.size(), 3u * 12345u * 100u);
  EXPECT_TRUE(textOne == ReadWholeFile(four)) << "the 4-thread file differs from the 1-thread one";
  EXPECT_EQ(sharesOne, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
  EXPECT_EQ(sharesFour, sharesOne);
}

// A formatting thread that cannot start (a process limit) leaves the work
// to the threads that did, or to the calling thread when none did: the same
// bytes either way.
class LotFileWithThreadsRefused : public ::testing::TestWithParam<int> {};
TEST_P(LotFileWithThreadsRefused, HasTheBytesOfTheFileWrittenOnEveryThread) {
  ModelState model;
  RandomSource rng(5u);
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(testing_support::RealisticScenario(12345)), rng, model).empty());
  ScratchFolder folder;
  const auto all = folder.Path() / "all.csv", some = folder.Path() / "some.csv";
  ASSERT_EQ(WriteLotOutputFile(model.Arrays, all, nullptr, 4), "");
  RefuseThreadStartsAfter(GetParam());
  const std::string error = WriteLotOutputFile(model.Arrays, some, nullptr, 4);
  // Comes before the ASSERT below, because a failed ASSERT leaves the test at once and would carry
  // the refusal over into later tests.
  RefuseThreadStartsAfter(-1);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(ReadWholeFile(all) == ReadWholeFile(some)) << "with " << GetParam() << " threads started the file differs";
}
INSTANTIATE_TEST_SUITE_P(StartsAllowed, LotFileWithThreadsRefused, ::testing::Values(0, 1, 3));

// The writer does not create a missing folder; it returns a message with the path and the system's
// reason.
TEST(LotFile, AFileThatCannotBeCreatedIsNamedWithTheReason) {
  ScratchFolder folder;
  const auto path = folder.Path() / "no such folder" / "lots.csv";
  const std::string message = WriteLotOutputFile(TwoLots(), path);
  EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

TEST(LotFile, AFullDeviceIsReportedNotPassedOver) {
  // /dev/full can be opened, but a write to it fails for lack of space, so the error shows only
  // once data is sent out. Systems without this device skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string message = WriteLotOutputFile(EmptyRun(20000), "/dev/full");
  EXPECT_NE(message.find("/dev/full"), std::string::npos) << message;
  EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
}

TEST(LotFile, AWriteFailurePartWayKeepsTheOldFile) {
  ScratchFolder folder;
  const auto path = folder.Path() / "lots.csv";
  const std::string old = "an earlier run's lots\r\n";
  std::ofstream(path, std::ios::binary) << old;
  std::string message;
  {
    // The record of an all-zero lot takes at least 85 bytes, so 60,000 of them run far past 64 KiB
    // and the write fails midway. The limit lasts only to the end of the block.
    testing_support::FileSizeLimit limit(64 * 1024);
    message = WriteLotOutputFile(EmptyRun(20000), path);
  }
  EXPECT_EQ(ReadWholeFile(path), old);
  EXPECT_NE(message.find("Cannot write the lot file \"" + path.string() + "\": File too large"), std::string::npos)
      << message;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
}

// An override wins over both the folder and the name, even an empty name. Without one, an empty
// name gives nullopt, so there is no path to write to.
TEST(LotFilePath, JoinsTheNameToTheFolderUnlessOverriddenAndEmptyMeansNone) {
  const LotFilePlacement inFolder{"/opt/torv", std::nullopt};
  EXPECT_EQ(LotFilePath("lots.csv", inFolder), std::filesystem::path("/opt/torv/lots.csv"));
  EXPECT_EQ(LotFilePath("", inFolder), std::nullopt);
  const LotFilePlacement overridden{"/opt/torv", std::filesystem::path("/tmp/x.csv")};
  EXPECT_EQ(LotFilePath("lots.csv", overridden), std::filesystem::path("/tmp/x.csv"));
  EXPECT_EQ(LotFilePath("", overridden), std::filesystem::path("/tmp/x.csv"));
}

struct NameCase {
  const char* name;
  bool refused;
};

class OutputFileName : public testing::TestWithParam<NameCase> {};

// A refused name gives exactly one problem, tied to the control txtOutputFile, and its text quotes
// the name.
TEST_P(OutputFileName, ANameMayNotLeaveTheProgramsFolder) {
  const std::vector<Problem> problems = CheckOutputFileName(GetParam().name);
  ASSERT_EQ(problems.size(), GetParam().refused ? 1u : 0u);
  if (GetParam().refused) {
    EXPECT_EQ(problems[0].Control, "txtOutputFile");
    EXPECT_NE(problems[0].Text().find(GetParam().name), std::string::npos) << problems[0].Text();
  }
}

// What counts is where the path leads, not whether it holds dots. a/b/../lots.csv goes down two
// and up one and stays inside; ./a/../../lots.csv goes down one and up two and is refused. Two
// dots matter only as a whole part of the path, so lots..csv passes. Backslashes and drive letters
// are judged as well, whatever the platform.
INSTANTIATE_TEST_SUITE_P(Cases, OutputFileName,
                         testing::Values(NameCase{"lots.csv", false}, NameCase{"", false},
                                         NameCase{"runs/lots.csv", false}, NameCase{"..lots.csv", false},
                                         NameCase{"lots..csv", false}, NameCase{"a/b/../lots.csv", false},
                                         NameCase{"./a/../../lots.csv", true}, NameCase{"../lots.csv", true},
                                         NameCase{"..", true}, NameCase{"runs\\..\\..\\lots.csv", true},
                                         NameCase{"/tmp/lots.csv", true}, NameCase{"\\\\server\\share\\lots.csv", true},
                                         NameCase{"C:\\lots.csv", true}, NameCase{"C:lots.csv", true}));

}  // namespace
}  // namespace torv
