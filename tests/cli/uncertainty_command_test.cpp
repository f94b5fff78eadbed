// `torv-run uncertainty`, run as scripts run it: the samples' spreads,
// envelope and rank correlations, the posterior with --abc, the same bytes on
// any number of threads, a sample replayed as a run, and the command lines and
// files it refuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "analysis/statistic_table.h"
#include "inputs/fields.h"
#include "scenario/scenario_io.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using Json = nlohmann::ordered_json;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::WriteWholeFile;

// The same path is opened by this process in Replay and by the runner from the scratch folder, so
// it has to mean the same file from both. The messages expected below repeat it as it stands.
const std::string kScenario = kGolden + "example.dat";

// Two inputs, uniform and triangular; both move the log SSR of the example.
const char* const kTwoInputs =
    R"({"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -8, "high": 2},
                   {"control": "txtCEMean", "distribution": "triangular", "low": -0.5, "mode": 0.23, "high": 0.8}]})";

// The keys come in the order they stand in the text, because Json is ordered_json; the default
// json type would sort them. Comparing the result with a list therefore checks the order of the
// members as well as their names.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Lower to upper, where each is a number (a statistic no sample gave has none).
void ExpectOrdered(const Json& object, const std::vector<std::string>& keys, const std::string& what) {
  // Only neighbours are compared, and a pair with a null in it is passed over: for 0.1, null, 0.3
  // nothing is compared. Equal neighbours are accepted, as a statistic that does not vary gives
  // the same value at each quantile.
  for (size_t k = 1; k < keys.size(); ++k) {
    if (object[keys[k - 1]].is_number() && object[keys[k]].is_number()) {
      EXPECT_LE(object[keys[k - 1]].get<double>(), object[keys[k]].get<double>()) << what << ": " << keys[k];
    }
  }
}

// Puts the two-input file into the folder before each test, and gives the tests two ways to get at
// results: RunJson for the uncertainty command itself, and Replay for a single sample run again
// through the replicate command.
class UncertaintyCommand : public testing_support::RunnerInFolder {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base class's version, so it has to be called here, and first,
    // before the folder is used.
    RunnerInFolder::SetUp();
    WriteWholeFile(folder_.File("u.json"), kTwoInputs);
  }

  // The scenario saved with a sample's input values, replicated R times from
  // the sample's seed: its per_replication statistics.
  Json Replay(const Json& sample, int replications) {
    // Starts from the same scenario as the command under test and overwrites only the controls
    // that the sample lists, so the other fields keep the example's values.
    Fields fields;
    EXPECT_TRUE(LoadScenario(kScenario, fields).Ok());
    for (const auto& [control, value] : sample["inputs"].items()) {
      char text[40];
      // 17 significant digits are enough to read any double back as exactly the same value. With
      // fewer the replay would run on slightly different inputs, and the exact comparisons in the
      // tests would fail. Such a text takes at most 24 characters, which fits in 40.
      std::snprintf(text, sizeof text, "%.17g", value.get<double>());
      fields.SetText(control, text);
    }
    EXPECT_TRUE(SaveScenario(fields, Path("sample.dat")).Ok());
    // Keyed draws are asked for by name because the samples were run with them: the uncertainty
    // command reports "keyed" when no scheme is given.
    const Outcome r = Run("replicate sample.dat --replications " + std::to_string(replications) + " --seed " +
                          std::to_string(sample["seed"].get<uint32_t>()) + " --draws keyed --json -");
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_EQ(r.Status, 0) << r.Err;
    // After a failed run the output may not be JSON at all, so it is not parsed; the empty object
    // lets the test report the status instead of an exception.
    return r.Status == 0 ? Json::parse(r.Out)["per_replication"] : Json::object();
  }

  // Runs the command on u.json with the JSON on stdout. A failed run gives an empty object, so a
  // caller can stop at ASSERT_FALSE(out.empty()) before it looks up members that are not there.
  Json RunJson(const std::string& args) {
    const Outcome r = Run("uncertainty " + kScenario + " --inputs u.json " + args + " --json -");
    EXPECT_EQ(r.Status, 0) << r.Err;
    return r.Status == 0 ? Json::parse(r.Out) : Json::object();
  }
};

TEST_F(UncertaintyCommand, PriorRunGivesSpreadsEnvelopeAndCorrelationsOfEverySample) {
  // Must agree with --samples below; the counts, the pairs and the width of the strata are all
  // worked out from it.
  const int samples = 12;
  const Json out = RunJson("--samples 12 --replications 2 --seed 5");
  ASSERT_FALSE(out.empty());
  // The list also shows what a prior run leaves out: without --abc there is no "abc" and no
  // "posterior" member.
  EXPECT_EQ(Keys(out), (std::vector<std::string>{"base_seed", "draws", "seeds", "command", "scenario", "inputs_file",
                                                 "samples", "replications", "inputs", "describes", "refused_samples",
                                                 "statistics", "ecdf", "tornado", "per_sample"}));
  EXPECT_EQ(out["command"], "uncertainty");
  EXPECT_EQ(out["draws"], "keyed");
  // Two replications from base seed 5 use the seeds 5 and 6, and the samples share them.
  EXPECT_EQ(out["seeds"], Json({5, 6}));
  EXPECT_EQ(out["describes"], "prior");
  EXPECT_EQ(out["refused_samples"], 0);
  // The uniform input has no "mode" member at all, while the triangular one below has it between
  // low and high.
  EXPECT_EQ(Keys(out["inputs"][0]),
            (std::vector<std::string>{"control", "caption", "distribution", "low", "high", "describe"}));
  EXPECT_EQ(Keys(out["inputs"][1]),
            (std::vector<std::string>{"control", "caption", "distribution", "low", "mode", "high", "describe"}));
  EXPECT_EQ(out["inputs"][1]["mode"], 0.23);

  const std::vector<std::string>& names = analysis::StatisticNames();
  ASSERT_EQ(out["statistics"].size(), names.size());
  for (const Json& s : out["statistics"]) {
    // Each of the 12 samples counts once for a statistic, either as defined or as undefined, so
    // the two counts must add up to 12.
    EXPECT_EQ(s["defined"].get<int>() + s["undefined"].get<int>(), samples) << s["name"];
    ExpectOrdered(s, {"p025", "p25", "median", "p75", "p975"}, s["name"]);
  }
  const Json& logSSR = out["statistics"][analysis::IndexOfStatistic(analysis::kLogSSRStatistic)];
  EXPECT_EQ(logSSR["name"], "Log SSR");
  // The samples run on the same seeds, so a spread in the log SSR can only come from the inputs.
  // Were the drawn values not applied, the two quantiles would be equal.
  EXPECT_GT(logSSR["p975"].get<double>(), logSSR["p025"].get<double>()) << "the inputs move the log SSR";

  const Json& ecdf = out["ecdf"];
  EXPECT_EQ(Keys(ecdf), (std::vector<std::string>{"x", "p025", "p25", "median", "p75", "p975"}));
  // With a single point the loop would have no pair to compare, and the check that x rises would
  // pass without testing anything.
  ASSERT_GT(ecdf["x"].size(), 1u);
  for (size_t k = 0; k < ecdf["x"].size(); ++k) {
    if (k > 0) {
      EXPECT_LT(ecdf["x"][k - 1].get<double>(), ecdf["x"][k].get<double>());
    }
    // The file holds one array per quantile, while ExpectOrdered wants one object with a number
    // per quantile. This gathers the k-th entry of each array into such an object.
    Json at = Json::object();
    for (const char* key : {"p025", "p25", "median", "p75", "p975"}) at[key] = ecdf[key][k];
    ExpectOrdered(at, {"p025", "p25", "median", "p75", "p975"}, "ecdf at " + std::to_string(k));
    // An empirical distribution function is a share and so lies from 0 to 1. Since the five
    // quantiles are in order, it is enough to test the lowest and the highest.
    EXPECT_GE(at["p025"].get<double>(), 0.0);
    EXPECT_LE(at["p975"].get<double>(), 1.0);
  }

  // An empty list would pass the loop below without a single check.
  ASSERT_FALSE(out["tornado"].empty());
  for (const Json& t : out["tornado"]) {
    const double rho = t["spearman"].get<double>();
    EXPECT_GE(rho, -1.0);
    EXPECT_LE(rho, 1.0);
    // The interval must contain the estimate it belongs to. Equality is allowed, as a correlation
    // of 1 may have 1 as its upper end.
    EXPECT_LE(t["ci_low"].get<double>(), rho);
    EXPECT_GE(t["ci_high"].get<double>(), rho);
    // A correlation can use at most one pair per sample.
    EXPECT_LE(t["pairs"].get<int>(), samples);
    EXPECT_TRUE(t["input"] == "txtCEAddMean" || t["input"] == "txtCEMean") << t["input"];
  }

  // One sample in each twelfth of the uniform input's range: the Latin
  // hypercube as run, sample by sample.
  ASSERT_EQ(out["per_sample"].size(), static_cast<size_t>(samples));
  std::set<int> strata;
  for (int i = 0; i < samples; ++i) {
    const Json& sample = out["per_sample"][i];
    EXPECT_EQ(Keys(sample), (std::vector<std::string>{"sample", "seed", "inputs", "statistics"}));
    // Shared seeds keep the random draws alike between samples; the ABC test expects the opposite,
    // a seed of its own for each sample.
    EXPECT_EQ(sample["seed"], 5) << "every sample on the same seeds";
    EXPECT_EQ(sample["sample"], i);
    EXPECT_EQ(sample["statistics"].size(), names.size());
    const double added = sample["inputs"]["txtCEAddMean"].get<double>();
    // Maps the range -8 to 2, which is 10 wide, onto 12 equal parts: -7.5 gives 0.5 / 10 * 12 =
    // 0.6 and so part 0, and -3 gives 5 / 10 * 12 = 6 and so part 6.
    strata.insert(static_cast<int>(std::floor((added + 8) / 10 * samples)));
    const double mean = sample["inputs"]["txtCEMean"].get<double>();
    // The ends are the low and high of the triangular input in kTwoInputs and have to change with
    // them.
    EXPECT_TRUE(mean >= -0.5 && mean <= 0.8) << mean;
  }
  // The set drops duplicates, so 12 entries from 12 samples mean that no two fell into the same
  // part. Independent uniform draws would hardly ever manage that.
  EXPECT_EQ(strata.size(), static_cast<size_t>(samples));
}

TEST_F(UncertaintyCommand, SameSeedGivesTheSameBytesOnOneThreadOrTwo) {
  const std::string args = "uncertainty " + kScenario + " --inputs u.json --samples 10 --replications 2 --seed 17 ";
  // The two runs differ in the number of threads and in the names of their files. Equal bytes
  // therefore also mean that neither the thread count nor a file name gets into the output.
  const Outcome one = Run(args + "--threads 1 --json one.json --csv one.csv");
  const Outcome two = Run(args + "--threads 2 --json two.json --csv two.csv");
  ASSERT_EQ(one.Status, 0) << one.Err;
  ASSERT_EQ(two.Status, 0) << two.Err;
  EXPECT_EQ(Read("one.json"), Read("two.json"));
  EXPECT_EQ(Read("one.csv"), Read("two.csv"));
  EXPECT_EQ(one.Out, two.Out);

  const std::string csv = Read("one.csv");
  // The controls stand in the order of u.json, between the fixed columns that identify the sample
  // and those that ABC fills; the statistics follow. The rfind at position 0 tests only the start.
  EXPECT_EQ(csv.rfind("sample,generation,seed,txtCEAddMean,txtCEMean,distance,weight,kept,Retail 80th,", 0), 0u) << csv;
  const std::string heading = csv.substr(0, csv.find("\r\n"));
  // ",draws" is 6 characters long, so this compares the end of the heading line and pins draws as
  // the last column.
  EXPECT_EQ(heading.substr(heading.size() - 6), ",draws");
  // Ten samples and the heading give 11 line ends, which also requires the last row to be ended
  // like the others.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 11) << "a heading and a row per sample";
  // Without ABC a sample has no distance, weight or kept.
  EXPECT_EQ(csv.find("\r\n0,0,17,"), heading.size()) << csv.substr(0, 400);
  // The search starts after the heading, so only data rows count. Neighbouring empty fields show
  // up as commas in a row.
  EXPECT_NE(csv.find(",,,", heading.size()), std::string::npos);

  // The printed form: the chosen statistics, the full list left to the files.
  EXPECT_NE(one.Out.find("\nLog SSR "), std::string::npos) << one.Out;
  EXPECT_NE(one.Out.find("\nRetail 99.9th "), std::string::npos) << one.Out;
  EXPECT_NE(one.Out.find("\nQ99 (cfu/gm) "), std::string::npos) << one.Out;
  // This statistic is left out of the printed table on purpose, so finding it would mean the full
  // list had been printed.
  EXPECT_EQ(one.Out.find("PP Large 80th"), std::string::npos) << one.Out;
  EXPECT_NE(one.Out.find("Rank correlation (Spearman) of each input with the log SSR"), std::string::npos);
  // Two replications from base seed 17 take the seeds 17 and 18; the printed hint has to give the
  // same range.
  EXPECT_NE(one.Out.find("--seed N --draws keyed for each N from 17 to 18."), std::string::npos) << one.Out;
}

// The replay the printed form describes: the scenario with a sample's values
// run on the sample's seed gives that sample's statistics, digit for digit.
// Shards of the prior sample, gathered in any order, give the unsharded
// command's bytes; parts of other inputs are not joined.
TEST_F(UncertaintyCommand, ShardsGatherToTheWholeAnalysis) {
  // Seven samples do not divide evenly by three, so the shards cannot all be the same size and the
  // gathering has to cope with unequal parts.
  const std::string common = "uncertainty " + kScenario + " --inputs u.json --samples 7 --replications 2 --seed 8";
  // The second argument names the file that receives the printed text, which is read back below to
  // compare it with what gather prints.
  ASSERT_EQ(Run(common + " --json whole.json --csv whole.csv", "whole.txt").Status, 0);
  for (int k = 0; k < 3; ++k) {
    // Shards are numbered from 0, so the three parts are 0/3, 1/3 and 2/3.
    const Outcome r = Run(common + " --shard " + std::to_string(k) + "/3 --json p" + std::to_string(k) + ".json");
    ASSERT_EQ(r.Status, 0) << r.Err;
  }
  // The parts are named out of order, so gather must put the samples back in their places by what
  // the parts hold and not by their position on the command line.
  ASSERT_EQ(Run("gather p2.json p0.json p1.json --json g.json --csv g.csv", "g.txt").Status, 0);
  EXPECT_EQ(Read("g.json"), Read("whole.json"));
  EXPECT_EQ(Read("g.csv"), Read("whole.csv"));
  EXPECT_EQ(Read("g.txt"), Read("whole.txt"));

  WriteWholeFile(folder_.File("v.json"),
                 R"({"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -7, "high": 2}]})");
  // This part has the same samples, replications and seed and is the shard 2/3 that p0 and p1
  // still lack. The uncertain inputs are all that differs, so the refusal can only be due to them.
  ASSERT_EQ(Run("uncertainty " + kScenario +
                " --inputs v.json --samples 7 --replications 2 --seed 8 --shard 2/3 "
                "--json other.json")
                .Status,
            0);
  const Outcome mixed = Run("gather p0.json p1.json other.json --json m.json");
  EXPECT_EQ(mixed.Status, 1);
  EXPECT_NE(mixed.Err.find("other uncertain inputs"), std::string::npos) << mixed.Err;
  // The refusal must come before the output is opened, or a script could find a file that holds no
  // complete analysis.
  EXPECT_FALSE(Exists("m.json"));
}

// ABC as shards, generation by generation: each generation's parts gather
// into the state the next continues from, and the last generation's into the
// bytes one machine writes. A state also continues on one machine to the
// same bytes.
TEST_F(UncertaintyCommand, AbcGenerationsAsShardsGatherToTheWholeAnalysis) {
  // The whole run, each shard and the resumed run share this string, because a state can only be
  // continued by a command with the same settings.
  const std::string common =
      "uncertainty " + kScenario + " --inputs u.json --samples 9 --seed 6 --abc --generations 2 --keep 0.4";
  ASSERT_EQ(Run(common + " --json whole.json --csv whole.csv", "whole.txt").Status, 0);
  const int shards[] = {2, 3, 2};  // another split in each generation
  // --generations 2 means two generations after the prior one, which is generation 0. The loop
  // therefore runs three times and matches the three entries of shards.
  for (int g = 0; g <= 2; ++g) {
    // Generation 0 starts from the prior and has no state to read; generation 1 reads state0.json
    // and generation 2 reads state1.json.
    const std::string previous = g == 0 ? "" : " --previous state" + std::to_string(g - 1) + ".json";
    std::string parts;
    // Counting down hands the parts to gather in reverse, so the result cannot depend on their
    // being given in order.
    for (int k = shards[g] - 1; k >= 0; --k) {
      const std::string part = "p" + std::to_string(g) + "_" + std::to_string(k) + ".json";
      const Outcome r = Run(common + previous + " --shard " + std::to_string(k) + "/" + std::to_string(shards[g]) +
                            " --json " + part);
      ASSERT_EQ(r.Status, 0) << r.Err;
      EXPECT_NE(r.Out.find("samples of generation " + std::to_string(g)), std::string::npos) << r.Out;
      parts += " " + part;
    }
    // The parts of generations 0 and 1 gather into a state for the next generation; only those of
    // generation 2 gather into the final result, which has a CSV and the full printed text.
    if (g < 2) {
      const Outcome r = Run("gather" + parts + " --json state" + std::to_string(g) + ".json");
      ASSERT_EQ(r.Status, 0) << r.Err;
      EXPECT_NE(r.Out.find("Run generation " + std::to_string(g + 1) + " with --previous"), std::string::npos);
    } else {
      ASSERT_EQ(Run("gather" + parts + " --json g.json --csv g.csv", "g.txt").Status, 0);
    }
  }
  EXPECT_EQ(Read("g.json"), Read("whole.json"));
  EXPECT_EQ(Read("g.csv"), Read("whole.csv"));
  EXPECT_EQ(Read("g.txt"), Read("whole.txt"));

  // Without --shard the command runs all the generations still to do, here 1 and 2, in one go from
  // the state after generation 0.
  ASSERT_EQ(Run(common + " --previous state0.json --json resumed.json").Status, 0);
  EXPECT_EQ(Read("resumed.json"), Read("whole.json"));
}

// What --previous takes and what a generation's gather writes: each refusal
// names the fault and writes nothing.
TEST_F(UncertaintyCommand, AbcStatesAndGenerationPartsAreHeldToTheirAnalysis) {
  // The seed and the number of generations are left out, so that the cases below can change one of
  // them at a time; common adds the values the state was made with.
  const std::string inputs = "uncertainty " + kScenario + " --inputs u.json --samples 6 --abc --keep 0.5";
  const std::string common = inputs + " --seed 2 --generations 2";
  // a0 and a1 are the two halves of generation 0 and gather into state.json; b0 and b1, made next,
  // are the halves of generation 1 that continue from it.
  for (int k = 0; k < 2; ++k)
    ASSERT_EQ(Run(common + " --shard " + std::to_string(k) + "/2 --json a" + std::to_string(k) + ".json").Status, 0);
  ASSERT_EQ(Run("gather a0.json a1.json --json state.json").Status, 0);
  for (int k = 0; k < 2; ++k)
    ASSERT_EQ(Run(common + " --previous state.json --shard " + std::to_string(k) + "/2 --json b" + std::to_string(k) +
                  ".json")
                  .Status,
              0);
  // b1 as if it continued from another state: an earlier sample's recorded values changed.
  Json other = Json::parse(Read("b1.json"));
  // Only the record of an earlier generation is altered. b1other still has the right settings,
  // generation and shard, so gather can notice the difference only by comparing the histories the
  // parts carry.
  other["results"]["earlier"][0]["samples"][0]["inputs"][0] = 1.5;
  WriteWholeFile(folder_.File("b1other.json"), other.dump());

  // Args is a std::string because the command lines are put together at run time; a const char*
  // would point into a temporary that is gone by the time the loop runs.
  struct Case {
    std::string Args;
    int Status;
    std::string Says;
  };
  // The first six cases run the uncertainty command and the last four gather. Only --previous
  // without --abc expects 2, the status of a wrong command line; the rest are refused with 1. The
  // expected texts quote the seed, generations and keep given above, so they have to change
  // together.
  const Case cases[] = {
      {inputs + " --seed 2 --generations 2 --previous a1.json --json out.json", 1,
       "is shard 1/2 of generation 0; --previous takes the generation's parts gathered"},
      {inputs + " --seed 3 --generations 2 --previous state.json --json out.json", 1,
       "has base seed 2, but this command has base seed 3."},
      {inputs + " --seed 2 --generations 3 --previous state.json --json out.json", 1,
       "was run --abc --generations 2 --keep 0.5, but this command --abc --generations 3 --keep 0.5."},
      {common + " --previous state.json --json state.json", 1, "is the state given with --previous"},
      {common + " --previous none.json --json out.json", 1, "--previous was refused: Cannot open the part file"},
      {"uncertainty " + kScenario + " --inputs u.json --samples 6 --seed 2 --previous state.json --json out.json", 2,
       "--generations, --keep and --previous go with --abc."},
      {"gather b0.json b1.json", 1, "these parts hold ABC generation 1 of 2: give --json STATE"},
      {"gather b0.json b1.json --json out.json --csv out.csv", 1, "--csv comes with the last generation's gather."},
      {"gather b0.json a1.json --json out.json", 1, "\"a1.json\" holds samples of ABC generation 0, but"},
      {"gather b0.json b1other.json --json out.json", 1, "continues from other earlier generations than"},
  };
  // The cases share one folder and none may leave out.json or out.csv behind, so a file written by
  // one case would also show up in the cases after it.
  for (const Case& c : cases) {
    const Outcome r = Run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << c.Args << "\n" << r.Err;
    EXPECT_FALSE(Exists("out.json")) << c.Args;
    EXPECT_FALSE(Exists("out.csv")) << c.Args;
  }
}

TEST_F(UncertaintyCommand, ASampleReplaysAsARunOfItsValuesOnItsSeed) {
  // No --replications is given, so the sample is replayed with one replication, and its statistics
  // are compared with entry 0 of the replay.
  const Json out = RunJson("--samples 4 --seed 9");
  ASSERT_EQ(out["per_sample"].size(), 4u);
  const Json& sample = out["per_sample"][2];
  const Json replayed = Replay(sample, 1);
  // The JSON values are compared for equality with no tolerance. This holds only because Replay
  // writes the inputs with all their digits and uses the sample's own seed and keyed draws.
  for (const char* name : {"Log SSR", "Retail 99th", "Q99 (cfu/gm)"})
    EXPECT_EQ(replayed[name][0], sample["statistics"][name]) << name;
}

TEST_F(UncertaintyCommand, AbcKeepsTheShareAskedForAndReportsThePosterior) {
  // 20 samples at a share of 0.25 leave 5. Both numbers must agree with the arguments on the next
  // line.
  const int samples = 20, kept = 5;  // ceil(0.25 * 20)
  const Json out = RunJson("--samples 20 --seed 3 --abc --generations 1 --keep 0.25");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out["describes"], "posterior");
  const Json& abc = out["abc"];
  EXPECT_EQ(Keys(abc),
            (std::vector<std::string>{"generations", "keep", "kernel", "tolerance_schedule", "per_generation"}));
  EXPECT_EQ(abc["generations"], 1);
  EXPECT_EQ(abc["keep"], 0.25);
  // The prior generation counts as well, so --generations 1 gives two entries, 0 and 1.
  ASSERT_EQ(abc["per_generation"].size(), 2u);
  // A later generation may be as strict as the one before or stricter, but not looser.
  EXPECT_LE(abc["per_generation"][1]["tolerance"].get<double>(), abc["per_generation"][0]["tolerance"].get<double>());

  // Every generation's samples: the kept ones are those within its
  // tolerance, their weights summing to 1.
  ASSERT_EQ(out["per_sample"].size(), 2u * samples);
  for (int g = 0; g < 2; ++g) {
    const Json& generation = abc["per_generation"][g];
    EXPECT_EQ(generation["kept"], kept) << "generation " << g;
    const double tolerance = generation["tolerance"].get<double>();
    int keptHere = 0;
    double weights = 0;
    for (const Json& s : out["per_sample"]) {
      // The list holds both generations, so the other one's samples are skipped before anything is
      // counted or added up.
      if (s["generation"] != g) continue;
      EXPECT_EQ(Keys(s), (std::vector<std::string>{"sample", "generation", "seed", "distance", "weight", "kept",
                                                   "inputs", "statistics"}));
      const bool isKept = s["kept"].get<bool>();
      keptHere += isKept;
      weights += s["weight"].get<double>();
      if (isKept) {
        EXPECT_LE(s["distance"].get<double>(), tolerance);
      } else {
        // A rejected sample's weight is exactly 0, not merely small, so it adds nothing to the sum
        // checked below.
        EXPECT_EQ(s["weight"], 0.0);
      }
    }
    EXPECT_EQ(keptHere, kept) << "generation " << g;
    // The weights are rounded doubles, so their sum may miss 1 in the last digits; the count of
    // kept samples above is compared exactly.
    EXPECT_NEAR(weights, 1.0, 1e-12) << "generation " << g;
  }

  // Each sample on a seed of its own; a kept sample of the last generation
  // replays to its distance.
  std::set<uint32_t> seeds;
  for (const Json& s : out["per_sample"]) seeds.insert(s["seed"].get<uint32_t>());
  // 40 different seeds for 40 samples means that none is used twice, not even across the
  // generations. There is then no common list of seeds, so the top-level "seeds" is empty.
  EXPECT_EQ(seeds.size(), 2u * samples);
  EXPECT_TRUE(out["seeds"].empty());
  // Takes the first kept sample of generation 1. The ASSERT after it is needed because the
  // iterator is dereferenced straight away.
  const auto keptLast = std::find_if(out["per_sample"].begin(), out["per_sample"].end(),
                                     [](const Json& s) { return s["generation"] == 1 && s["kept"] == true; });
  ASSERT_NE(keptLast, out["per_sample"].end());
  // The distance is the log SSR of the sample's own run, so one replayed run has to give the same
  // number exactly.
  EXPECT_EQ(Replay(*keptLast, 1)["Log SSR"][0], (*keptLast)["distance"]);

  const Json& posterior = out["posterior"];
  EXPECT_EQ(Keys(posterior), (std::vector<std::string>{"inputs", "correlation", "kept", "effective_sample_size",
                                                       "tolerance", "predictive"}));
  EXPECT_EQ(posterior["kept"], kept);
  EXPECT_EQ(posterior["tolerance"], abc["per_generation"][1]["tolerance"]);
  // By the usual formula, 1 over the sum of the squared weights, five equal weights of 0.2 give 1
  // / (5 * 0.04) = 5, and one sample with all the weight gives 1. The result thus lies between 1
  // and the number kept, with 1e-9 allowed for rounding.
  const double ess = posterior["effective_sample_size"].get<double>();
  EXPECT_GE(ess, 1.0);
  EXPECT_LE(ess, kept + 1e-9);
  ASSERT_EQ(posterior["inputs"].size(), 2u);
  // The low and high of the two inputs in kTwoInputs, in the same order. Posterior values may not
  // leave the range of the prior.
  const double supports[2][2] = {{-8, 2}, {-0.5, 0.8}};
  for (int k = 0; k < 2; ++k) {
    const Json& in = posterior["inputs"][k];
    ExpectOrdered(in, {"p025", "median", "p975"}, in["control"]);
    EXPECT_GE(in["p025"].get<double>(), supports[k][0]);
    EXPECT_LE(in["p975"].get<double>(), supports[k][1]);
    const Json& edges = in["histogram"]["edges"];
    const Json& density = in["histogram"]["density"];
    // n bins have n + 1 edges. The loop below reads edges[b + 1], so a shorter list must stop the
    // test here.
    ASSERT_EQ(edges.size(), density.size() + 1);
    double area = 0;
    // Each bin's height times its width, added up. A density must give 1, whereas plain counts or
    // shares would fail unless the widths happened to make up for it.
    for (size_t b = 0; b < density.size(); ++b)
      area += density[b].get<double>() * (edges[b + 1].get<double>() - edges[b].get<double>());
    EXPECT_NEAR(area, 1.0, 1e-9) << in["control"];
    // An input's correlation with itself is 1, up to rounding.
    EXPECT_NEAR(posterior["correlation"][k][k].get<double>(), 1.0, 1e-12);
  }
  EXPECT_EQ(posterior["predictive"].size(), analysis::StatisticNames().size());
  // The retail percentiles stand beside the product's targets (the example's
  // deli meats: 80th .. 99.99th); other statistics have none.
  const std::vector<std::optional<double>> targets = analysis::RetailTargets(CalibrationProduct::DeliMeats);
  // Counts the rows that have a target and is also the index of the next target, so the rows must
  // come in the order of the targets, from the 80th percentile upwards.
  int withTarget = 0;
  for (const Json& row : posterior["predictive"]) {
    const std::string name = row["name"];
    // "Retail max" starts with the same word but has no target, so it belongs with the rows whose
    // target must be null.
    if (name.rfind("Retail ", 0) == 0 && name != "Retail max") {
      ASSERT_TRUE(row["target"].is_number()) << name;
      // at throws if there are more retail rows than targets, where plain indexing would read past
      // the end. The index moves on only after a row that has a target.
      EXPECT_EQ(row["target"].get<double>(), *targets.at(withTarget++)) << name;
    } else {
      EXPECT_TRUE(row["target"].is_null()) << name;
    }
  }
  // Without this the test would pass even if no row had been recognised as a retail percentile.
  EXPECT_EQ(withTarget, 8);
  // The statistics describe the posterior: no kept sample's log SSR is past the tolerance.
  const Json& logSSR = out["statistics"][analysis::IndexOfStatistic(analysis::kLogSSRStatistic)];
  EXPECT_LE(logSSR["p975"].get<double>(), posterior["tolerance"].get<double>());
  // Only the 5 kept samples of the last generation are counted, not all 20 of it and not the 40 of
  // both.
  EXPECT_EQ(logSSR["defined"], kept);
}

// Every sample's runs past the largest double: the outputs are written, the
// command fails, and stderr says which samples.
TEST_F(UncertaintyCommand, ResultsThatAreNotFiniteFailAfterTheOutputs) {
  // The range starts so high that whichever values are drawn, each sample overflows; hence "3 of
  // the 3 samples" below.
  WriteWholeFile(folder_.File("growth.json"),
                 R"({"inputs": [{"control": "txtGrowth", "distribution": "uniform", "low": 999, "high": 1000}]})");
  const Outcome r = Run("uncertainty " + kScenario + " --inputs growth.json --samples 3 --seed 1 --json out.json");
  EXPECT_EQ(r.Status, 1) << r.Err;
  // The status is 1, but unlike after a refusal the file is there, so the user can look at what
  // was computed.
  EXPECT_TRUE(Exists("out.json"));
  // The message gives the sample together with its seed, which is what a replay of that one sample
  // needs.
  EXPECT_NE(r.Err.find("sample 0, seed 1: "), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("3 of the 3 samples of " + kScenario + " gave results that are not finite"), std::string::npos)
      << r.Err;
}

// One command line that must be refused, with the status it must end with and a piece of the
// message.
struct RefusalCase {
  const char* Name;
  const char* Args;  // after "uncertainty SCENARIO"; INPUTS stands for --inputs u.json
  int Status;
  const char* Says;
};

// Takes SetUp from UncertaintyCommand, so u.json is in the folder in each case; INPUTS and
// CsvOntoTheInputs rely on it.
class UncertaintyRefusal : public UncertaintyCommand, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UncertaintyRefusal, ExitsWithItsStatusNamingTheFault) {
  // Both files are written for each case, although only PlanWithoutInputs and
  // InputsUnknownDistribution name them, which keeps the table free of any setup.
  WriteWholeFile(folder_.File("empty.json"), R"({"inputs": []})");
  WriteWholeFile(folder_.File("gamma.json"),
                 R"({"inputs": [{"control": "txtCEMean", "distribution": "gamma", "low": 1}]})");
  std::string args = std::string("uncertainty SCENARIO ") + GetParam().Args;
  // Replaces each SCENARIO, the one put in front and any in the case itself, as in "--json
  // SCENARIO". The path must not contain that word in capitals, or the loop would find it again
  // and not end.
  for (size_t at; (at = args.find("SCENARIO")) != std::string::npos;) args.replace(at, 8, kScenario);
  // The search is case-sensitive, so a case that writes its own --inputs in small letters is left
  // as it is. The 6 is the length of INPUTS.
  for (size_t at; (at = args.find("INPUTS")) != std::string::npos;) args.replace(at, 6, "--inputs u.json");
  const Outcome r = Run(args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  // Cases that name out.json show here that the refusal came before any output was opened.
  EXPECT_FALSE(Exists("out.json"));
}

// Faults that can be seen from the options alone end with 2; those that depend on the files end
// with 1. In SeedLeavesNoRoom three replications need the base seed and the two after it, and
// 4294967294 + 2 is past the 32-bit limit of 4294967295, so the largest base seed is 4294967293.
INSTANTIATE_TEST_SUITE_P(
    Cases, UncertaintyRefusal,
    ::testing::Values(
        RefusalCase{"NoInputs", "--samples 4", 2, "--inputs is required"},
        RefusalCase{"NoSamples", "INPUTS", 2, "--samples is required"},
        RefusalCase{"SamplesZero", "INPUTS --samples 0", 2, "--samples: must be a whole number from 1"},
        RefusalCase{"SamplesNotDigits", "INPUTS --samples 1e1", 2, "--samples: must be a whole number"},
        RefusalCase{"GenerationsNotDigits", "INPUTS --samples 4 --abc --generations 2.5", 2,
                    "--generations: must be a whole number from 0"},
        RefusalCase{"KeepZero", "INPUTS --samples 4 --abc --keep 0", 2,
                    "--keep: must be a number above 0 and at most 1; it is \"0\""},
        RefusalCase{"KeepAboveOne", "INPUTS --samples 4 --abc --keep 1.5", 2, "--keep: must be a number above 0"},
        RefusalCase{"KeepNotANumber", "INPUTS --samples 4 --abc --keep nan", 2, "--keep: must be a number above 0"},
        RefusalCase{"KeepWithoutAbc", "INPUTS --samples 4 --keep 0.5", 2,
                    "--generations, --keep and --previous go with --abc."},
        RefusalCase{"UnknownDraws", "INPUTS --samples 4 --draws random", 2,
                    "--draws must be sequential or keyed; it is \"random\"."},
        RefusalCase{"SeedLeavesNoRoom", "INPUTS --samples 4 --replications 3 --seed 4294967294", 2,
                    "The largest base seed here is 4294967293."},
        RefusalCase{"EmptyJsonName", "INPUTS --samples 4 --json ''", 2, "--json needs a file name"},
        RefusalCase{"PreviousWithoutAbc", "INPUTS --samples 4 --previous state.json", 2,
                    "--generations, --keep and --previous go with --abc."},
        RefusalCase{"InputsMissing", "--inputs none.json --samples 4 --json out.json", 1,
                    "Cannot open the file of uncertain inputs \"none.json\""},
        RefusalCase{"InputsUnknownDistribution", "--inputs gamma.json --samples 4 --json out.json", 1,
                    "has the distribution \"gamma\""},
        RefusalCase{"PlanWithoutInputs", "--inputs empty.json --samples 4 --json out.json", 1,
                    "the uncertainty analysis was refused:\n"},
        RefusalCase{"JsonOntoTheScenario", "INPUTS --samples 4 --json SCENARIO", 1, "is the scenario file"},
        RefusalCase{"CsvOntoTheInputs", "INPUTS --samples 4 --csv u.json", 1,
                    "is the uncertain inputs' file: writing it would replace the inputs."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
