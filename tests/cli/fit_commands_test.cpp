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

// Runs calibrate and sensitivity as processes in a scratch folder and checks their JSON, CSV,
// printed text and exit status. The calibration tests follow a fit from its search to the fitted
// scenario, which is replayed with replicate to confirm the reported value. The sensitivity test
// recomputes the effects and their ranking from the reported end points. A table of wrong command
// lines then checks that each is refused with the right status and message.
const std::string kGoldenExample = kGolden + "example.dat";

class FitCommand : public testing_support::RunnerInFolder {
 protected:
  // The Json type here keeps fields in the order they were parsed, so comparing this list checks
  // the order of the fields as well as their names.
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
            (std::vector<std::string>{"base_seed", "draws", "seeds", "parameters", "log_ssr_start", "undefined_start",
                                      "log_ssr_best", "undefined_best", "correlations", "evaluations", "held_out",
                                      "stop_reason", "evaluations_with_undefined", "warnings"}));
  EXPECT_EQ(fit["draws"], "keyed");
  // Three replications from base seed 4 use 4, 5 and 6. The held-out check takes the next three, 7
  // to 9, so it shares no seed with the search.
  EXPECT_EQ(fit["seeds"], Json({4, 5, 6}));
  EXPECT_EQ(Keys(fit["parameters"]["txtCEAddMean"]), (std::vector<std::string>{"start", "best", "sd", "lo", "hi"}));
  EXPECT_EQ(fit["held_out"]["seeds"], Json({7, 8, 9}));
  EXPECT_EQ(Keys(fit["held_out"]),
            (std::vector<std::string>{"seeds", "log_ssr_mean", "ci_low", "ci_high", "undefined", "q025", "q975"}));
  // The same interval is given under two pairs of names, and both must agree.
  EXPECT_EQ(fit["held_out"]["q025"], fit["held_out"]["ci_low"]);
  EXPECT_EQ(fit["held_out"]["q975"], fit["held_out"]["ci_high"]);
  EXPECT_TRUE(fit["warnings"].is_array());
  // Equality is allowed because the scenario's own value may already be the best one found.
  EXPECT_LE(fit["log_ssr_best"].get<double>(), fit["log_ssr_start"].get<double>());
  EXPECT_LE(fit["evaluations"].get<int>(), 8);

  const std::string fitted = ReadWholeFile(Path("fitted.dat"));
  EXPECT_NE(fitted.find("Calibrated by mean log SSR against the RTE deli meat targets over 3 replications, seeds 4 "
                        "to 6 with keyed draws: txtCEAddMean in [-8, 2]"),
            std::string::npos);
  // Neither command names --draws, so this replay depends on replicate and calibrate having the
  // same default scheme. Another scheme would give other values on the same seeds.
  const Outcome again = Run("replicate fitted.dat --replications 3 --seed 4 --json -");
  ASSERT_EQ(again.Status, 0) << again.Err;
  const Json replicated = Json::parse(again.Out);
  double sum = 0;
  int undefined = 0;
  // A null is a replication whose log SSR is not defined. It is counted but left out of the mean:
  // with one null of three, the sum is divided by 2. Were all three null, the division would give
  // NaN and the comparison below would fail.
  for (const Json& v : replicated["per_replication"]["Log SSR"])
    if (v.is_null()) ++undefined;
    else sum += v.get<double>();
  EXPECT_EQ(undefined, fit["undefined_best"].get<int>());
  // The mean is added up again here, so a few units in the last place are tolerated where the
  // other checks ask for equality.
  EXPECT_DOUBLE_EQ(sum / (3 - undefined), fit["log_ssr_best"].get<double>());
}

// Contamination events every 10^0.84 days at 2,000 lots: the log SSR is
// near 130 there and not defined at 0.9 and above. The fit has defined log
// SSRs, the held-out line is printed with its undefined count, and the
// scenario's own value is the start.
TEST_F(FitCommand, CalibrateNeverReportsAnUndefinedPointAsItsFit) {
  const std::string rare = ExampleWith("rare.dat", {{"txtCEMean", "0.84"}, {"txtNLots", "2000"}});
  const Outcome r = Run("calibrate " + rare +
                        " --param txtCEMean=0.5:1.2 --replications 3 --seed 11 --max-evals 12 --out fitted.dat "
                        "--json out.json");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json fit = Json::parse(Read("out.json"));
  EXPECT_EQ(fit["parameters"]["txtCEMean"]["start"], 0.84);
  EXPECT_EQ(fit["undefined_best"], 0);
  ASSERT_TRUE(fit["log_ssr_best"].is_number());
  // Strictly lower, unlike the test above: the start lies near the edge of the defined region, so
  // the search has to move away from it, towards smaller values as the next check shows.
  EXPECT_LT(fit["log_ssr_best"].get<double>(), fit["log_ssr_start"].get<double>());
  EXPECT_LT(fit["parameters"]["txtCEMean"]["best"].get<double>(), 0.84);
  // The JSON goes to a file in this test, which leaves standard output to the printed report.
  EXPECT_NE(r.Out.find("On 3 held-out seeds: "), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("95% interval of the mean"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find(" had replications with no defined log SSR"), std::string::npos) << r.Out;
  EXPECT_TRUE(Exists("fitted.dat"));
}

// Without the uncertainty the fit reports no sd and takes no evaluations
// beyond the search; with it, one parameter costs two more.
TEST_F(FitCommand, NoUncertaintyLeavesTheSdOut) {
  const std::string args = "calibrate " + kGoldenExample +
                           " --param txtCEAddMean=-8:2 --replications 2 --seed 4 --max-evals 4 --out fitted.dat";
  const Outcome with = Run(args + " --json -");
  const Outcome without = Run(args + " --json - --no-uncertainty");
  ASSERT_EQ(with.Status, 0) << with.Err;
  ASSERT_EQ(without.Status, 0) << without.Err;
  const Json a = Json::parse(with.Out), b = Json::parse(without.Out);
  EXPECT_TRUE(b["parameters"]["txtCEAddMean"]["sd"].is_null());
  // Estimating the uncertainty comes on top of the search, so leaving it out must change neither
  // the best value nor the held-out result. Both runs share every other option, which makes exact
  // equality a fair demand.
  EXPECT_EQ(a["parameters"]["txtCEAddMean"]["best"], b["parameters"]["txtCEAddMean"]["best"]);
  EXPECT_EQ(a["held_out"], b["held_out"]);
  // A third run without --json - is needed to see the printed text, as the JSON takes its place on
  // standard output in the other two.
  const std::string text = Run(args + " --no-uncertainty").Out;
  EXPECT_NE(text.find("Uncertainty of the fitted values: not asked for."), std::string::npos) << text;
}

TEST_F(FitCommand, SensitivityListsEffectsByTheLargestChangeFromTheBase) {
  const Outcome r = Run("sensitivity " + kGoldenExample +
                        " --param txtGrowth=0:0.3 --param txtTCMean=-0.2:0 --output 'Log SSR' --replications 2 "
                        "--seed 3 --json out.json --csv out.csv");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json out = Json::parse(ReadWholeFile(Path("out.json")));
  EXPECT_EQ(Keys(out), (std::vector<std::string>{"base_seed", "draws", "output", "base", "effects"}));
  EXPECT_EQ(out["draws"], "keyed");
  // rfind with position 0 can match just at the start of the text, so this asks whether the output
  // begins with the line.
  EXPECT_EQ(r.Out.rfind("\"Log SSR\" over 2 replications, base seed 3, keyed draws: ", 0), 0u) << r.Out;
  EXPECT_EQ(out["output"], "Log SSR");
  ASSERT_EQ(out["effects"].size(), 2u);
  EXPECT_EQ(Keys(out["effects"][0]),
            (std::vector<std::string>{"param", "low", "high", "at_low", "at_high", "effect_low", "effect_low_ci_low",
                                      "effect_low_ci_high", "effect_high", "effect_high_ci_low", "effect_high_ci_high",
                                      "pairs_low", "undefined_low", "pairs_high", "undefined_high", "rank_by"}));
  const double base = out["base"].get<double>();
  for (const Json& e : out["effects"]) {
    // The subtraction is repeated on the parsed numbers and must match exactly, so the JSON has to
    // carry enough digits to restore each double.
    EXPECT_EQ(e["effect_low"].get<double>(), e["at_low"].get<double>() - base);
    EXPECT_EQ(e["effect_high"].get<double>(), e["at_high"].get<double>() - base);
    // The rank is the larger change in size, whatever its sign: effects of -3 and 2 rank by 3.
    EXPECT_EQ(e["rank_by"].get<double>(),
              std::max(std::fabs(e["effect_low"].get<double>()), std::fabs(e["effect_high"].get<double>())));
    // Each of the 2 replications is either a usable pair or an undefined one.
    EXPECT_EQ(e["pairs_low"].get<int>() + e["undefined_low"].get<int>(), 2);
  }
  EXPECT_GE(out["effects"][0]["rank_by"].get<double>(), out["effects"][1]["rank_by"].get<double>());
  const std::string csv = ReadWholeFile(Path("out.csv"));
  EXPECT_EQ(csv.rfind("param,low,high,base,at_low,at_high,effect_low,effect_low_ci_low,effect_low_ci_high,effect_high,"
                      "effect_high_ci_low,effect_high_ci_high,pairs_low,undefined_low,pairs_high,undefined_high,"
                      "rank_by,swing,draws\r\n",
                      0),
            0u)
      << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << "a heading and one row per parameter";
  int keyedRows = 0;
  // Counts the rows that end in the scheme's name. The heading ends in "draws" and is not counted,
  // and ++at moves past the start of each match so that the search goes on.
  for (size_t at = 0; (at = csv.find(",keyed\r\n", at)) != std::string::npos; ++at) ++keyedRows;
  EXPECT_EQ(keyedRows, 2) << csv;
}

struct UsageCase {
  const char* Name;
  const char* Args;
  // In these cases 2 means the command line itself is wrong, and 1 that it reads well but clashes
  // with the scenario, such as a control or an output that does not exist.
  int Status;
  const char* Message;
};

class FitCommandUsage : public FitCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(FitCommandUsage, IsRefusedWithAClearMessage) {
  std::string args = GetParam().Args;
  // Replaces every marker, since OutIsTheScenario names the file twice. The path must not contain
  // EXAMPLE in capitals, or the loop would not end.
  for (size_t at; (at = args.find("EXAMPLE")) != std::string::npos;) args.replace(at, 7, kGoldenExample);
  const Outcome r = Run(args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Message), std::string::npos) << r.Err;
}

// In the last case the base seed is the largest one allowed, 4294967295, so a second replication
// would need 4294967296 and there is no room for it or for held-out seeds.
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
