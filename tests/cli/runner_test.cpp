// The headless runner, run as a separate program the way scripts use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/golden_file.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

namespace fs = std::filesystem;
using testing_support::ExpectGolden;
using testing_support::kExample;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::Quoted;
using testing_support::ReadWholeFile;

using Runner = testing_support::RunnerInFolder;

// One wrong command line. Cases written with two values take the default for Says; the others give
// a piece of the message that must stand in stderr beside the usage text.
struct UsageCase {
  const char* Name;
  const char* Args;
  const char* Says = "";  // in the message before the usage
};

// Joins the runner fixture, which gives Run and the folder, with the parameter that GetParam
// returns. gtest builds a new fixture for each case, so one case does not see another's state.
class RunnerUsage : public Runner, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(RunnerUsage, WrongUsageExitsTwoWithTheUsageLine) {
  std::string args = GetParam().Args;
  const std::string marker = "EXAMPLE";
  // Only the first EXAMPLE is replaced. In "EXAMPLE EXAMPLE" the second stays a plain word, which
  // still counts as a second scenario on the command line, and that is all TwoScenarios needs.
  if (size_t at = args.find(marker); at != std::string::npos) args.replace(at, marker.size(), Quoted(kExample));
  const Outcome r = Run(args);
  // Status 2 is kept for a wrong command line; a scenario or an output that is refused ends with
  // 1, as the later tests expect.
  EXPECT_EQ(r.Status, 2) << r.Err;
  // The usage text is matched whole, with its line break and the indent of the second line, so an
  // option added to the runner's usage has to be added here too.
  EXPECT_NE(r.Err.find("usage: torv-run SCENARIO.dat [--seed N] [--draws sequential|keyed] [--threads T] "
                       "[--lot-file PATH]\n                [--json PATH|-]"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  // The usage goes to stderr alone, so a script that reads stdout as results gets nothing from a
  // wrong call.
  EXPECT_EQ(r.Out, "");
}

// Several cases sit just past a limit: 4294967296 is 2^32, one more than the largest 32-bit seed,
// and 4097 threads is one more than the 4096 allowed. The lambda turns Name into the end of the
// test's name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerUsage,
    ::testing::Values(UsageCase{"NoArguments", ""}, UsageCase{"UnknownOption", "EXAMPLE --sead 1"},
                      UsageCase{"SeedWithoutValue", "EXAMPLE --seed"}, UsageCase{"NegativeSeed", "EXAMPLE --seed -1"},
                      UsageCase{"SeedBeyond32Bits", "EXAMPLE --seed 4294967296"},
                      UsageCase{"SeedNotANumber", "EXAMPLE --seed 12abc"}, UsageCase{"TwoScenarios", "EXAMPLE EXAMPLE"},
                      UsageCase{"JsonTwice", "EXAMPLE --json - --json -"},
                      UsageCase{"OnlyOptions", "--seed 1 --json -"},
                      UsageCase{"UnknownDraws", "EXAMPLE --draws parallel",
                                "--draws must be sequential or keyed; it is \"parallel\"."},
                      UsageCase{"DrawsWithoutValue", "EXAMPLE --draws", "--draws needs a value."},
                      UsageCase{"DrawsTwice", "EXAMPLE --draws keyed --draws keyed", "--draws is given twice."},
                      UsageCase{"ThreadsZero", "EXAMPLE --threads 0",
                                "--threads must be a whole number from 1 to 4096 in decimal digits; it is \"0\"."},
                      UsageCase{"ThreadsSigned", "EXAMPLE --threads +2", "it is \"+2\"."},
                      UsageCase{"ThreadsBeyondTheMost", "EXAMPLE --threads 4097", "it is \"4097\"."},
                      UsageCase{"ThreadsWithoutValue", "EXAMPLE --draws keyed --threads", "--threads needs a value."},
                      UsageCase{"ThreadsTwice", "EXAMPLE --threads 2 --threads 2", "--threads is given twice."}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.Name); });

// Both faults are in the scenario and not in the command line, so they end with 1 instead of 2,
// and the message must quote the file as it was given.
TEST_F(Runner, UnreadableScenarioExitsOneNamingTheFile) {
  const Outcome missing = Run("absent.dat --seed 1");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("\"absent.dat\": No such file or directory"), std::string::npos) << missing.Err;

  // Two records are written, so the reader runs out when it wants the third, hence "record 3"
  // below. Binary mode keeps each \r\n as written, and the unnamed stream closes at the end of the
  // statement, before the runner opens the file.
  std::ofstream(folder_.Path() / "short.dat", std::ios::binary) << "\"a\"\r\n\"b\"\r\n";
  const Outcome damaged = Run("short.dat --seed 1");
  EXPECT_EQ(damaged.Status, 1);
  EXPECT_NE(damaged.Err.find("\"short.dat\": the file ends early, at record 3"), std::string::npos) << damaged.Err;
  EXPECT_EQ(damaged.Out, "");
}

TEST_F(Runner, RefusedRunExitsOneNamingTheField) {
  // The scenario names a lot file of its own so that the last check can show that the refusal came
  // before that file was created.
  const std::string scenario = ExampleWith("few.dat", {{"txtNLots", "50"}, {"txtOutputFile", "few_lots.csv"}});
  const Outcome r = Run(Quoted(scenario) + " --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("(txtNLots)"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(fs::exists(folder_.Path() / "few_lots.csv"));
}

TEST_F(Runner, OutputFileNameClimbingOutOfTheFolderIsRefused) {
  // The name would land in the parent of the folder the run works in. The refusal has to name the
  // field, since the path came from the scenario and not from an option.
  const std::string scenario = ExampleWith("escape.dat", {{"txtOutputFile", "../escaped.csv"}});
  const Outcome r = Run(Quoted(scenario) + " --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("(txtOutputFile)"), std::string::npos) << r.Err;
}

TEST_F(Runner, SameSeedGivesByteIdenticalJsonAndLotFiles) {
  const std::string example = Quoted(kExample);
  // The two runs differ only in the names of their outputs, so a difference between the files can
  // only come from the run itself.
  const Outcome first = Run(example + " --seed 1 --json first.json --lot-file first.csv");
  const Outcome second = Run(example + " --seed 1 --json second.json --lot-file second.csv");
  // Both runs must have succeeded before their files are read; otherwise the comparisons below
  // would say nothing about the seed.
  ASSERT_EQ(first.Status, 0) << first.Err;
  ASSERT_EQ(second.Status, 0) << second.Err;
  const std::string json = ReadWholeFile(folder_.Path() / "first.json");
  // Two empty files would compare equal as well, so the first is shown to hold something. The size
  // check on the lot file does the same, with a floor of a million bytes.
  EXPECT_FALSE(json.empty());
  EXPECT_EQ(json, ReadWholeFile(folder_.Path() / "second.json"));
  const std::string lots = ReadWholeFile(folder_.Path() / "first.csv");
  EXPECT_GT(lots.size(), 1000000u);
  EXPECT_EQ(lots, ReadWholeFile(folder_.Path() / "second.csv"));
  EXPECT_EQ(first.Out, second.Out) << "the printed tables come from the same grids";

  const Outcome other = Run(example + " --seed 2 --json other.json --lot-file other.csv");
  ASSERT_EQ(other.Status, 0) << other.Err;
  // Without this a runner that ignored --seed would pass all the comparisons above.
  EXPECT_NE(ReadWholeFile(folder_.Path() / "other.csv"), lots) << "another seed gives another run";
}

TEST_F(Runner, JsonOnStandardOutputMatchesTheGoldenFile) {
  // With --json - the JSON takes the place of the printed tables on stdout, so r.Out can be
  // compared with the golden file as it is. The seed is part of the golden file's name and must
  // stay 1.
  const Outcome r = Run(Quoted(kExample) + " --seed 1 --json - --lot-file lots.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;
  ExpectGolden(kGolden + "Base_listeria_seed1.json", r.Out);
}

TEST_F(Runner, JsonHoldsTheFourGridsHeadingsFirstAndTheLogSSR) {
  const Outcome r = Run(Quoted(kExample) + " --seed 3 --json - --lot-file lots.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string& j = r.Out;
  // rfind with position 0 tries only the start of the text, so this asks whether the output begins
  // with these lines. It fixes flxCalibration as the first member and the headings as its first
  // row.
  EXPECT_EQ(j.rfind("{\n  \"flxCalibration\": [\n    [\"Percentile\", \"FDA\", \"Retail\", \"PP Large\"],\n", 0), 0u)
      << j.substr(0, 200);
  EXPECT_NE(j.find("\n    [\"max\", \"\", \""), std::string::npos) << "the max row has no target";
  EXPECT_NE(j.find("\"flxOutputStats\": [\n    [\"Statistic\", \"Large\", \"Small\", \"Very Small\", \"Selected\"],"),
            std::string::npos);
  EXPECT_NE(j.find("\"flxContingency\": [\n    [\"\", \"Lot pos\", \"Lot neg\", \"Lot not tested\"],"),
            std::string::npos);
  EXPECT_NE(j.find("\"flxContingencyLag\": [\n    [\"\", \"Lot pos\", \"Lot neg\", \"Lot not tested\"],"),
            std::string::npos);
  EXPECT_NE(j.find("    [\"No. Lots Produced\", \"10000\", \"10000\", \"10000\", \"\"],"), std::string::npos);
  const size_t label = j.find("\"lblLogSSR\": \"");
  // This must stop the test: the next check indexes from label, and npos + 14 would wrap round to
  // a place that has nothing to do with the label.
  ASSERT_NE(label, std::string::npos);
  // The text searched for is 14 characters long, counting its quotes, colon and space, so label +
  // 14 is the first character of the value. A quote there would be the closing one of an empty
  // label.
  EXPECT_NE(j[label + 14], '"') << "the log SSR label is filled";
  // The last four characters are the closing quote of a string, a newline, the brace and a final
  // newline, so the output ends with a string member and a complete line.
  EXPECT_EQ(j.substr(j.size() - 4), "\"\n}\n");
}

// --draws sequential is the run without it, byte for byte; keyed draws give
// another run, the same bytes for the same seed (lot file too), and name
// themselves at the end of the JSON and the tables.
TEST_F(Runner, DrawSchemeIsChosenAndKeyedRunsNameIt) {
  const std::string example = Quoted(kExample);
  const Outcome plain = Run(example + " --seed 5 --json plain.json --lot-file plain.csv");
  // The sequential run is given the same seed as the plain one, so equal bytes show that naming
  // the scheme changes neither the draws nor the text.
  const Outcome sequential = Run(example + " --seed 5 --draws sequential --json seq.json --lot-file seq.csv");
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  ASSERT_EQ(sequential.Status, 0) << sequential.Err;
  EXPECT_EQ(ReadWholeFile(folder_.Path() / "plain.json"), ReadWholeFile(folder_.Path() / "seq.json"));
  EXPECT_EQ(ReadWholeFile(folder_.Path() / "plain.csv"), ReadWholeFile(folder_.Path() / "seq.csv"));
  EXPECT_EQ(plain.Out, sequential.Out);
  // The default scheme is not named in the tables; a "Draws:" line in the output marks a run that
  // was not sequential.
  EXPECT_EQ(plain.Out.find("Draws:"), std::string::npos);

  // The two keyed runs give --draws before and after --seed, so their equal files also show that
  // the order of the options does not matter.
  const Outcome keyed = Run(example + " --draws keyed --seed 5 --json keyed.json --lot-file keyed.csv");
  const Outcome again = Run(example + " --seed 5 --draws keyed --json again.json --lot-file again.csv");
  ASSERT_EQ(keyed.Status, 0) << keyed.Err;
  ASSERT_EQ(again.Status, 0) << again.Err;
  const std::string json = ReadWholeFile(folder_.Path() / "keyed.json");
  EXPECT_EQ(json, ReadWholeFile(folder_.Path() / "again.json"));
  EXPECT_EQ(ReadWholeFile(folder_.Path() / "keyed.csv"), ReadWholeFile(folder_.Path() / "again.csv"));
  // Keyed runs that quietly used the sequential draws would still agree with each other; only this
  // comparison with the plain run tells the schemes apart.
  EXPECT_NE(ReadWholeFile(folder_.Path() / "keyed.csv"), ReadWholeFile(folder_.Path() / "plain.csv"));
  // The quote and comma at the start belong to the member before, and the brace at the end closes
  // the whole object, so "draws" is pinned as the last member.
  EXPECT_NE(json.find("\",\n  \"draws\": \"keyed\"\n}\n"), std::string::npos) << json.substr(json.size() - 80);
  EXPECT_TRUE(keyed.Out.ends_with("\nDraws: keyed\n")) << keyed.Out.substr(keyed.Out.size() - 80);
}

TEST_F(Runner, PrintsAlignedTablesAndTheLogSSR) {
  const Outcome r = Run(Quoted(kExample) + " --seed 1 --lot-file lots.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The title must be followed at once by the heading row; the two spaces after "Percentile" are
  // the start of the column's padding.
  EXPECT_NE(r.Out.find("Calibration Basics - Retail LM/g (flxCalibration)\nPercentile  "), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\nLog SSR: "), std::string::npos);
  EXPECT_NE(r.Out.find("Large Plant Results.  Lagged tests. (flxContingencyLag)\n"), std::string::npos);
  // Every row of a grid is as wide as its widest row once padded: check the calibration grid.
  std::istringstream lines(r.Out);
  std::string line;
  // The first line read is the title, which is not padded to the table; the second is the heading
  // row, whose length the rows below must share.
  std::getline(lines, line);
  std::getline(lines, line);
  const size_t headingWidth = line.size();
  // The calibration grid has its heading as row 0, so rows 1 to 8 are the eight lines that follow
  // it. Each is compared by its length in bytes.
  for (int row = 1; row <= 8; ++row) {
    std::getline(lines, line);
    EXPECT_EQ(line.size(), headingWidth) << line;
  }
}

TEST_F(Runner, LotFileGoesToTheScenarioNameInTheCurrentFolderOrNowhere) {
  const std::string named = ExampleWith("named.dat", {{"txtOutputFile", "named_lots.csv"}});
  // Without --lot-file the scenario's txtOutputFile decides the name, and the file is read back
  // from the folder the runner was started in.
  ASSERT_EQ(Run(Quoted(named) + " --seed 1").Status, 0);
  const std::string lots = ReadWholeFile(folder_.Path() / "named_lots.csv");
  EXPECT_EQ(lots.rfind("\"Plant Size\",\"Lot\",\"Day\",\"Contamintion Day?\",", 0), 0u);

  const std::string unnamed = ExampleWith("unnamed.dat", {{"txtOutputFile", ""}});
  // Counted after unnamed.dat has been saved, so the scenario is not taken for a new file.
  // Counting entries catches a lot file written under a name the test could not foresee.
  const auto before = std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator());
  const Outcome r = Run(Quoted(unnamed) + " --seed 1");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), before)
      << "an empty output-file name writes no file";
  EXPECT_NE(r.Out.find("Log SSR: "), std::string::npos);
}

// A lot file whose folder is missing is refused before the run (see
// output_checks_test.cpp); one that fails while it is written, on a full
// disk, fails the run after its results are printed.
TEST_F(Runner, LotFileThatCannotBeWrittenFailsAfterPrintingTheResults) {
  // On Linux /dev/full can be opened, but writing to it fails as if the disk had no space left. It
  // therefore gets past the checks made before the run and fails only in the writing.
  const Outcome r = Run(Quoted(kExample) + " --seed 1 --lot-file /dev/full");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("/dev/full"), std::string::npos) << r.Err;
  EXPECT_NE(r.Out.find("Log SSR: "), std::string::npos) << "the run's displays still appear";
}

// An output that is the scenario being run is refused before anything is
// written, naming both; the scenario stays byte for byte as it was.
struct ClashCase {
  const char* Name;
  const char* Args;  // SCENARIO stands for the scenario's path
  // A piece of the message on stderr. Where it names both files, it has to quote them as the
  // command line spelt them.
  const char* Expected;
};

class OutputClash : public Runner, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(OutputClash, IsRefusedAndTheScenarioKept) {
  // The scenario has a lot file name of its own, so the check at the end can also show that
  // nothing was written under that name.
  const std::string scenario = ExampleWith("v.dat", {{"txtOutputFile", "v_lots.csv"}});
  const std::string before = ReadWholeFile(scenario);
  // sub/../v.dat can only be followed if sub exists, so without this folder the differently spelt
  // name would fail for another reason.
  fs::create_directory(folder_.Path() / "sub");
  std::string args = GetParam().Args;
  // Each SCENARIO is replaced, 8 being its length: "SCENARIO --lot-file SCENARIO" becomes "v.dat
  // --lot-file v.dat". The loop ends because the new text does not contain the word again.
  for (size_t at; (at = args.find("SCENARIO")) != std::string::npos;) args.replace(at, 8, "v.dat");
  const Outcome r = Run(args + " --seed 1");
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Expected), std::string::npos) << r.Err;
  // The status and the message alone would not show that the file was left untouched; the bytes
  // read before the run do.
  EXPECT_EQ(ReadWholeFile(scenario), before);
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(fs::exists(folder_.Path() / "v_lots.csv"));
}

// LotFileSpeltOtherwise needs more than a comparison of strings, as sub/../v.dat and v.dat are one
// file under two spellings. JsonOnTheLotFile sets the two outputs against each other, and the test
// creates neither of them beforehand.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputClash,
    ::testing::Values(ClashCase{"LotFile", "SCENARIO --lot-file SCENARIO",
                                "The lot file \"v.dat\" (--lot-file) is the scenario file \"v.dat\" being run"},
                      ClashCase{"LotFileSpeltOtherwise", "SCENARIO --lot-file sub/../v.dat",
                                "is the scenario file \"v.dat\""},
                      ClashCase{"Json", "SCENARIO --json SCENARIO",
                                "The JSON file \"v.dat\" (--json) is the scenario file \"v.dat\" being run"},
                      ClashCase{"JsonOnTheLotFile", "SCENARIO --json lots.csv --lot-file ./lots.csv",
                                "is the same file as the lot file \"./lots.csv\" (--lot-file)"}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.Name); });

// Here the clash comes from a field inside the scenario and not from an option, so the message
// must name txtOutputFile.
TEST_F(Runner, OutputFileNamedAfterTheScenarioIsRefused) {
  const std::string scenario = ExampleWith("self.dat", {{"txtOutputFile", "self.dat"}});
  const std::string before = ReadWholeFile(scenario);
  const Outcome r = Run("self.dat --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("(txtOutputFile)"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadWholeFile(scenario), before);
}

TEST_F(Runner, OutputFileNameLeadingOutThroughALinkIsRefused) {
  // The string is appended to the folder's own path, which gives a sibling of the scratch folder
  // and not something inside it.
  const fs::path outside = folder_.Path().string() + "-outside";
  fs::create_directory(outside);
  // The name out/lots.csv has no ".." and reads as if it stayed in the folder; only following the
  // link shows that it leads out.
  fs::create_directory_symlink(outside, folder_.Path() / "out");
  ExampleWith("linked.dat", {{"txtOutputFile", "out/lots.csv"}});
  const Outcome r = Run("linked.dat --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("(txtOutputFile)"), std::string::npos) << r.Err;
  // The same field is refused for other reasons too, such as a climbing name, so the words about
  // the link show that this check was the one that fired.
  EXPECT_NE(r.Err.find("symbolic link"), std::string::npos) << r.Err;
  EXPECT_TRUE(fs::is_empty(outside));
  // The sibling lies beside the scratch folder and not in it, so the test removes it itself.
  fs::remove_all(outside);
}

TEST_F(Runner, NonFiniteResultsArePrintedAndExitOneNamingTheInput) {
  // 1e308 is still a finite double, so the field can be read; the largest double is about 1.8e308,
  // so further arithmetic on the value soon passes it.
  const std::string scenario = ExampleWith("growth.dat", {{"txtGrowth", "1e308"}, {"txtOutputFile", ""}});
  const Outcome r = Run(Quoted(scenario) + " --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("not finite"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("(txtGrowth) = 1E+308"), std::string::npos) << r.Err;
  // The tables are still printed although the run fails, and the label says which percentiles left
  // the log SSR without a value.
  EXPECT_NE(r.Out.find("Log SSR: not defined: Retail 80th to 99.99th are not finite"), std::string::npos) << r.Out;
}

// The slow standard deviations of old are refused at once, naming themselves.
TEST_F(Runner, TruncatedNormalsOutOfReachAreRefusedNamingTheStandardDeviation) {
  const std::string scenario =
      ExampleWith("wide.dat", {{"txtRatioStdDev", "20000"}, {"txtNLots", "10000"}, {"txtOutputFile", ""}});
  const Outcome r = Run(Quoted(scenario) + " --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("(txtRatioStdDev)"), std::string::npos) << r.Err;
  // The mean is part of the same pair of inputs but is not at fault here, so the message must not
  // send the user to it.
  EXPECT_EQ(r.Err.find("(txtRatioMean)"), std::string::npos) << r.Err;
}

TEST_F(Runner, ADeviceIsNotReadAsAScenario) {
  // /dev/zero yields bytes without end, so a reader waiting for the end of the file would not
  // return. The runner has to look at the kind of file before it reads.
  const Outcome r = Run("/dev/zero --seed 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("\"/dev/zero\": it is a device"), std::string::npos) << r.Err;
}

TEST_F(Runner, LargestSeedIsAccepted) {
  // 4294967295 is 2^32 - 1, the last value that fits in 32 bits; the usage case SeedBeyond32Bits
  // tries the next one.
  const Outcome r = Run(Quoted(kExample) + " --seed 4294967295 --lot-file lots.csv --json seed.json");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(fs::exists(folder_.Path() / "seed.json"));
}

}  // namespace
}  // namespace torv
