// `--shard K/N` and `torv-run gather`, run as the cluster jobs run them: the
// parts of replicate, compare and sensitivity gathered are the unsharded
// command's JSON, CSV and printed table, byte for byte; parts that do not
// make up one analysis are refused, naming the file and what is wrong.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/sha256.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using Json = nlohmann::ordered_json;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

const std::string kRunner = std::string(TORV_BINARY_DIR) + "/torv-run";
const std::string kGolden = std::string(TORV_SOURCE_DIR) + "/tests/cli/golden/";

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

// Runs torv-run with the arguments (trusted, no quoting needed) in `folder`.
Outcome RunIn(const ScratchFolder& folder, const std::string& args) {
  const std::string command =
      "cd '" + folder.Path().string() + "' && '" + kRunner + "' " + args + " > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(folder.File("stdout.txt")),
          ReadWholeFile(folder.File("stderr.txt"))};
}

// A golden scenario with its lot count set low, so each run takes
// milliseconds.
void CopyWithLots(const std::string& from, const std::filesystem::path& to, int lots) {
  std::istringstream in(ReadWholeFile(from));
  std::string out, line;
  bool next = false;
  while (std::getline(in, line)) {
    if (next) line = std::to_string(lots) + (line.ends_with('\r') ? "\r" : "");
    next = line.starts_with("\"Number of lots to simulate\"");
    out += line + "\n";
  }
  WriteWholeFile(to, out);
}

void WriteScenarios(const ScratchFolder& folder) {
  CopyWithLots(kGolden + "frankfurters.dat", folder.File("a.dat"), 200);
  CopyWithLots(kGolden + "systematic.dat", folder.File("b.dat"), 200);
}

// Runs every shard of `command` with --json STEM_K.json; the parts' names.
std::vector<std::string> RunShards(const ScratchFolder& folder, const std::string& command, int shards,
                                   const std::string& stem) {
  std::vector<std::string> parts;
  for (int k = 0; k < shards; ++k) {
    parts.push_back(stem + "_" + std::to_string(k) + ".json");
    const std::string shard = std::to_string(k) + "/" + std::to_string(shards);
    const Outcome r = RunIn(folder, command + " --threads 1 --shard " + shard + " --json " + parts.back());
    EXPECT_EQ(r.Status, 0) << command << " --shard " << shard << ": " << r.Err;
  }
  return parts;
}

class ShardsGathered : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kRunner)) << "build torv-run first: " << kRunner;
    WriteScenarios(folder_);
  }
  Outcome Run(const std::string& args) { return RunIn(folder_, args); }
  std::string Read(const std::string& name) const { return ReadWholeFile(folder_.File(name)); }

  ScratchFolder folder_;
};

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
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) names += " " + *it;

  const Outcome gathered = Run("gather" + names + " --json gathered.json --csv gathered.csv");
  ASSERT_EQ(gathered.Status, 0) << gathered.Err;
  EXPECT_EQ(Read("gathered.json"), Read("whole.json"));
  EXPECT_EQ(Read("gathered.csv"), Read("whole.csv"));
  EXPECT_EQ(gathered.Out, whole.Out);
  EXPECT_EQ(gathered.Err, whole.Err);
  const Outcome toStdout = Run("gather" + names + " --json -");
  ASSERT_EQ(toStdout.Status, 0) << toStdout.Err;
  EXPECT_EQ(toStdout.Out, Read("whole.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GatherJoins,
    ::testing::Values(
        // seeds wrapping past 4294967295, and shards of 3, 2 and 2
        JoinCase{"Replicate", "replicate a.dat --replications 7 --seed 4294967292", 3},
        JoinCase{"Compare", "compare a.dat b.dat --replications 5 --seed 11", 2},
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
  const Outcome r = Run("replicate a.dat --replications 5 --seed 9 --threads 1 --shard 1/2 --json part.json");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "shard 1/2: 2 of 5 replications, written to part.json\n");
  const Json part = Json::parse(Read("part.json"));
  EXPECT_EQ(part["command"], "replicate");
  EXPECT_EQ(part["scenarios"][0]["sha256"], Sha256Hex(Read("a.dat")));
  EXPECT_EQ(part["base_seed"], 9);
  EXPECT_EQ(part["replications"], 5);
  EXPECT_EQ(part["shard"], Json({{"index", 1}, {"count", 2}}));
  EXPECT_EQ(part["seeds"], Json({10, 12}));
  EXPECT_EQ(part["results"][0]["per_replication"]["Log SSR"].size(), 2u);
}

// Parts of one analysis and of others that differ from it in one way each,
// written once for every refusal case.
class GatherRefuses : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<ScratchFolder>();
    const ScratchFolder& f = *folder_;
    WriteScenarios(f);
    const std::string sensitivity = "sensitivity a.dat --output 'Log SSR' --replications 4 --seed 1 --param ";
    RunShards(f, "replicate a.dat --replications 4 --seed 1", 2, "r");
    RunShards(f, "replicate a.dat --replications 4 --seed 2", 2, "seed2");
    RunShards(f, "replicate a.dat --replications 5 --seed 1", 2, "r5");
    RunShards(f, "replicate b.dat --replications 4 --seed 1", 2, "other");
    RunShards(f, "compare a.dat b.dat --replications 4 --seed 1", 2, "compare");
    RunShards(f, "replicate a.dat --replications 4 --seed 1", 3, "split3");
    RunShards(f, "replicate a.dat --replications 2 --seed 1", 12, "split12");
    RunShards(f, sensitivity + "txtWipeEff=-0.5:0.9", 2, "s");
    RunShards(f, sensitivity + "txtWipeEff=0.1:0.9", 2, "s_params");
    ASSERT_EQ(RunIn(f, "replicate a.dat --replications 4 --seed 1 --json whole.json").Status, 0);
    std::filesystem::copy_file(f.File("r_0.json"), f.File("copy_of_r_0.json"));
    std::filesystem::create_directory(f.File("folder.json"));

    auto edited = [&f](const std::string& from, const std::string& to, auto edit) {
      Json part = Json::parse(ReadWholeFile(f.File(from)));
      edit(part);
      WriteWholeFile(f.File(to), part.dump());
    };
    edited("r_1.json", "format2.json", [](Json& p) { p["torv_part"] = 2; });
    edited("r_1.json", "format_text.json", [](Json& p) { p["torv_part"] = "1"; });
    edited("r_1.json", "short.json", [](Json& p) { p["results"][0]["per_replication"]["Log SSR"].erase(0); });
    edited("r_1.json", "seeds.json", [](Json& p) { p["seeds"][0] = 3; });
    edited("r_1.json", "unknown_statistic.json", [](Json& p) {
      p["results"][0]["per_replication"]["Retail 42nd"] = Json::array({1.0, 2.0});
    });
    edited("r_1.json", "build.json", [](Json& p) { p["build"] = "gnu-build-id:" + std::string(40, '0'); });
    edited("r_1.json", "file_build.json", [](Json& p) { p["build"] = "sha256:" + std::string(64, '0'); });
    edited("r_1.json", "no_build.json", [](Json& p) { p["build"] = std::string(64, '0'); });
    // The checks refuse the low end of txtWipeEff (variant 1) in every true
    // part; here one claims to have run it.
    edited("s_1.json", "s_ran_refused.json", [](Json& p) {
      p["results"].at(1) = Json{{"refused", Json::array()}, {"values", {1.0, 2.0}}};
    });
    const std::string r1 = ReadWholeFile(f.File("r_1.json"));
    WriteWholeFile(f.File("truncated.json"), r1.substr(0, r1.size() / 2));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static std::unique_ptr<ScratchFolder> folder_;
};
std::unique_ptr<ScratchFolder> GatherRefuses::folder_;

// Exit 1, the reason on stderr, and nothing written: the output that stood
// there before is kept, and so is every part.
TEST_P(GatherRefuses, ExitsOneNamingTheFaultAndWritesNothing) {
  const auto [files, says] = GetParam();
  const ScratchFolder& f = *folder_;
  WriteWholeFile(f.File("gathered.json"), "old\n");
  std::map<std::string, std::string> before;
  std::istringstream names(files);
  for (std::string name; names >> name;)
    if (std::filesystem::is_regular_file(f.File(name))) before[name] = ReadWholeFile(f.File(name));

  const std::string outputs =
      std::string(files).find("--json") == std::string::npos ? " --json gathered.json --csv gathered.csv" : "";
  const Outcome r = RunIn(f, std::string("gather ") + files + outputs);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find(says), std::string::npos) << r.Err;
  EXPECT_EQ(ReadWholeFile(f.File("gathered.json")), "old\n");
  EXPECT_FALSE(std::filesystem::exists(f.File("gathered.csv")));
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadWholeFile(f.File(name)), bytes) << name;
}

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

struct UsageCase {
  const char* Args;
  const char* Says;
};
class ShardUsage : public ShardsGathered, public ::testing::WithParamInterface<UsageCase> {};

// Wrong usage: exit 2, the reason on stderr, and no part written.
TEST_P(ShardUsage, ExitsTwoAndWritesNoPart) {
  const Outcome r = Run(GetParam().Args);
  EXPECT_EQ(r.Status, 2) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(folder_.File("p.json")));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("c.csv")));
}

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
        UsageCase{"gather", "PART.json is required"}, UsageCase{"gather x.json --json ''", "--json needs a file name"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace torv
