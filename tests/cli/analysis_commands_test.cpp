// `torv-run replicate` and `torv-run compare`, run as scripts run them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/summary_statistics.h"
#include "results/scientific_format.h"
#include "support/number_text.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using Json = nlohmann::ordered_json;  // keeps the keys in the order written
using testing_support::kExample;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::ReadWholeFile;

using AnalysisCommand = testing_support::RunnerInFolder;

// Replication i of base seed 1 with sequential draws is the golden single
// run with seed 1 + i: every calibration cell and the log SSR are what its
// values show.
TEST_F(AnalysisCommand, ReplicateGivesTheSingleRunOfEachSeed) {
  // With "--json -" the JSON goes to standard output, and r.Out must hold nothing else or the
  // parse below would throw.
  const Outcome r =
      Run("replicate " + kGolden + "systematic.dat --replications 7 --seed 1 --threads 2 --draws sequential --json -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json out = Json::parse(r.Out);
  // Collecting the keys into a vector pins their order as well as their names, which works because
  // Json is the ordered variant; the default nlohmann::json would hand them back sorted.
  std::vector<std::string> keys;
  for (const auto& item : out.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"base_seed", "draws", "seeds", "statistics", "per_replication", "running_mean"}));
  EXPECT_EQ(out["base_seed"], 1);
  EXPECT_EQ(out["draws"], "sequential");
  EXPECT_EQ(out["seeds"], Json({1, 2, 3, 4, 5, 6, 7}));
  for (const char* key : {"name", "mean", "sd", "median", "q025", "q975", "se"})
    EXPECT_TRUE(out["statistics"][0].contains(key)) << key;

  int finer = 0;  // values with more digits than their cell shows
  // Seeds 1 and 7 are the first and last replications. With base seed 1 the replication index is
  // seed - 1, so seed 7 is read from element 6 of each per_replication array.
  for (int seed : {1, 7}) {
    const Json golden = Json::parse(ReadWholeFile(kGolden + "systematic_seed" + std::to_string(seed) + ".json"));
    const Json& calibration = golden["flxCalibration"];
    // Row 0 of the calibration grid holds the column headings and column 0 the row labels, so the
    // values start at row 1.
    for (int row = 1; row <= 9; ++row)
      for (int col : {2, 3}) {
        // A statistic's name is the column heading, a space and the row label. The lookup depends
        // on the command building its names from the same two texts.
        const std::string name = calibration[0][col].get<std::string>() + " " + calibration[row][0].get<std::string>();
        const double value = out["per_replication"][name][seed - 1].get<double>();
        // The grid holds text already rounded for display, so the full value is put through the
        // same formatter and the strings are compared. Comparing the numbers would fail on the
        // digits that the cell drops.
        EXPECT_EQ(FormatScientific(value), calibration[row][col].get<std::string>()) << name << " seed " << seed;
        // Adds 1 when the value differs from the number its cell shows, that is, when it carries
        // digits the cell has lost.
        finer += value != std::stod(calibration[row][col].get<std::string>());
      }
    EXPECT_EQ(FormatScientific(out["per_replication"]["Log SSR"][seed - 1].get<double>()),
              golden["lblLogSSR"].get<std::string>());
    // This cell is compared as a number, not as formatted text, so the two must be equal once
    // parsed.
    EXPECT_EQ(out["per_replication"]["No. Lots Tested (Large)"][seed - 1].get<double>(),
              std::stod(golden["flxOutputStats"][4][1].get<std::string>()));
  }
  // The string comparisons above would also pass if the command wrote values already rounded to
  // their cells; at least one finer value rules that out.
  EXPECT_GT(finer, 0) << "per-replication values keep every digit, not the three their cells show";
}

// Keyed draws, replicate's own: replication i is the single run
// `torv-run X.dat --seed BASE+i --draws keyed`, each of its grids' numbers.
TEST_F(AnalysisCommand, KeyedReplicationReplaysAsTheKeyedSingleRunOfItsSeed) {
  const std::string scenario = kGolden + "random_60.dat";
  // No --draws is given here, so the "keyed" expected below also pins the default of replicate.
  const Outcome r = Run("replicate " + scenario + " --replications 3 --seed 20 --threads 2 --json -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json out = Json::parse(r.Out);
  EXPECT_EQ(out["draws"], "keyed");
  for (int i = 0; i < 3; ++i) {
    const std::string seed = std::to_string(20 + i);
    // The single run has no subcommand and must be asked for keyed draws. Seeds 20, 21 and 22 are
    // matched with replications 0, 1 and 2.
    const Outcome single = Run(scenario + " --seed " + seed + " --draws keyed --json -");
    ASSERT_EQ(single.Status, 0) << single.Err;
    const Json grids = Json::parse(single.Out);
    EXPECT_EQ(grids["draws"], "keyed");
    const Json& calibration = grids["flxCalibration"];
    for (int row = 1; row <= 9; ++row)
      for (int col : {2, 3}) {
        const std::string name = calibration[0][col].get<std::string>() + " " + calibration[row][0].get<std::string>();
        EXPECT_EQ(FormatScientific(out["per_replication"][name][i].get<double>()),
                  calibration[row][col].get<std::string>())
            << name << " seed " << seed;
      }
    EXPECT_EQ(FormatScientific(out["per_replication"]["Log SSR"][i].get<double>()),
              grids["lblLogSSR"].get<std::string>());
    EXPECT_EQ(out["per_replication"]["No. Lots Tested (Large)"][i].get<double>(),
              std::stod(grids["flxOutputStats"][4][1].get<std::string>()));
  }
  // The sequential run of the same seed is another run.
  const Outcome sequential = Run(scenario + " --seed 20 --json -");
  // Without --draws a single run is sequential and its JSON carries no "draws" key. The inequality
  // below shows that the option really changes the numbers; if it were ignored, the matches in the
  // loop above would say nothing about the scheme.
  ASSERT_EQ(sequential.Status, 0) << sequential.Err;
  EXPECT_FALSE(Json::parse(sequential.Out).contains("draws"));
  EXPECT_NE(Json::parse(sequential.Out)["flxCalibration"],
            Json::parse(Run(scenario + " --seed 20 --draws keyed --json -").Out)["flxCalibration"]);
}

// Each scheme's outputs are the same bytes for any thread count, and name
// the scheme in the JSON, every CSV row and the table's first line.
TEST_F(AnalysisCommand, ThreadCountChangesNoByteOfTheOutputs) {
  // The trailing space matters, as the scheme and the remaining options are appended directly.
  // Five replications from base 99 use seeds 99 to 103.
  const std::string common = "replicate " + kGolden + "hold_lags.dat --replications 5 --seed 99 ";
  for (const std::string draws : {"keyed", "sequential"}) {
    const std::string scheme = draws == "keyed" ? "" : "--draws sequential ";  // keyed is the default
    // Both passes of the loop write the same four file names. The status assertions end the test
    // on a failed run, before files left by the first pass could be compared as if they were new.
    ASSERT_EQ(Run(common + scheme + "--threads 1 --json one.json --csv one.csv").Status, 0);
    const Outcome two = Run(common + scheme + "--threads 2 --json two.json --csv two.csv");
    ASSERT_EQ(two.Status, 0) << two.Err;
    EXPECT_EQ(ReadWholeFile(Path("one.json")), ReadWholeFile(Path("two.json")));
    EXPECT_EQ(ReadWholeFile(Path("one.csv")), ReadWholeFile(Path("two.csv")));
    EXPECT_NE(two.Out.find("5 replications, base seed 99 (seeds 99 to 103), " + draws + " draws\n"), std::string::npos)
        << two.Out;
    EXPECT_EQ(Json::parse(ReadWholeFile(Path("two.json")))["draws"], draws);
    const std::string csv = ReadWholeFile(Path("two.csv"));
    std::vector<std::string> rows;
    // Splits at each CRLF: end is set in the condition before the body uses it, and the next row
    // starts 2 characters later. Text after the last CRLF would not become a row, so the file is
    // expected to end with one.
    for (size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
      rows.push_back(csv.substr(start, end - start));
    // With the header alone, the loop below would check no data row and still pass.
    ASSERT_GT(rows.size(), 1u);
    // The scheme is the last column: the header ends in ",draws" and the other rows in ",keyed" or
    // ",sequential".
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_TRUE(rows[k].ends_with(k == 0 ? ",draws" : "," + draws)) << rows[k];
  }
}

// Both sides run the same scenario on the same seeds, so each pair subtracts a value from itself.
// That is why the differences are expected to be exactly 0.0, with no tolerance.
TEST_F(AnalysisCommand, CompareWithItselfFindsNoDifferenceAndSaysSo) {
  const std::string scenario = kGolden + "frankfurters.dat";
  const Outcome r = Run("compare " + scenario + " " + scenario + " --replications 3 --seed 5 --json same.json");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json out = Json::parse(ReadWholeFile(Path("same.json")));
  EXPECT_EQ(out["seeds"], Json({5, 6, 7}));
  ASSERT_FALSE(out["differences"].empty());
  for (const Json& d : out["differences"]) {
    // A statistic with no pairs has no differences to summarise, so its fields are not held to
    // zero.
    if (d["pairs"] == 0) continue;
    EXPECT_EQ(d["mean_diff"], 0.0) << d["name"];
    EXPECT_EQ(d["q025"], 0.0) << d["name"];
    EXPECT_EQ(d["q975"], 0.0) << d["name"];
    // Equal values must not count as B being lower; counting ties would make this share 1 instead
    // of 0.
    EXPECT_EQ(d["share_b_lower"], 0.0) << d["name"];
  }
  EXPECT_NE(r.Out.find("The same in every replication: every statistic."), std::string::npos) << r.Out;
  EXPECT_EQ(out["draws"], "keyed");
  EXPECT_NE(r.Out.find("3 replications of A and of B on the same seeds, base seed 5 (seeds 5 to 7), keyed draws\n"),
            std::string::npos)
      << r.Out;
}

// One command line, the exit status it must give, and a piece of the message expected on standard
// error. EXAMPLE in Args stands for the path of the example scenario.
struct UsageCase {
  const char* Args;
  int Status;
  const char* Says;
};
// WithParamInterface adds just the parameter to a fixture that is already a gtest Test;
// TestWithParam would bring in a second Test base.
class AnalysisUsage : public AnalysisCommand, public ::testing::WithParamInterface<UsageCase> {};
TEST_P(AnalysisUsage, ExitsWithTheStatusAndSaysWhy) {
  std::string args = GetParam().Args;
  // The 7 is the length of the word EXAMPLE. Arguments without it, such as the missing.dat case,
  // go through unchanged.
  if (const size_t at = args.find("EXAMPLE"); at != std::string::npos) args.replace(at, 7, kExample);
  const Outcome r = Run(args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
}
// Status 2 marks a command line that is refused, and status 1 a file problem: a missing scenario,
// or two outputs naming one file. In the large seed cases, 9 replications from 4294967290 would
// end at seed 4294967298, past the 32-bit limit of 4294967295; the expected text differs by
// scheme, since the replay command must name keyed draws.
INSTANTIATE_TEST_SUITE_P(Cases, AnalysisUsage,
                         ::testing::Values(UsageCase{"replicate EXAMPLE", 2, "--replications is required"},
                                           UsageCase{"replicate EXAMPLE --replications 0", 2, "--replications"},
                                           UsageCase{"replicate EXAMPLE --replications 2 --seed -1", 2,
                                                     "--seed must be a whole number"},
                                           UsageCase{"compare EXAMPLE --replications 2", 2, "B.dat is required"},
                                           UsageCase{"replicate EXAMPLE --replications 2 --draws fast", 2,
                                                     "--draws must be sequential or keyed; it is \"fast\"."},
                                           UsageCase{"compare EXAMPLE EXAMPLE --replications 2 --draws Keyed", 2,
                                                     "--draws must be sequential or keyed; it is \"Keyed\"."},
                                           UsageCase{"replicate EXAMPLE --replications 2 --draws", 2, "--draws"},
                                           UsageCase{"replicate EXAMPLE --replications 9 --seed 4294967290", 2,
                                                     "replayable as --seed BASE+i --draws keyed."},
                                           UsageCase{"replicate EXAMPLE --replications 9 --seed 4294967290 --draws "
                                                     "sequential",
                                                     2, "replayable as --seed BASE+i. The largest"},
                                           UsageCase{"replicate missing.dat --replications 2", 1, "missing.dat"},
                                           UsageCase{"replicate EXAMPLE --replications 2 --json out.txt --csv out.txt",
                                                     1, "is the same file as"},
                                           UsageCase{"replicate EXAMPLE --until-halfwidth 0.5 --statistic 'Q42'", 2,
                                                     "--statistic \"Q42\" is not a statistic of a run; the "
                                                     "statistics are:\n  "},
                                           UsageCase{"replicate EXAMPLE --until-halfwidth 0", 2,
                                                     "--until-halfwidth must be a number above 0; it is \"0\"."},
                                           UsageCase{"replicate EXAMPLE --replications 2 --statistic 'Log SSR'", 2,
                                                     "--statistic and --max-replications go with --until-halfwidth."},
                                           UsageCase{"replicate EXAMPLE --until-halfwidth 1 --replications 9 "
                                                     "--max-replications 8",
                                                     2, "is more than --max-replications"},
                                           UsageCase{"replicate EXAMPLE --until-halfwidth 1 --seed 1 --shard 0/2 "
                                                     "--json part.json",
                                                     2, "--until-halfwidth cannot be used with --shard"}));

// The stopping rule on a small scenario: R doubles from 8 until the 95%
// half-width of the log SSR's mean is at most the target, and the set it
// stops at is, value for value, `replicate --replications R` on the same
// seed; at the most replications it says the target was not met.
TEST_F(AnalysisCommand, UntilHalfwidthStopsAtTheRAFixedRunWouldGiveTheSameValues) {
  const std::string scenario = kGolden + "analysis/base.dat";
  const Outcome fixed16 = Run("replicate " + scenario + " --replications 16 --seed 11 --json r16.json");
  ASSERT_EQ(fixed16.Status, 0) << fixed16.Err;
  const Json r16 = Json::parse(ReadWholeFile(Path("r16.json")));
  // Half-width of the mean over the first r replications of the 16. A prefix is enough because
  // replication i depends on its seed, 11 + i, so the first 8 values here are those of an
  // 8-replication run.
  auto halfwidth = [&](size_t r) {
    analysis::MaybeValues values;
    for (size_t i = 0; i < r; ++i) {
      // A null in the JSON becomes an empty optional, which keeps its place in the list without
      // passing as a number.
      const Json& v = r16["per_replication"]["Log SSR"][i];
      values.push_back(v.is_null() ? std::nullopt : std::optional<double>(v.get<double>()));
    }
    const analysis::Summary s = analysis::Summarize(values);
    // The interval takes the count of defined values, not r. The dereferences rely on the scenario
    // giving enough defined values for a mean, a standard deviation and an interval.
    const auto band = analysis::MeanInterval(*s.Mean, *s.Sd, s.Defined);
    return (band->High - band->Low) / 2;
  };
  // Set a billionth above the half-width at 16, so that rounding in the last digits cannot make
  // the command miss the target there and go on.
  const double target = halfwidth(16) * (1 + 1e-9);
  // If 8 replications already met the target, the rule would stop at once and the doubling to 16
  // would go untested.
  ASSERT_GT(halfwidth(8), target) << "the example needs 8 replications not to be enough";

  // The target travels as command-line text, so it is written in round-trip form; the exact
  // comparison with target_halfwidth below depends on that.
  const Outcome met =
      Run("replicate " + scenario + " --until-halfwidth " + FormatRoundTrip(target) + " --seed 11 --json until.json");
  ASSERT_EQ(met.Status, 0) << met.Err;
  Json until = Json::parse(ReadWholeFile(Path("until.json")));
  // A copy, not a reference, because the key is erased from the document further down.
  const Json rule = until["stopping_rule"];
  EXPECT_EQ(rule["statistic"], "Log SSR");
  EXPECT_EQ(rule["target_halfwidth"].get<double>(), target);
  EXPECT_EQ(rule["replications"], 16);
  EXPECT_EQ(rule["met"], true);
  EXPECT_NEAR(rule["halfwidth"].get<double>(), halfwidth(16), 1e-12);
  // With the stopping rule removed, the whole document must equal the fixed run's, seeds and
  // summary statistics included.
  until.erase("stopping_rule");
  EXPECT_EQ(until, r16) << "the stopped set is the fixed-R set";
  EXPECT_NE(met.Out.find("Stopping rule: 16 replications; the 95% half-width of the mean of \"Log SSR\" is "),
            std::string::npos)
      << met.Out;

  // A target of 1e-9 is out of reach here, and 12 lies between 8 and the next doubling, 16, so the
  // last step has to be cut to the maximum. Missing the target is still exit status 0; the JSON
  // and the printed line report it.
  const Outcome notMet =
      Run("replicate " + scenario + " --until-halfwidth 1e-9 --max-replications 12 --seed 11 --json until12.json");
  ASSERT_EQ(notMet.Status, 0) << notMet.Err;
  ASSERT_EQ(Run("replicate " + scenario + " --replications 12 --seed 11 --json r12.json").Status, 0);
  Json until12 = Json::parse(ReadWholeFile(Path("until12.json")));
  EXPECT_EQ(until12["stopping_rule"]["replications"], 12);
  EXPECT_EQ(until12["stopping_rule"]["met"], false);
  until12.erase("stopping_rule");
  EXPECT_EQ(until12, Json::parse(ReadWholeFile(Path("r12.json"))));
  EXPECT_NE(notMet.Out.find(": not met within 12 replications."), std::string::npos) << notMet.Out;
}

// The scenario is copied into the scratch folder first, so that a command that did overwrite its
// input would spoil the copy and not the golden file the result is compared with.
TEST_F(AnalysisCommand, AnOutputNamingTheScenarioIsRefusedAndTheScenarioKept) {
  const std::string scenario = Path("kept.dat");
  std::filesystem::copy_file(kGolden + "example.dat", scenario);
  const Outcome r = Run("replicate kept.dat --replications 2 --seed 1 --csv kept.dat");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(ReadWholeFile(scenario), ReadWholeFile(kGolden + "example.dat"));
}

}  // namespace
}  // namespace torv
