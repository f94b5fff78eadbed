// The uncertainty report for outcomes made by hand (no runs): each
// distribution's members in the JSON, and the ABC samples' distance, weight
// and kept where a distance is not defined.
#include "report/uncertainty_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

#include "report/report_csv.h"

namespace torv::report {
namespace {

using Json = nlohmann::ordered_json;
using analysis::Distribution;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The keys of an object joined by commas.
std::string KeyList(const Json& object) {
  std::string list;
  for (const auto& item : object.items()) list += (list.empty() ? "" : ",") + item.key();
  return list;
}

TEST(UncertaintyJson, WritesEachDistributionWithItsOwnMembers) {
  struct Case {
    const char* Control;
    Distribution Kind;
    double Value, Low, Mode, High, Mean, Sd;
    const char* Members;  // between "distribution" and "describe"
  };
  const Case cases[] = {
      {"txtCEMean", Distribution::Fixed, 0.4, 0, 0, 0, 0, 0, "value"},
      {"txtCEMean", Distribution::Uniform, 0, -0.5, 0, 0.8, 0, 0, "low,high"},
      {"txtCEMean", Distribution::Triangular, 0, -0.5, 0.23, 0.8, 0, 0, "low,mode,high"},
      {"txtCEMean", Distribution::Pert, 0, -0.5, 0.23, 0.8, 0, 0, "low,mode,high"},
      {"txtCEAddMean", Distribution::Normal, 0, -kInf, 0, kInf, -3, 1, "mean,sd,low,high"},
      {"txtGrowth", Distribution::LogNormal, 0, 0, 0, 5, -1, 0.5, "meanlog,sdlog,low,high"},
  };
  for (const Case& c : cases) {
    UncertaintyOutcome o;
    o.Plan.Inputs = {{c.Control, c.Kind, c.Value, c.Low, c.Mode, c.High, c.Mean, c.Sd}};
    const Json input = Json::parse(UncertaintyJson(o))["inputs"][0];
    EXPECT_EQ(KeyList(input), std::string("control,caption,distribution,") + c.Members + ",describe");
    EXPECT_EQ(input["distribution"], std::string(analysis::DistributionName(c.Kind)));
    EXPECT_EQ(input["describe"], analysis::Describe(o.Plan.Inputs[0]));
    EXPECT_FALSE(input["caption"].get<std::string>().empty()) << c.Control;
    // An untruncated normal's ends are not numbers: null, as every value that is not finite.
    if (c.Kind == Distribution::Normal) {
      EXPECT_TRUE(input["low"].is_null());
      EXPECT_TRUE(input["high"].is_null());
      EXPECT_EQ(input["mean"], -3.0);
    }
  }
}

// Two generations of two samples, each sample on a seed of its own; the
// second sample of each has an undefined log SSR (an infinite distance) and
// is not kept.
UncertaintyOutcome TwoGenerations() {
  UncertaintyOutcome o;
  o.Scenario = "s.dat";
  o.InputsFile = "u.json";
  o.Plan.Inputs = {{"txtCEMean", Distribution::Uniform, 0, -0.5, 0, 0.8}};
  o.Plan.Samples = 2;
  o.Plan.BaseSeed = 100;
  o.AbcSettings = analysis::AbcPlan{1, 0.5};
  for (double tolerance : {2.0, 1.5}) {
    analysis::AbcGeneration g;
    g.Set.OwnSeeds = true;
    g.Set.Points = {{0.1}, {0.7}};
    g.Set.Runs.resize(2);
    g.Set.Runs[0].Inputs = {0.1};
    g.Set.Runs[1].Inputs = {0.7};
    g.Distance = {tolerance, kInf};
    g.Tolerance = tolerance;
    g.Weights = {1, 0};
    g.Kept = 1;
    g.EffectiveSampleSize = 1;
    o.Abc.Generations.push_back(g);
  }
  o.Abc.Result.Inputs = {{"txtCEMean", 0.1, 0.1, 0.1, {{0.05, 0.15}, {10}}}};
  o.Abc.Result.Correlation = {{1}};
  o.Abc.Result.Kept = 1;
  o.Abc.Result.EffectiveSampleSize = 1;
  o.Abc.Result.Tolerance = 1.5;
  return o;
}

TEST(UncertaintyJson, GivesEveryAbcSampleItsDistanceWeightAndKept) {
  const UncertaintyOutcome o = TwoGenerations();
  const Json json = Json::parse(UncertaintyJson(o));
  EXPECT_EQ(json["describes"], "posterior");
  ASSERT_EQ(json["per_sample"].size(), 4u);
  const Json& kept = json["per_sample"][2];
  const Json& dropped = json["per_sample"][3];
  EXPECT_EQ(kept["generation"], 1);
  EXPECT_EQ(kept["sample"], 0);
  EXPECT_EQ(kept["seed"], 102) << "generation 1 starts at run 1 * 2 samples";
  EXPECT_EQ(kept["distance"], 1.5);
  EXPECT_EQ(kept["weight"], 1.0);
  EXPECT_EQ(kept["kept"], true);
  EXPECT_EQ(kept["inputs"], Json({{"txtCEMean", 0.1}}));
  EXPECT_TRUE(dropped["distance"].is_null());
  EXPECT_EQ(dropped["kept"], false);
  EXPECT_EQ(dropped["weight"], 0.0);
  EXPECT_EQ(json["abc"]["per_generation"][1]["tolerance"], 1.5);
  EXPECT_EQ(json["posterior"]["inputs"][0]["histogram"], Json({{"edges", {0.05, 0.15}}, {"density", {10.0}}}));
  EXPECT_EQ(json["posterior"]["correlation"], Json({{1.0}}));

  // The CSV: the undefined distance left empty, kept as true or false.
  const std::string csv = ReportCsv(UncertaintyReport(o));
  EXPECT_NE(csv.find("\r\n0,1,102,0.1,1.5,1,true,"), std::string::npos) << csv.substr(0, 300);
  EXPECT_NE(csv.find("\r\n1,1,103,0.7,,0,false,"), std::string::npos) << csv.substr(0, 300);
}

}  // namespace
}  // namespace torv::report
