// `torv-run compare A B --inputs U.json --samples N`: A and B at the same
// samples of the uncertain inputs, on the same seeds, and the spread of B - A.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using Json = nlohmann::ordered_json;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::WriteWholeFile;

// Runs compare with uncertain inputs as a separate process in a scratch folder and checks the
// spread of B - A in its JSON. The fixture puts u.json in the folder before each test, so command
// lines can name it relatively. Tests that expect success go through RunJson and then look up
// statistics by name with Row. Those that expect a failure call Run directly, because they need
// its exit status and standard error.
const std::string kScenario = kGolden + "example.dat";

const char* const kInputs =
    R"({"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -6, "high": -1},
                   {"control": "txtGrowth", "distribution": "pert", "low": 0, "mode": 0.08, "high": 0.3}]})";

class CompareUnderUncertainty : public testing_support::RunnerInFolder {
 protected:
  void SetUp() override {
    RunnerInFolder::SetUp();
    WriteWholeFile(folder_.File("u.json"), kInputs);
  }

  // With --json - the document is the standard output. After a failed run an empty object comes
  // back instead, since parsing text that is not JSON would throw and hide the recorded failure.
  Json RunJson(const std::string& args) {
    const Outcome r = Run(args + " --json -");
    EXPECT_EQ(r.Status, 0) << r.Err;
    return r.Status == 0 ? Json::parse(r.Out) : Json::object();
  }

  // The result refers into doc, so doc must outlive it. ASSERT macros need a void function, so a
  // missing row is recorded with ADD_FAILURE and doc itself stands in for the row.
  const Json& Row(const Json& doc, const std::string& name) {
    for (const Json& row : doc["differences"])
      if (row["name"] == name) return row;
    ADD_FAILURE() << "no row " << name;
    return doc;
  }
};

TEST_F(CompareUnderUncertainty, AScenarioAgainstItselfDiffersInNoSample) {
  const Json doc =
      RunJson("compare " + kScenario + " " + kScenario + " --inputs u.json --samples 6 --replications 2 --seed 9");
  ASSERT_TRUE(doc.contains("differences"));
  for (const Json& row : doc["differences"]) {
    // A statistic with no pairs has no spread to check. The last expectation proves that Log SSR
    // at least was compared, with one pair per sample: 6, not 6 x 2 replications.
    if (row["pairs"] == 0) continue;
    EXPECT_EQ(row["median"], 0.0) << row["name"];
    EXPECT_EQ(row["p025"], 0.0) << row["name"];
    EXPECT_EQ(row["p975"], 0.0) << row["name"];
    EXPECT_EQ(row["share_b_lower"], 0.0) << row["name"];
  }
  EXPECT_EQ(Row(doc, "Log SSR")["pairs"], 6);
}

// The pairs are the samples `uncertainty` runs of each scenario alone: the
// same points of the inputs on the same seeds.
TEST_F(CompareUnderUncertainty, EachPairIsTheSameSampleOfBothScenarios) {
  const std::string moved = Path("moved.dat");
  std::string text = testing_support::ReadWholeFile(kScenario);
  const std::string growth = "\"Growth\"";
  const size_t at = text.find(growth);
  ASSERT_NE(at, std::string::npos);
  const size_t line = text.find('\n', at) + 1;
  // The value stands on the line after its label. Replacing up to the '\r' keeps the file's CRLF
  // ending, so "0.1\r\n" would become "0.2\r\n".
  text.replace(line, text.find('\r', line) - line, "0.2");
  WriteWholeFile(moved, text);
  WriteWholeFile(folder_.File("one.json"),
                 R"({"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -6, "high": -1}]})");
  const std::string common = " --inputs one.json --samples 5 --seed 4";
  const Json a = RunJson("uncertainty " + kScenario + common);
  const Json b = RunJson("uncertainty moved.dat" + common);
  // One replication makes each sample a single run per scenario, which is what a per_sample entry
  // of uncertainty holds with its one seed.
  const Json c = RunJson("compare " + kScenario + " moved.dat" + common + " --replications 1");
  ASSERT_EQ(a["per_sample"].size(), 5u);
  std::vector<double> differences;
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(a["per_sample"][i]["inputs"], b["per_sample"][i]["inputs"]);
    ASSERT_EQ(a["per_sample"][i]["seed"], b["per_sample"][i]["seed"]);
    differences.push_back(b["per_sample"][i]["statistics"]["Q99 (cfu/gm)"].get<double>() -
                          a["per_sample"][i]["statistics"]["Q99 (cfu/gm)"].get<double>());
  }
  std::sort(differences.begin(), differences.end());
  const Json& q99 = Row(c, "Q99 (cfu/gm)");
  // The quantiles are sample values, not interpolated ones: of five sorted differences the median
  // is the third, and 2.5% and 97.5% are the first and last. Linear interpolation would put p025 a
  // tenth of the way from the first to the second.
  EXPECT_EQ(q99["median"].get<double>(), differences[2]);
  EXPECT_EQ(q99["p025"].get<double>(), differences[0]);
  EXPECT_EQ(q99["p975"].get<double>(), differences[4]);
  // The comparison is strict, so a tie does not count as lower; two negative differences of five
  // give 0.4.
  const double lower =
      static_cast<double>(std::count_if(differences.begin(), differences.end(), [](double d) { return d < 0; }));
  EXPECT_EQ(q99["share_b_lower"].get<double>(), lower / 5);
}

TEST_F(CompareUnderUncertainty, ResultsThatAreNotFiniteFailAfterTheOutputs) {
  std::string text = testing_support::ReadWholeFile(kScenario);
  const size_t at = text.find("\"Growth\"");
  ASSERT_NE(at, std::string::npos);
  const size_t line = text.find('\n', at) + 1;
  text.replace(line, text.find('\r', line) - line, "1000");
  WriteWholeFile(Path("grown.dat"), text);
  WriteWholeFile(folder_.File("one.json"),
                 R"({"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -6, "high": -1}]})");
  const Outcome r = Run("compare " + kScenario + " grown.dat --inputs one.json --samples 3 --replications 1 --seed 2 "
                        "--json c.json");
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find("3 of the 3 samples of grown.dat gave results that are not finite"), std::string::npos)
      << r.Err;
  // The exit status reports the infinite results, yet the JSON has been written by then and stays.
  EXPECT_TRUE(Exists("c.json"));
}

struct RefusalCase {
  const char* Name;
  const char* Args;
  int Status;
  const char* Says;
};

class CompareUnderUncertaintyRefusal : public CompareUnderUncertainty,
                                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CompareUnderUncertaintyRefusal, ExitsWithItsStatusNamingTheFault) {
  std::string args = std::string("compare SCENARIO SCENARIO --replications 1 --seed 1 ") + GetParam().Args;
  // Each pass replaces one marker of 8 characters. The path must not contain SCENARIO itself, or
  // the loop would not end.
  for (size_t at; (at = args.find("SCENARIO")) != std::string::npos;) args.replace(at, 8, kScenario);
  const Outcome r = Run(args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareUnderUncertaintyRefusal,
    ::testing::Values(RefusalCase{"InputsWithoutSamples", "--inputs u.json", 2, "--inputs and --samples go together"},
                      RefusalCase{"SamplesWithoutInputs", "--samples 3", 2, "--inputs and --samples go together"},
                      RefusalCase{"WithShard", "--inputs u.json --samples 3 --shard 0/2 --json p.json", 2,
                                  "--shard is not taken with --inputs"},
                      RefusalCase{"CsvOntoTheInputs", "--inputs u.json --samples 3 --csv u.json", 1,
                                  "is the uncertain inputs' file"},
                      RefusalCase{"InputsMissing", "--inputs none.json --samples 3 --json out.json", 1, "none.json"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
