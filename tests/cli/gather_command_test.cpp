// `--shard K/N` and `torv-run gather`, run as the cluster jobs run them: the
// parts of replicate, compare and sensitivity gathered are the unsharded
// command's JSON, CSV and printed table, byte for byte; parts that do not
// make up one analysis are refused, naming the file and what is wrong.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/sha256.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using Json = nlohmann::ordered_json;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::ReadWholeFile;
using testing_support::RunIn;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// A golden scenario with its lot count set low, so each run takes
// milliseconds.
void CopyWithLots(const std::string& from, const std::filesystem::path& to, int lots) {
  // Goes through the scenario line by line, because the lot count is the line that follows its
  // label.
  std::istringstream in(ReadWholeFile(from));
  std::string out, line;
  bool next = false;
  while (std::getline(in, line)) {
    // getline takes off the '\n' but leaves the '\r', so the new value has to put it back:
    // "5000\r" becomes "200\r".
    if (next) line = std::to_string(lots) + (line.ends_with('\r') ? "\r" : "");
    // Set after the replacement, so that it acts on the following line; set before it, the label
    // would be overwritten. It is worked out anew on each pass, so one line per label is changed.
    next = line.starts_with("\"Number of lots to simulate\"");
    out += line + "\n";
  }
  WriteWholeFile(to, out);
}

// The commands in this file's tests name these two files relative to the folder.
void WriteScenarios(const ScratchFolder& folder) {
  CopyWithLots(kGolden + "frankfurters.dat", folder.File("a.dat"), 200);
  CopyWithLots(kGolden + "systematic.dat", folder.File("b.dat"), 200);
}

// Runs every shard of `command` with --json STEM_K.json; the parts' names.
std::vector<std::string> RunShards(const ScratchFolder& folder, const std::string& command, int shards,
                                   const std::string& stem) {
  std::vector<std::string> parts;
  // Shards count from 0, so stem "part" with 3 shards gives part_0.json to part_2.json for shards
  // 0/3 to 2/3.
  for (int k = 0; k < shards; ++k) {
    parts.push_back(stem + "_" + std::to_string(k) + ".json");
    const std::string shard = std::to_string(k) + "/" + std::to_string(shards);
    // Each shard runs on one thread while the whole run in GatherJoins uses two, so the byte
    // comparison also shows that the thread count leaves no trace in the results.
    const Outcome r = RunIn(folder.Path(), command + " --threads 1 --shard " + shard + " --json " + parts.back());
    // ASSERT macros need a void function. After a failed shard the loop goes on, and the message
    // tells which command and shard it was.
    EXPECT_EQ(r.Status, 0) << command << " --shard " << shard << ": " << r.Err;
  }
  return parts;
}

class ShardsGathered : public testing_support::RunnerInFolder {
 protected:
  void SetUp() override {
    RunnerInFolder::SetUp();
    WriteScenarios(folder_);
  }
};

// A command that is run both whole and in shards; the test adds the options that differ between
// the two.
struct JoinCase {
  const char* Name;
  const char* Command;  // without --threads, --shard, --json and --csv
  int Shards;
};

class GatherJoins : public ShardsGathered, public ::testing::WithParamInterface<JoinCase> {};

// The parts, given in reverse order, gathered: the same bytes as the command
// run whole, in its JSON, its CSV and its table on standard output.
TEST_P(GatherJoins, GivesTheUnshardedOutputsByteForByte) {
  const std::string command = GetParam().Command;
  const Outcome whole = Run(command + " --threads 2 --json whole.json --csv whole.csv");
  ASSERT_EQ(whole.Status, 0) << whole.Err;
  std::vector<std::string> parts = RunShards(folder_, command, GetParam().Shards, "part");
  std::string names;
  // Gather must order the replications by what the parts say, so they are handed over last shard
  // first.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) names += " " + *it;

  const Outcome gathered = Run("gather" + names + " --json gathered.json --csv gathered.csv");
  ASSERT_EQ(gathered.Status, 0) << gathered.Err;
  EXPECT_EQ(Read("gathered.json"), Read("whole.json"));
  EXPECT_EQ(Read("gathered.csv"), Read("whole.csv"));
  // The whole run wrote its JSON to a file, so its standard output is the table. Comparing
  // standard error too means that warnings must come out of the parts unchanged and in the same
  // order.
  EXPECT_EQ(gathered.Out, whole.Out);
  EXPECT_EQ(gathered.Err, whole.Err);
  // With --json - the document takes the table's place, so the output must be the JSON file's
  // bytes and nothing more.
  const Outcome toStdout = Run("gather" + names + " --json -");
  ASSERT_EQ(toStdout.Status, 0) << toStdout.Err;
  EXPECT_EQ(toStdout.Out, Read("whole.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GatherJoins,
    ::testing::Values(
        // seeds up to the last, 4294967295, and shards of 3, 2 and 2
        JoinCase{"Replicate", "replicate a.dat --replications 7 --seed 4294967289", 3},
        JoinCase{"Compare", "compare a.dat b.dat --replications 5 --seed 11", 2},
        JoinCase{"SequentialDraws", "compare a.dat b.dat --replications 5 --seed 11 --draws sequential", 2},
        JoinCase{"SensitivitySequentialDraws",
                 "sensitivity a.dat --param txtGrowth=0:0.5 --output 'Log SSR' --replications 3 --seed 5 --draws "
                 "sequential",
                 2},
        // one end refused by the checks, so a variant with no runs is joined too
        JoinCase{"Sensitivity",
                 "sensitivity a.dat --param txtGrowth=0:0.5 --param txtWipeEff=-0.5:0.9 --output 'Q99 (cfu/gm)' "
                 "--replications 4 --seed 5",
                 3},
        // shards 2 and 3 hold no replication
        JoinCase{"MoreShardsThanReplications", "replicate a.dat --replications 2 --seed 1", 4},
        JoinCase{"OneShard", "sensitivity b.dat --param txtCEAddMean=-3:1 --output 'Log SSR' --replications 3 --seed 2",
                 1}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.Name); });

// A part says what it ran: the command, the scenario by the SHA-256 of its
// bytes, the base seed, R, the shard and its seeds.
TEST_F(ShardsGathered, APartNamesWhatItRan) {
  // Shards take replications in turn, not in blocks: shard 1/2 of 5 holds replications 1 and 3,
  // which with base seed 9 are seeds 10 and 12. Seeds 9, 11 and 13 are left to shard 0/2.
  const Outcome r = Run("replicate a.dat --replications 5 --seed 9 --threads 1 --shard 1/2 --json part.json");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "shard 1/2: 2 of 5 replications, written to part.json\n");
  const Json part = Json::parse(Read("part.json"));
  EXPECT_EQ(part["command"], "replicate");
  // Hashed from the scenario as it lies in the folder, line endings included, so any change to its
  // bytes makes it another scenario.
  EXPECT_EQ(part["scenarios"][0]["sha256"], Sha256Hex(Read("a.dat")));
  EXPECT_EQ(part["scenarios"][0]["file"], "a.dat");
  // The expected path has its links resolved, as the temporary folder may itself be reached
  // through a link.
  EXPECT_EQ(part["scenarios"][0]["absolute_path"], std::filesystem::canonical(folder_.File("a.dat")).string());
  EXPECT_EQ(part["base_seed"], 9);
  EXPECT_EQ(part["draws"], "keyed");
  EXPECT_EQ(part["replications"], 5);
  EXPECT_EQ(part["shard"], Json({{"index", 1}, {"count", 2}}));
  EXPECT_EQ(part["seeds"], Json({10, 12}));
  // One entry for each of the shard's own replications, not for all 5.
  EXPECT_EQ(part["results"][0]["per_replication"]["Log SSR"].size(), 2u);
}

// Parts of one analysis and of others that differ from it in one way each,
// written once for every refusal case.
class GatherRefuses : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
 protected:
  // Runs once before the first case, because the shards take many processes. All cases share the
  // folder, so none may change a part; the test checks that for the files it hands to gather.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<ScratchFolder>();
    const ScratchFolder& f = *folder_;
    WriteScenarios(f);
    // Ends with "--param ", so that the range can be added directly after it.
    const std::string sensitivity = "sensitivity a.dat --output 'Log SSR' --replications 4 --seed 1 --param ";
    RunShards(f, "replicate a.dat --replications 4 --seed 1", 2, "r");
    RunShards(f, "replicate a.dat --replications 4 --seed 2", 2, "seed2");
    RunShards(f, "replicate a.dat --replications 4 --seed 1 --draws sequential", 2, "sequential");
    RunShards(f, sensitivity + "txtWipeEff=-0.5:0.9 --draws sequential", 2, "s_sequential");
    RunShards(f, "replicate a.dat --replications 5 --seed 1", 2, "r5");
    RunShards(f, "replicate b.dat --replications 4 --seed 1", 2, "other");
    RunShards(f, "compare a.dat b.dat --replications 4 --seed 1", 2, "compare");
    RunShards(f, "replicate a.dat --replications 4 --seed 1", 3, "split3");
    // With 2 replications most of the 12 shards have no work, yet each writes a part and gather
    // expects every one of them.
    RunShards(f, "replicate a.dat --replications 2 --seed 1", 12, "split12");
    RunShards(f, sensitivity + "txtWipeEff=-0.5:0.9", 2, "s");
    RunShards(f, sensitivity + "txtWipeEff=0.1:0.9", 2, "s_params");
    // An ordinary result: valid JSON, but without the field that marks a part.
    ASSERT_EQ(RunIn(f.Path(), "replicate a.dat --replications 4 --seed 1 --json whole.json").Status, 0);
    // The same shard under another name, so the duplicate has to be found from the part's content
    // and not from its file name.
    std::filesystem::copy_file(f.File("r_0.json"), f.File("copy_of_r_0.json"));
    std::filesystem::create_directory(f.File("folder.json"));

    // Takes a true part, makes one change and writes it under a new name. Everything else stays
    // valid, so a refusal can be put down to that change. The original is left alone for the other
    // cases.
    auto edited = [&f](const std::string& from, const std::string& to, auto edit) {
      Json part = Json::parse(ReadWholeFile(f.File(from)));
      edit(part);
      WriteWholeFile(f.File(to), part.dump());
    };
    // The format number is tested twice: an unknown number here, and below the right digit written
    // as text, which must not pass for the number.
    edited("r_1.json", "format2.json", [](Json& p) { p["torv_part"] = 2; });
    edited("r_1.json", "format_text.json", [](Json& p) { p["torv_part"] = "1"; });
    // Shard 1/2 of 4 replications holds two values; taking one away leaves the list shorter than
    // the seeds promise.
    edited("r_1.json", "short.json", [](Json& p) { p["results"][0]["per_replication"]["Log SSR"].erase(0); });
    // With base seed 1 this shard runs replications 1 and 3, so its seeds are 2 and 4. A 3 in
    // first place belongs to the other shard.
    edited("r_1.json", "seeds.json", [](Json& p) { p["seeds"][0] = 3; });
    edited("r_1.json", "draws_unknown.json", [](Json& p) { p["draws"] = "shuffled"; });
    // As an earlier build wrote it, when sequential draws were the only ones.
    edited("sequential_1.json", "draws_unnamed.json", [](Json& p) { p.erase("draws"); });
    edited("r_1.json", "unknown_statistic.json", [](Json& p) {
      // Two values, as many as the shard has replications, so the name is the one thing wrong.
      p["results"][0]["per_replication"]["Retail 42nd"] = Json::array({1.0, 2.0});
    });
    // This and the next edit name a build in a well-formed way, with a prefix for its kind, and
    // are refused for being another build. The third has no prefix and is refused for its form.
    edited("r_1.json", "build.json", [](Json& p) { p["build"] = "gnu-build-id:" + std::string(40, '0'); });
    edited("r_1.json", "file_build.json", [](Json& p) { p["build"] = "sha256:" + std::string(64, '0'); });
    edited("r_1.json", "no_build.json", [](Json& p) { p["build"] = std::string(64, '0'); });
    // The checks refuse the low end of txtWipeEff (variant 1) in every true
    // part; here one claims to have run it.
    edited("s_1.json", "s_ran_refused.json", [](Json& p) {
      // at() throws if there is no variant 1, where operator[] on the array would quietly add one.
      // An empty list of refusals with two values reads as a variant that ran.
      p["results"].at(1) = Json{{"refused", Json::array()}, {"values", {1.0, 2.0}}};
    });
    // Half of the bytes, as a part would look if its writing had been cut off.
    const std::string r1 = ReadWholeFile(f.File("r_1.json"));
    WriteWholeFile(f.File("truncated.json"), r1.substr(0, r1.size() / 2));
  }
  // The folder is given up when the suite ends rather than when the program's static objects are
  // destroyed.
  static void TearDownTestSuite() { folder_.reset(); }

  static std::unique_ptr<ScratchFolder> folder_;
};
std::unique_ptr<ScratchFolder> GatherRefuses::folder_;

// Exit 1, the reason on stderr, and nothing written: the output that stood
// there before is kept, and so is every part.
TEST_P(GatherRefuses, ExitsOneNamingTheFaultAndWritesNothing) {
  const auto [files, says] = GetParam();
  const ScratchFolder& f = *folder_;
  // Written afresh for each case, as the folder is shared. These bytes must still be there after
  // the refusal, which shows that gather does not open its output before it has checked the parts.
  WriteWholeFile(f.File("gathered.json"), "old\n");
  std::map<std::string, std::string> before;
  std::istringstream names(files);
  for (std::string name; names >> name;)
    if (std::filesystem::is_regular_file(f.File(name))) before[name] = ReadWholeFile(f.File(name));

  // The last case brings its own --json, aimed at a part. The others get output names that the
  // checks below look at.
  const std::string outputs =
      std::string(files).find("--json") == std::string::npos ? " --json gathered.json --csv gathered.csv" : "";
  const Outcome r = RunIn(f.Path(), std::string("gather ") + files + outputs);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find(says), std::string::npos) << r.Err;
  EXPECT_EQ(ReadWholeFile(f.File("gathered.json")), "old\n");
  EXPECT_FALSE(std::filesystem::exists(f.File("gathered.csv")));
  // Covers the case whose output is one of its own inputs: r_1.json must come through unchanged.
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadWholeFile(f.File(name)), bytes) << name;
}

// Most cases join a good first part with a second that differs in one way, and the message names
// the second and measures it against the first. In the split12 case 11 shards are missing: ten are
// listed, 1/12 to 10/12, and the last is "1 more". No name generator is given, so the cases go by
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, GatherRefuses,
    ::testing::Values(
        std::pair{"r_0.json", "shard 1/2 is missing"}, std::pair{"split3_1.json", "shards 0/3 and 2/3 are missing"},
        std::pair{"split12_0.json",
                  "shards 1/12, 2/12, 3/12, 4/12, 5/12, 6/12, 7/12, 8/12, 9/12, 10/12 and 1 more are missing"},
        std::pair{"r_0.json r_1.json copy_of_r_0.json",
                  "shard 0/2 is given twice: \"r_0.json\" and \"copy_of_r_0.json\""},
        std::pair{"r_0.json r_0.json r_1.json", "shard 0/2 is given twice"},
        std::pair{"r_0.json compare_1.json",
                  "\"compare_1.json\" is a part of compare, but \"r_0.json\" is a part of replicate"},
        std::pair{"r_0.json other_1.json", "\"other_1.json\" ran scenario \"b.dat\""},
        std::pair{"r_0.json seed2_1.json", "\"seed2_1.json\" has base seed 2, but \"r_0.json\" has base seed 1"},
        std::pair{"r_0.json sequential_1.json",
                  "\"sequential_1.json\" was run with sequential draws, but \"r_0.json\" with keyed draws: parts of "
                  "different draw schemes cannot be joined."},
        std::pair{"s_sequential_0.json s_1.json",
                  "\"s_1.json\" was run with keyed draws, but \"s_sequential_0.json\" with sequential draws"},
        std::pair{"r_0.json draws_unnamed.json",
                  "\"draws_unnamed.json\" was run with sequential draws, but \"r_0.json\" with keyed draws"},
        std::pair{"r_0.json draws_unknown.json", "its draws \"shuffled\" are neither sequential nor keyed"},
        std::pair{"r_0.json r5_1.json", "\"r5_1.json\" is one of 5 replications, but \"r_0.json\" one of 4"},
        std::pair{"r_0.json split3_1.json", "\"split3_1.json\" is shard 1/3, but \"r_0.json\" is shard 0/2"},
        std::pair{"s_0.json s_params_1.json",
                  "\"s_params_1.json\" was run with --output \"Log SSR\" --param txtWipeEff=0.1:0.9"},
        std::pair{"s_0.json s_ran_refused.json",
                  "\"s_ran_refused.json\" ran txtWipeEff at -0.5, which \"s_0.json\" refused"},
        std::pair{"r_0.json build.json", "\"build.json\" was written by another build of torv-run"},
        std::pair{"r_0.json file_build.json", "\"file_build.json\" was written by another build of torv-run"},
        std::pair{"r_0.json no_build.json", "its \"build\" names no torv-run build"},
        std::pair{"r_0.json format2.json",
                  "\"format2.json\" is not a part of a sharded torv-run analysis: it is part format 2"},
        std::pair{"r_0.json format_text.json", "it is part format \"1\""},
        std::pair{"r_0.json short.json", "\"Log SSR\" holds 1 entries where the shard has 2 replications"},
        std::pair{"r_0.json seeds.json", "its seeds are not those of shard 1/2 of base seed 1"},
        std::pair{"r_0.json unknown_statistic.json", "\"Retail 42nd\" is not a statistic of a run"},
        std::pair{"r_0.json whole.json",
                  "\"whole.json\" is not a part of a sharded torv-run analysis: it has no \"torv_part\""},
        std::pair{"r_0.json truncated.json",
                  "\"truncated.json\" is not a part of a sharded torv-run analysis: it is not JSON"},
        std::pair{"r_0.json a.dat", "\"a.dat\" is not a part of a sharded torv-run analysis: it is not JSON"},
        std::pair{"r_0.json folder.json", "\"folder.json\": it is a folder, not a part file"},
        std::pair{"r_0.json absent.json", "\"absent.json\": No such file or directory"},
        std::pair{"r_0.json r_1.json --json r_1.json", "writing it would replace the part"}));

// Shards run in x/, gather run from elsewhere: no output may land on the
// scenario the parts ran or on a part, however the path reaches it (another
// folder, a link to the file or to its folder, a copy, a part of an earlier
// build that named the scenario only as given).
struct ProtectCase {
  const char* Name;
  const char* Folder;  // where gather runs, under the scratch folder
  const char* Args;
  const char* Kept;  // the file that must keep its bytes
  const char* Says;
};

// Tries outputs that would land on an input by several routes, with one set of shards and links
// shared by all cases.
class GatherProtects : public ::testing::TestWithParam<ProtectCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<ScratchFolder>();
    const ScratchFolder& f = *folder_;
    namespace fs = std::filesystem;
    fs::create_directories(f.File("x"));
    fs::create_directories(f.File("elsewhere"));
    CopyWithLots(kGolden + "frankfurters.dat", f.File("x/scen.dat"), 200);
    for (const char* shard : {"0", "1"}) {
      // Run inside x, so each part records its scenario as plain "scen.dat". From another folder
      // that name leads elsewhere or nowhere, which is what the cases put to the test.
      const Outcome r = RunIn(f.File("x"), std::string("replicate scen.dat --replications 4 --seed 3 --threads 1 ") +
                                               "--shard " + shard + "/2 --json q" + shard + ".json");
      ASSERT_EQ(r.Status, 0) << r.Err;
      // As an earlier build wrote it: the scenario only as the shard was given it.
      Json old = Json::parse(ReadWholeFile(f.File(std::string("x/q") + shard + ".json")));
      // Leaves the name as given and the hash of the scenario, with no path that holds from
      // another folder.
      old["scenarios"][0].erase("absolute_path");
      WriteWholeFile(f.File(std::string("x/old") + shard + ".json"), old.dump());
    }
    // A relative link target is resolved from the folder that holds the link, not from the working
    // folder, so these links work wherever gather runs.
    fs::create_symlink("x/scen.dat", f.File("link.dat"));
    fs::create_directory_symlink("x", f.File("xlink"));
    fs::create_symlink("x/q1.json", f.File("partlink.json"));
    // Has the scenario's bytes, and so its hash, but is a file of its own at another path.
    fs::copy_file(f.File("x/scen.dat"), f.File("copy.dat"));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static std::unique_ptr<ScratchFolder> folder_;
};
std::unique_ptr<ScratchFolder> GatherProtects::folder_;

TEST_P(GatherProtects, RefusesTheOutputAndKeepsTheFile) {
  const ProtectCase& c = GetParam();
  const ScratchFolder& f = *folder_;
  const std::string before = ReadWholeFile(f.File(c.Kept));
  // Without this, a file that was empty from the start would pass the last comparison and prove
  // nothing.
  ASSERT_FALSE(before.empty());
  const Outcome r = RunIn(f.File(c.Folder), std::string("gather ") + c.Args);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  // Writing through a link changes the file behind it, so for the link cases Kept names that file
  // and not the link.
  EXPECT_EQ(ReadWholeFile(f.File(c.Kept)), before);
}

// The paths in Args are relative to the case's folder, hence the leading ../ in those that run in
// elsewhere, while Kept is relative to the scratch folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, GatherProtects,
    ::testing::Values(ProtectCase{"JsonOnTheScenarioFromTheParent", ".", "x/q0.json x/q1.json --json x/scen.dat",
                                  "x/scen.dat", "--json \"x/scen.dat\" is the scenario file"},
                      ProtectCase{"CsvOnTheScenarioFromTheParent", ".", "x/q0.json x/q1.json --csv x/scen.dat",
                                  "x/scen.dat", "writing it would replace the scenario"},
                      ProtectCase{"FromASiblingFolder", "elsewhere", "../x/q0.json ../x/q1.json --json ../x/scen.dat",
                                  "x/scen.dat", "writing it would replace the scenario"},
                      ProtectCase{"ThroughALinkToTheFile", ".", "x/q0.json x/q1.json --json link.dat", "x/scen.dat",
                                  "writing it would replace the scenario"},
                      ProtectCase{"ThroughALinkToItsFolder", "elsewhere",
                                  "../x/q0.json ../x/q1.json --json ../xlink/scen.dat", "x/scen.dat",
                                  "writing it would replace the scenario"},
                      ProtectCase{"ACopyOfTheScenario", ".", "x/q0.json x/q1.json --json copy.dat", "copy.dat",
                                  "a copy of the scenario \"scen.dat\""},
                      ProtectCase{"OnAPart", ".", "x/q0.json x/q1.json --csv x/q1.json", "x/q1.json",
                                  "writing it would replace the part"},
                      ProtectCase{"OnAPartThroughALink", ".", "x/q0.json x/q1.json --json partlink.json", "x/q1.json",
                                  "writing it would replace the part"},
                      ProtectCase{"PartsOfAnEarlierBuild", ".", "x/old0.json x/old1.json --json x/scen.dat",
                                  "x/scen.dat", "writing it would replace the scenario"}),
    [](const ::testing::TestParamInfo<ProtectCase>& info) { return std::string(info.param.Name); });

// The same parts gathered from the parent folder to a new file are joined.
TEST_F(GatherProtects, GathersFromAnotherFolderToANewFile) {
  // Shows that the protection does not stop ordinary use. The parts hold seeds 3 and 5, and 4 and
  // 6; given in reverse order, they must still be interleaved as 3, 4, 5, 6.
  const Outcome r = RunIn(folder_->Path(), "gather x/q1.json x/q0.json --json joined.json");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Json::parse(ReadWholeFile(folder_->File("joined.json")))["seeds"], Json({3, 4, 5, 6}));
}

// A part that is not one is refused on one short line that names the file
// and where in it the fault is, quoting little of what it holds and no
// control character.
struct MalformedCase {
  const char* Name;
  // A std::string, since several cases build a megabyte or more of text when the program starts.
  std::string Bytes;
  const char* Says;
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// A build name of the right form, so that a case can get past that check to the command field
// after it.
const std::string kAnyBuild = "\"build\":\"sha256:" + std::string(64, '0') + "\"";

class GatherRefusesMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(GatherRefusesMalformed, OnOneShortLineNamingFileAndPlace) {
  // Each case has a folder of its own, so an out.json found at the end can come from this run
  // alone.
  ScratchFolder f;
  WriteWholeFile(f.File("bad.json"), GetParam().Bytes);
  const Outcome r = RunIn(f.Path(), "gather bad.json --json out.json");
  // The messages are cut at 1000 characters, because a runner that echoed its input would
  // otherwise fill the test log with it.
  EXPECT_EQ(r.Status, 1) << r.Err.substr(0, 1000);
  EXPECT_NE(r.Err.find("\"bad.json\" is not a part"), std::string::npos) << r.Err.substr(0, 1000);
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err.substr(0, 1000);
  // The limit holds whatever the size of the part, even where the faulty text is a million
  // characters long.
  EXPECT_LE(r.Err.size(), 500u) << r.Err.substr(0, 1000);
  // Has to stop the test here: on empty text find gives npos and size() - 1 wraps round to the
  // same value, so the one-line check below would pass.
  ASSERT_FALSE(r.Err.empty());
  // The first line break is also the last character, so there is exactly one line and it is
  // complete.
  EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << "one line: " << r.Err.substr(0, 1000);
  // Leaves out the closing line break. The cast matters where char is signed: bytes from 0x80 up
  // would be negative and be taken for control characters.
  for (const char c : r.Err.substr(0, r.Err.size() - 1))
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) << "control character " << int(c);
  EXPECT_FALSE(std::filesystem::exists(f.File("out.json")));
}

// The outermost object is level 1, so the list at /torv_part is level 2 and seven steps further in
// is level 9, the first beyond 8. In DeepObject, ~1 is how a JSON Pointer writes the slash in the
// key "a/b". WideLists is shallow and is caught by its number of values. LongKey never closes its
// brackets, yet it is refused for depth, so the depth is checked while parsing, before the missing
// end is reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, GatherRefusesMalformed,
    ::testing::Values(MalformedCase{"DeepList", "{\"torv_part\":" + Repeated("[", 60000) + Repeated("]", 60000) + "}",
                                    "nests deeper than 8 levels at /torv_part/0/0/0/0/0/0/0."},
                      MalformedCase{"DeepObject", Repeated("{\"a/b\":", 60000) + "1" + Repeated("}", 60000),
                                    "nests deeper than 8 levels at /a~1b/a~1b/a~1b/a~1b/a~1b/a~1b/a~1b/a~1b."},
                      MalformedCase{"WideLists", "{\"torv_part\":[" + Repeated("[],", 1000000) + "[]]}",
                                    "it holds more values than a part of its size at /torv_part/"},
                      MalformedCase{"LongText", "{\"torv_part\":\"" + std::string(1000000, 'x') + "\"}",
                                    "it is part format \"xxxxxxxxxx"},
                      MalformedCase{"ControlCharactersInACommand",
                                    "{\"torv_part\":1," + kAnyBuild + ",\"command\":\"\\u001b[2J\\u0007" +
                                        std::string(100000, 'y') + "\"}",
                                    "its command \"\\x1b[2J\\x07yyy"},
                      MalformedCase{"NotJsonAfterALongText",
                                    "{\"torv_part\":1,\"x\":\"" + std::string(1000000, 'z') + "\x01\"}",
                                    "it is not JSON"},
                      MalformedCase{"LongKey", "{\"" + std::string(100000, 'k') + "\":" + Repeated("[", 20) + "}",
                                    "nests deeper than 8 levels at /kkkk"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.Name); });

// A warning a part carries is told with its line breaks but with any other
// control character written out, so a part cannot drive the terminal.
TEST_F(GatherProtects, WarningsOfAPartLoseTheirControlCharacters) {
  const ScratchFolder& f = *folder_;
  Json part = Json::parse(ReadWholeFile(f.File("x/q1.json")));
  // Replaces the part's first warning, or adds one if the list is empty. The text has a line break
  // to keep, and an escape and a carriage return to write out.
  part["results"][0]["warnings"][0] = "line one\n\x1b[2Jline two\r";
  WriteWholeFile(f.File("x/warned.json"), part.dump());
  const Outcome r = RunIn(f.File("x"), "gather q0.json warned.json --json warned_out.json");
  // The escape byte becomes the four characters \x1b and the carriage return \x0d, while the line
  // break stays as it is. The two checks after this make sure that no raw copy is left elsewhere
  // in the output.
  EXPECT_NE(r.Err.find("line one\n\\x1b[2Jline two\\x0d"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find('\r'), std::string::npos) << r.Err;
}

struct UsageCase {
  const char* Args;
  const char* Says;
};
// The scenarios exist in the folder, so a refusal comes from the options and not from a file that
// is not there.
class ShardUsage : public ShardsGathered, public ::testing::WithParamInterface<UsageCase> {};

// Wrong usage: exit 2, the reason on stderr, and no part written.
TEST_P(ShardUsage, ExitsTwoAndWritesNoPart) {
  const Outcome r = Run(GetParam().Args);
  EXPECT_EQ(r.Status, 2) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  // p.json and c.csv are the output names the sharded cases use, so neither may appear after a
  // refusal.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("p.json")));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("c.csv")));
}

// A shard must read K/N with K from 0 to N - 1, so 3/3, 2/2 and 0/0 are out of range. -1/2 is
// attached with an equals sign so that it is read as the option's value and not as another option.
// --seed is required because shards are separate processes and have to agree on the base seed. The
// pair of quotes reaches the runner as an empty argument, which is refused as a file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShardUsage,
    ::testing::Values(
        UsageCase{"replicate a.dat --replications 4 --seed 1 --shard 0/2", "--shard writes a part for gather"},
        UsageCase{"replicate a.dat --replications 4 --seed 1 --shard 0/2 --json p.json --csv c.csv",
                  "--csv is written by gather"},
        UsageCase{"replicate a.dat --replications 4 --shard 0/2 --json p.json", "--shard needs --seed BASE"},
        UsageCase{"replicate a.dat --replications 4 --seed 1 --shard 3/3 --json p.json", "it is \"3/3\""},
        UsageCase{"replicate a.dat --replications 4 --seed 1 --shard 0/0 --json p.json", "it is \"0/0\""},
        UsageCase{"replicate a.dat --replications 4 --seed 1 --shard=-1/2 --json p.json", "it is \"-1/2\""},
        UsageCase{"compare a.dat b.dat --replications 4 --seed 1 --shard a/b --json p.json", "it is \"a/b\""},
        UsageCase{"compare a.dat b.dat --replications 4 --seed 1 --shard 1/ --json p.json", "it is \"1/\""},
        UsageCase{"sensitivity a.dat --param txtGrowth=0:1 --output 'Log SSR' --replications 2 --seed 1 "
                  "--shard 2/2 --json p.json",
                  "--shard must read K/N"},
        UsageCase{"sensitivity a.dat --param txtGrowth=0:1 --output 'Log SSR' --replications 2 --shard 0/2 "
                  "--json p.json",
                  "--shard needs --seed BASE"},
        UsageCase{"calibrate a.dat --param txtGrowth=0:1 --replications 2 --seed 1 --out f.dat --shard 0/2 "
                  "--json p.json",
                  "--shard"},
        UsageCase{"gather", "PART.json is required"}, UsageCase{"gather x.json --json ''", "--json needs a file name"},
        UsageCase{"calibrate a.dat --param txtGrowth=0:1 --replications 2 --seed 1 --out ''",
                  "--out needs a file name"},
        UsageCase{"sensitivity a.dat --param txtGrowth=0:1 --output 'Log SSR' --replications 2 --csv ''",
                  "--csv needs a file name"},
        UsageCase{"calibrate a.dat --param txtGrowth=0:1 --replications 2 --out f.dat --json ''",
                  "--json needs a file name"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace torv
