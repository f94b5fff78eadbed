// The analysis commands' exit status where it decides what a script does
// next: option values refused before anything runs (2), results that are not
// finite (1, the outputs still written), a fit with nothing to fit (1, no
// fitted file).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using testing_support::Outcome;
using testing_support::ReadWholeFile;

class AnalysisExit : public testing_support::RunnerInFolder {
 protected:
  void SetUp() override {
    RunnerInFolder::SetUp();
    // The example cut to a few lots, and the same with a growth factor of
    // 10^1000 that takes every retail value past the largest double.
    ExampleWith("small.dat", {{"txtNLots", "300"}, {"txtOutputFile", ""}});
    ExampleWith("growth.dat", {{"txtNLots", "300"}, {"txtOutputFile", ""}, {"txtGrowth", "1000"}});
  }
};

struct RefusedOption {
  const char* Args;
  const char* Says;  // the option named, and why
};

// Each is refused with status 2 before any scenario is read: the message
// names the option; none writes the file it was asked for.
class RefusedOptionValue : public AnalysisExit, public ::testing::WithParamInterface<RefusedOption> {};
TEST_P(RefusedOptionValue, ExitsTwoNamingTheOption) {
  const Outcome r = Run(GetParam().Args);
  EXPECT_EQ(r.Status, 2) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_FALSE(Exists("out.json"));
  EXPECT_FALSE(Exists("fitted.dat"));
}
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOptionValue,
    ::testing::Values(
        RefusedOption{"replicate small.dat --replications 0x10 --json out.json",
                      "--replications: must be a whole number"},
        RefusedOption{"replicate small.dat --replications 1e1 --json out.json",
                      "--replications: must be a whole number"},
        RefusedOption{"replicate small.dat --replications +5 --json out.json",
                      "--replications: must be a whole number"},
        RefusedOption{"replicate small.dat --replications ' 5' --json out.json", "--replications: must be a whole"},
        RefusedOption{"compare small.dat small.dat --replications 2 --threads 0x2 --json out.json",
                      "--threads: must be"},
        RefusedOption{"replicate small.dat --replications 2 --seed 4294967295 --json out.json",
                      "The largest base seed here is 4294967294."},
        RefusedOption{"compare small.dat small.dat --replications 10 --seed 4294967290 --json out.json",
                      "The largest base seed here is 4294967286."},
        RefusedOption{"replicate small.dat --replications 4 --seed 4294967295 --shard 1/2 --json out.json",
                      "--seed 4294967295 leaves too little room for the 4 seeds"},
        RefusedOption{"sensitivity small.dat --param txtTCMean=-1:0 --output 'Log SSR' --replications 3 "
                      "--seed 4294967294 --json out.json",
                      "The largest base seed here is 4294967293."},
        // A calibration's held-out check takes the R seeds after its own R.
        RefusedOption{"calibrate small.dat --param txtTCMean=-1:0 --replications 3 --seed 4294967291 --out fitted.dat",
                      "the 6 seeds BASE to BASE + 5 of the fit and its held-out check"},
        RefusedOption{"calibrate small.dat --param txtTCMean=-1:0 --replications 2 --max-evals 1e1 --out fitted.dat",
                      "--max-evals: must be a whole number"},
        RefusedOption{"calibrate small.dat --param txtTCMean=-1:0 --replications 2 --tolerance nan --out fitted.dat",
                      "--tolerance: must be a finite number"},
        RefusedOption{"calibrate small.dat --param txtTCMean=-1:0 --replications 2 --tolerance inf --out fitted.dat",
                      "--tolerance: must be a finite number"},
        RefusedOption{"calibrate small.dat --param txtTCMean=-1:0 --replications 2 --max-seconds nan --out fitted.dat",
                      "--max-seconds: must be a finite number"},
        RefusedOption{"calibrate small.dat --param txtTCMean=-1:0 --replications 2 --max-seconds -1 --out fitted.dat",
                      "--max-seconds: must be a number, 0 or more"},
        RefusedOption{"calibrate small.dat --param txtGrowth=-1e308:1e308 --replications 2 --out fitted.dat",
                      "--param txtGrowth=-1e308:1e308: txtGrowth needs bounds closer together"},
        RefusedOption{"calibrate small.dat --param txtGrowth=1e400:1e401 --replications 2 --out fitted.dat",
                      "txtGrowth needs finite bounds"},
        RefusedOption{"calibrate small.dat --param txtWipeEff=-0.5:0.9 --replications 2 --out fitted.dat",
                      "--param txtWipeEff=-0.5:0.9: txtWipeEff has bounds -0.5 and 0.9 that reach outside"},
        RefusedOption{"sensitivity small.dat --param txtGrowth=-1e308:1e308 --output 'Log SSR' --replications 2",
                      "the width is beyond any number"}));

// "010" is ten replications, not the octal eight.
TEST_F(AnalysisExit, AWholeNumberWithALeadingZeroIsReadAsDecimal) {
  const Outcome r = Run("replicate small.dat --replications 010 --seed 7 --json -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(nlohmann::json::parse(r.Out)["seeds"].size(), 10u);
}

// The largest base that leaves room for every seed is taken.
TEST_F(AnalysisExit, TheLargestBaseSeedIsAccepted) {
  const Outcome r = Run("replicate small.dat --replications 2 --seed 4294967294 --json -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(nlohmann::json::parse(r.Out)["seeds"], nlohmann::json({4294967294u, 4294967295u}));
}

struct NonFiniteCase {
  const char* Args;
  const char* Written;  // the output still written
  const char* Says;
};

// Every replication's results overflow: exit 1, the replications and the
// input at fault named, the outputs written all the same.
class NonFiniteResults : public AnalysisExit, public ::testing::WithParamInterface<NonFiniteCase> {};
TEST_P(NonFiniteResults, ExitOneNamingTheResultsAndInputs) {
  const Outcome r = Run(GetParam().Args);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("not finite"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("(txtGrowth) = 1000"), std::string::npos) << r.Err;
  EXPECT_TRUE(Exists(GetParam().Written)) << GetParam().Written;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, NonFiniteResults,
    ::testing::Values(
        NonFiniteCase{"replicate growth.dat --replications 3 --seed 1 --json out.json --csv out.csv", "out.csv",
                      "every one of the 3 replications of growth.dat gave results that are not finite"},
        NonFiniteCase{"compare small.dat growth.dat --replications 2 --seed 1 --json out.json", "out.json",
                      "every one of the 2 replications of growth.dat"},
        NonFiniteCase{"replicate growth.dat --replications 4 --seed 1 --shard 1/2 --json out.json", "out.json",
                      "every one of the 2 replications of growth.dat"},
        NonFiniteCase{"sensitivity growth.dat --param txtTCMean=-1:0 --output 'Log SSR' --replications 2 --seed 1 "
                      "--json out.json",
                      "out.json", "replications of growth.dat at the base values"}));

TEST_F(AnalysisExit, GatherOfPartsWithNonFiniteResultsExitsOne) {
  for (const char* shard : {"0/2", "1/2"}) {
    const std::string part = std::string("part") + shard[0] + ".json";
    ASSERT_EQ(
        Run(std::string("replicate growth.dat --replications 4 --seed 1 --shard ") + shard + " --json " + part).Status,
        1);
  }
  const Outcome r = Run("gather part0.json part1.json --json out.json");
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find("every one of the 4 replications"), std::string::npos) << r.Err;
  EXPECT_TRUE(Exists("out.json"));
}

TEST_F(AnalysisExit, FiniteResultsExitZero) {
  const Outcome r = Run("replicate small.dat --replications 2 --seed 1 --json out.json");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
}

// No evaluation gives a log SSR: nothing was fitted, so no fitted file, no
// "converged" and status 1; the record of the evaluations is still written.
TEST_F(AnalysisExit, AFitWhereEveryEvaluationIsUndefinedWritesNoFittedFile) {
  const Outcome r =
      Run("calibrate growth.dat --param txtTCMean=-1:0 --replications 2 --max-evals 4 --seed 1 "
          "--out fitted.dat --json out.json");
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_FALSE(Exists("fitted.dat"));
  EXPECT_NE(r.Err.find("no evaluation of growth.dat gave a defined log SSR"), std::string::npos) << r.Err;
  const std::string json = ReadWholeFile(folder_.File("out.json"));
  EXPECT_EQ(json.find("converged"), std::string::npos) << json;
  EXPECT_NE(json.find("no evaluation gave a defined log SSR"), std::string::npos) << json;
}

// The first evaluation always runs; past the limit no other starts, and the
// held-out check that still follows is announced.
TEST_F(AnalysisExit, ATimeLimitStopsTheSearchAndSaysTheHeldOutCheckFollows) {
  const Outcome r =
      Run("calibrate small.dat --param txtTCMean=-1:0 --replications 2 --max-evals 50 --max-seconds 0.000001 --seed 1 "
          "--out fitted.dat --json out.json");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("time limit reached after 1 evaluation; the held-out check on 2 more seeds follows."),
            std::string::npos)
      << r.Err;
  const nlohmann::json out = nlohmann::json::parse(ReadWholeFile(folder_.File("out.json")));
  EXPECT_TRUE(Exists("fitted.dat"));
  EXPECT_NE(out.dump().find("time limit reached"), std::string::npos) << out.dump();
}

}  // namespace
}  // namespace torv
