// `torv-run calibrate` and `torv-run sensitivity`, run as scripts run them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using Json = nlohmann::ordered_json;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::ReadWholeFile;

const std::string kGoldenExample = kGolden + "example.dat";

class FitCommand : public testing_support::RunnerInFolder {
 protected:
  std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
  }
};

// The fitted scenario opens, holds the best value and a description of the
// fit, and replicated on the same seeds gives the reported log SSR.
TEST_F(FitCommand, CalibrateWritesAFittedScenarioThatReproducesItsLogSSR) {
  const Outcome r = Run("calibrate " + kGoldenExample +
                        " --param txtCEAddMean=-8:2 --replications 3 --seed 4 --max-evals 8 --out fitted.dat --json -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json fit = Json::parse(r.Out);
  EXPECT_EQ(Keys(fit),
            (std::vector<std::string>{"base_seed", "draws", "seeds", "parameters", "log_ssr_start", "log_ssr_best",
                                      "evaluations", "held_out", "stop_reason", "evaluations_with_undefined"}));
  EXPECT_EQ(fit["draws"], "keyed");
  EXPECT_EQ(fit["seeds"], Json({4, 5, 6}));
  EXPECT_EQ(Keys(fit["parameters"]["txtCEAddMean"]), (std::vector<std::string>{"start", "best", "lo", "hi"}));
  EXPECT_EQ(fit["held_out"]["seeds"], Json({7, 8, 9}));
  EXPECT_LE(fit["log_ssr_best"].get<double>(), fit["log_ssr_start"].get<double>());
  EXPECT_LE(fit["evaluations"].get<int>(), 8);

  const std::string fitted = ReadWholeFile(Path("fitted.dat"));
  EXPECT_NE(fitted.find("Calibrated by mean log SSR against the RTE deli meat targets over 3 replications, seeds 4 "
                        "to 6 with keyed draws: txtCEAddMean in [-8, 2]"),
            std::string::npos);
  const Outcome again = Run("replicate fitted.dat --replications 3 --seed 4 --json -");
  ASSERT_EQ(again.Status, 0) << again.Err;
  const Json replicated = Json::parse(again.Out);
  double sum = 0;
  for (const Json& v : replicated["per_replication"]["Log SSR"]) sum += v.is_null() ? 100.0 : v.get<double>();
  EXPECT_DOUBLE_EQ(sum / 3, fit["log_ssr_best"].get<double>());
}

TEST_F(FitCommand, SensitivityListsEffectsBySwing) {
  const Outcome r = Run("sensitivity " + kGoldenExample +
                        " --param txtGrowth=0:0.3 --param txtTCMean=-0.2:0 --output 'Log SSR' --replications 2 "
                        "--seed 3 --json out.json --csv out.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json out = Json::parse(ReadWholeFile(Path("out.json")));
  EXPECT_EQ(Keys(out), (std::vector<std::string>{"base_seed", "draws", "output", "base", "effects"}));
  EXPECT_EQ(out["draws"], "keyed");
  EXPECT_EQ(r.Out.rfind("\"Log SSR\" over 2 replications, base seed 3, keyed draws: ", 0), 0u) << r.Out;
  EXPECT_EQ(out["output"], "Log SSR");
  ASSERT_EQ(out["effects"].size(), 2u);
  EXPECT_EQ(Keys(out["effects"][0]), (std::vector<std::string>{"param", "low", "high", "at_low", "at_high"}));
  auto swing = [](const Json& e) { return std::fabs(e["at_high"].get<double>() - e["at_low"].get<double>()); };
  EXPECT_GE(swing(out["effects"][0]), swing(out["effects"][1]));
  const std::string csv = ReadWholeFile(Path("out.csv"));
  EXPECT_EQ(csv.rfind("param,low,high,at_low,at_high,swing,draws\r\n", 0), 0u) << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << "a heading and one row per parameter";
  int keyedRows = 0;
  for (size_t at = 0; (at = csv.find(",keyed\r\n", at)) != std::string::npos; ++at) ++keyedRows;
  EXPECT_EQ(keyedRows, 2) << csv;
}

struct UsageCase {
  const char* Name;
  const char* Args;
  int Status;
  const char* Message;
};

class FitCommandUsage : public FitCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(FitCommandUsage, IsRefusedWithAClearMessage) {
  std::string args = GetParam().Args;
  for (size_t at; (at = args.find("EXAMPLE")) != std::string::npos;) args.replace(at, 7, kGoldenExample);
  const Outcome r = Run(args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Message), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitCommandUsage,
    ::testing::Values(
        UsageCase{"ParamWithoutRange", "calibrate EXAMPLE --param txtTCMean --replications 2 --out f.dat", 2,
                  "CONTROL=LOW:HIGH"},
        UsageCase{"ParamNotANumber", "calibrate EXAMPLE --param txtTCMean=a:1 --replications 2 --out f.dat", 2,
                  "CONTROL=LOW:HIGH"},
        UsageCase{"NoOut", "calibrate EXAMPLE --param txtTCMean=-1:1 --replications 2", 2, "--out"},
        UsageCase{"OutIsTheScenario", "calibrate EXAMPLE --param txtTCMean=-1:1 --replications 2 --out EXAMPLE", 1,
                  "is the scenario file"},
        UsageCase{"UnknownControl", "calibrate EXAMPLE --param txtNothing=-1:1 --replications 2 --out f.dat", 1,
                  "not a number field"},
        UsageCase{"UnknownOutput", "sensitivity EXAMPLE --param txtTCMean=-1:1 --output Q42 --replications 2", 1,
                  "\"Q42\""},
        UsageCase{"CalibrateUnknownDraws",
                  "calibrate EXAMPLE --param txtTCMean=-1:1 --replications 2 --out f.dat --draws random", 2,
                  "--draws must be sequential or keyed; it is \"random\"."},
        UsageCase{"SensitivityUnknownDraws",
                  "sensitivity EXAMPLE --param txtTCMean=-1:1 --output 'Log SSR' --replications 2 --draws ''", 2,
                  "--draws must be sequential or keyed; it is \"\"."},
        UsageCase{"CalibrateSeedRoomSaysHowToReplay",
                  "calibrate EXAMPLE --param txtTCMean=-1:1 --replications 2 --out f.dat --seed 4294967295", 2,
                  "replayable as --seed BASE+i --draws keyed."}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
