// Second-order Monte Carlo: samples of uncertain inputs, their summaries, and
// the ABC posterior from the targets.
#include "analysis/uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

// Tests the Monte Carlo over uncertain inputs, from drawn points to summaries and the ABC
// posterior. The RunSamples tests simulate: points go in, and the resulting SampleSet is compared
// with direct RunReplications calls or with the same samples on other threads and shards. Later
// tests build SampleSets by hand through WithLogSSR, so that quantiles, weights and differences
// have known answers without simulating. RunAbcWith takes its sampler as a function, which lets a
// simple normal model replace the simulation. Both kinds of test find the log SSR through the
// shared index kLogSSR.
RunInputs Example(int lots = 1500) { return testing_support::ScenarioInputs("data/Base_listeria.dat", lots); }

UncertainInput Uniform(const std::string& control, double low, double high) {
  UncertainInput in;
  in.Control = control;
  in.Kind = Distribution::Uniform;
  in.Low = low;
  in.High = high;
  return in;
}

// One position serves the statistics of a sample, those of a summary, the values of a
// ReplicationSet and the differences between two sets, so all four must keep the same order.
const size_t kLogSSR = IndexOfStatistic(kLogSSRStatistic);

// A sample whose only figure is the log SSR.
SampleRuns WithLogSSR(std::vector<double> inputs, std::optional<double> logSSR) {
  SampleRuns runs;
  runs.Inputs = std::move(inputs);
  // The list is read by position, so it needs an entry for each statistic even though only one is
  // filled.
  runs.Statistics.assign(StatisticNames().size(), std::nullopt);
  runs.Statistics[kLogSSR] = logSSR;
  if (!logSSR) runs.UndefinedLogSSR = 1;
  return runs;
}

TEST(RunSamples, EachSampleIsTheMeanOfItsReplicationsAtItsInputsOnSharedSeeds) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -6, -2), Uniform("txtGrowth", 0, 0.3)};
  plan.Samples = 4;
  plan.Replications = 2;
  plan.BaseSeed = 11;
  plan.CurvePoints = 50;
  const RunInputs base = Example();
  ASSERT_TRUE(CheckUncertaintyPlan(base, plan).empty());
  const std::vector<std::vector<double>> points = PriorPoints(plan);
  const SampleSet set = RunSamples(base, plan, points);
  ASSERT_TRUE(set.Complete()) << ProblemsText(set.Problems);
  ASSERT_EQ(set.Runs.size(), 4u);
  for (size_t i = 0; i < set.Runs.size(); ++i) {
    RunInputs at = base;
    // Coordinate d of a point belongs to input d of the plan. Points hold field values, not
    // probabilities, so they can be set directly.
    for (size_t d = 0; d < plan.Inputs.size(); ++d) at = WithValue(at, plan.Inputs[d].Control, points[i][d]);
    EXPECT_EQ(set.Runs[i].Inputs, points[i]);
    // Each sample starts from the plan's seed, 11, and not from one of its own, so differences
    // between samples come from their inputs alone.
    const ReplicationSet direct = RunReplications(at, {2, 11, 1});
    const MaybeValues& logSSRs = direct.Values[kLogSSR];
    ASSERT_TRUE(logSSRs[0] && logSSRs[1]);
    EXPECT_EQ(*set.Runs[i].Statistics[kLogSSR], (*logSSRs[0] + *logSSRs[1]) / 2) << "sample " << i;
    EXPECT_EQ(set.Runs[i].RetailCurve.size(), 50u);
  }
}

TEST(RunSamples, WithSeedsOfTheirOwnEachSampleRunsOnItsOwnSeeds) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -6, -2)};
  plan.Samples = 3;
  plan.Replications = 2;
  plan.BaseSeed = 4294967290u;  // the seeds wrap past the largest
  const UncertaintyPlan second = GenerationPlan(plan, 1);
  // Sample 2 of generation 1 comes after the prior's 3 samples. The base seed is 2^32 - 6, and
  // adding 11 leaves 5 in 32 bits.
  EXPECT_EQ(SampleSeed(second, 2, 1), 5u) << "run (3 + 2) * 2 + 1 = 11 of the base, wrapped";
  const RunInputs base = Example(600);
  // The first two points are equal, so samples 0 and 1 can differ only through their seeds.
  const std::vector<std::vector<double>> points = {{-4}, {-4}, {-3}};
  const SampleSet set = RunSamples(base, second, points);
  ASSERT_TRUE(set.Complete());
  EXPECT_NE(set.Runs[0].Statistics, set.Runs[1].Statistics) << "the same inputs on other seeds";
  // Sample 2 starts at run 10, which is seed 4, and its second run takes the next seed, so one
  // call from that first seed covers both.
  const ReplicationSet direct = RunReplications(WithValue(base, "txtCEAddMean", -3), {2, SampleSeed(second, 2, 0), 1});
  ASSERT_TRUE(direct.Values[kLogSSR][0] && direct.Values[kLogSSR][1]);
  EXPECT_EQ(*set.Runs[2].Statistics[kLogSSR], (*direct.Values[kLogSSR][0] + *direct.Values[kLogSSR][1]) / 2);
}

TEST(RunSamples, ThreadsAndShardsGiveTheSameSamples) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -6, -2)};
  plan.Samples = 5;
  plan.BaseSeed = 3;
  plan.CurvePoints = 20;
  plan.Threads = 1;
  const RunInputs base = Example(800);
  // Drawn once and passed to each call, so sample i has the same inputs whatever the threads or
  // shards.
  const std::vector<std::vector<double>> points = PriorPoints(plan);
  const SampleSet one = RunSamples(base, plan, points);
  plan.Threads = 3;
  const SampleSet three = RunSamples(base, plan, points);
  std::vector<SampleSet> parts;
  for (int k = 0; k < 2; ++k) {
    // Each shard gets the full list of points and runs its own part of it. Threads is still 3
    // here, so sharding and threading are tested together.
    plan.Part = {k, 2};
    parts.push_back(RunSamples(base, plan, points));
  }
  const SampleSet joined = JoinShards(parts);
  for (const SampleSet* other : {&three, &joined}) {
    ASSERT_EQ(other->Runs.size(), one.Runs.size());
    for (size_t i = 0; i < one.Runs.size(); ++i) {
      EXPECT_EQ(other->Runs[i].Statistics, one.Runs[i].Statistics) << i;
      EXPECT_EQ(other->Runs[i].RetailCurve, one.Runs[i].RetailCurve) << i;
    }
  }
}

TEST(RunSamples, ASampleTheChecksRefuseHasNoRunsAndTheOthersRun) {
  UncertaintyPlan plan;
  UncertainInput wipe;  // a share; the file's checks would refuse this distribution, the run's checks refuse 1.5
  wipe.Control = "txtWipeEff";
  wipe.Kind = Distribution::Fixed;
  wipe.Value = 1.5;
  plan.Inputs = {wipe};
  plan.Samples = 2;
  // The points are passed in directly, so the plan's fixed 1.5 does not decide what runs: sample 0
  // is at 1.5, beyond the share's upper limit of 1, and sample 1 at 0.5.
  const SampleSet set = RunSamples(Example(500), plan, {{1.5}, {0.5}});
  // A refused sample does not make the set incomplete.
  ASSERT_TRUE(set.Complete());
  ASSERT_FALSE(set.Runs[0].Refused.empty());
  EXPECT_EQ(set.Runs[0].Refused[0].Control, "txtWipeEff");
  EXPECT_TRUE(set.Runs[1].Refused.empty());
  const UncertaintySummary summary = Summarise(plan, set);
  EXPECT_EQ(summary.Refused, 1);
  // The refused sample counts neither as defined nor as undefined; only the other one enters,
  // whichever way its log SSR came out.
  EXPECT_EQ(summary.Statistics[kLogSSR].Defined + summary.Statistics[kLogSSR].Undefined, 1);
}

TEST(CheckUncertaintyPlan, RefusesWhatCannotRun) {
  struct Case {
    const char* what;
    UncertaintyPlan plan;
    std::string expected;
  };
  // Each case is a copy of this plan with one change made through cases.back(). The plan itself is
  // shown to pass below, so a refusal can come only from that change.
  UncertaintyPlan ok;
  ok.Inputs = {Uniform("txtCEAddMean", -6, -2)};
  ok.Samples = 3;
  std::vector<Case> cases;
  cases.push_back({"no inputs", ok, "at least one uncertain input"});
  cases.back().plan.Inputs.clear();
  cases.push_back({"text control", ok, "not a number field"});
  cases.back().plan.Inputs[0].Control = "txtRunName";
  cases.push_back({"named twice", ok, "named twice"});
  cases.back().plan.Inputs.push_back(ok.Inputs[0]);
  cases.push_back({"no samples", ok, "samples must be 1 or more"});
  cases.back().plan.Samples = 0;
  cases.push_back({"bounds reversed", ok, "txtCEAddMean"});
  std::swap(cases.back().plan.Inputs[0].Low, cases.back().plan.Inputs[0].High);
  const RunInputs base = Example(500);
  EXPECT_TRUE(CheckUncertaintyPlan(base, ok).empty());
  for (const Case& c : cases) {
    const std::string text = ProblemsText(CheckUncertaintyPlan(base, c.plan));
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ": " << text;
  }
}

TEST(Summarise, QuantilesAndEnvelopesFollowTheWeights) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", 0, 10)};
  SampleSet set;
  for (int i = 1; i <= 5; ++i) {
    set.Points.push_back({static_cast<double>(i)});
    set.Runs.push_back(WithLogSSR({static_cast<double>(i)}, 10.0 * i));
    set.Runs.back().RetailCurve = {0.0, 1.0 * i, 10.0 * i};  // a third of each sample's lots at 0
  }
  const UncertaintySummary equal = Summarise(plan, set);
  // Each value has a share of 0.2, and a quantile is a value that occurs, not an interpolation. So
  // 10 already reaches 0.025, 30 is the first to reach 0.5, and 40 stops at 0.8, which leaves 50
  // for 0.975.
  const Spread& s = equal.Statistics[kLogSSR];
  EXPECT_EQ(s.Defined, 5);
  EXPECT_EQ(*s.Median, 30);
  EXPECT_EQ(*s.P025, 10);
  EXPECT_EQ(*s.P975, 50);
  ASSERT_FALSE(equal.Ecdf.X.empty());
  for (size_t k = 0; k < equal.Ecdf.X.size(); ++k) {
    EXPECT_LE(equal.Ecdf.P025[k], equal.Ecdf.Median[k]);
    EXPECT_LE(equal.Ecdf.Median[k], equal.Ecdf.P975[k]);
    EXPECT_GE(equal.Ecdf.P025[k], 1.0 / 3);  // the zeros lie below every x
    if (k > 0) {
      EXPECT_GE(equal.Ecdf.Median[k], equal.Ecdf.Median[k - 1]);
    }
  }
  EXPECT_EQ(equal.Ecdf.Median.back(), 1.0);
  ASSERT_FALSE(equal.Tornado.empty());
  EXPECT_EQ(equal.Tornado[0].Output, "Log SSR") << "outputs in the order of the statistics";
  EXPECT_DOUBLE_EQ(equal.Tornado[0].Correlation.Rho, 1.0);

  // The weights sum to 4, so 40 has a share of 0.25: enough for 0.025 but not for 0.5, which makes
  // the median 50. Samples of weight 0 also leave the count, so 2 remain.
  const UncertaintySummary weighted = Summarise(plan, set, {0, 0, 0, 1, 3});
  EXPECT_EQ(*weighted.Statistics[kLogSSR].Median, 50);
  EXPECT_EQ(*weighted.Statistics[kLogSSR].P025, 40);
  EXPECT_EQ(weighted.Statistics[kLogSSR].Defined, 2);
}

// Values are sorted together with their weights, and no weights means equal ones. With weights 5,
// 1, 1 on 3, 1, 2 the shares run 1/7 at 1, 2/7 at 2 and 1 at 3, so the median is 3. Weights that
// sum to 0 give no value.
TEST(WeightedQuantile, IsTheSmallestValueWhoseShareReachesQ) {
  EXPECT_EQ(*WeightedQuantile({3, 1, 2}, {}, 0.5), 2);
  EXPECT_EQ(*WeightedQuantile({3, 1, 2}, {1, 1, 2}, 0.5), 2);
  EXPECT_EQ(*WeightedQuantile({3, 1, 2}, {5, 1, 1}, 0.5), 3);
  EXPECT_FALSE(WeightedQuantile({1, 2}, {0, 0}, 0.5));
}

// A problem whose posterior is known: a statistic s ~ N(theta, 0.5^2) was
// observed at 1.3, theta's prior uniform on -10..10, so theta's posterior is
// N(1.3, 0.5^2) (truncation negligible). The distance is (s - 1.3)^2.
SampleSet NormalMeanSamples(const std::vector<std::vector<double>>& points, int generation) {
  SampleSet set;
  set.Points = points;
  for (size_t i = 0; i < points.size(); ++i) {
    // A deterministic normal per (generation, sample) by Box and Muller from a
    // simple hash: the test's own noise, independent of the ABC's draws.
    auto uniform = [&](uint64_t salt) {
      uint64_t x = (static_cast<uint64_t>(generation) << 40) ^ (i * 0x9E3779B97F4A7C15ULL) ^ salt;
      x ^= x >> 33;
      x *= 0xff51afd7ed558ccdULL;
      x ^= x >> 33;
      x *= 0xc4ceb9fe1a85ec53ULL;
      x ^= x >> 33;
      // The top 53 bits fit a double exactly, and the divisor is 2^53. The added half keeps the
      // result above 0, where the log in Box and Muller would be infinite.
      return (static_cast<double>(x >> 11) + 0.5) / 9007199254740992.0;
    };
    const double z = std::sqrt(-2 * std::log(uniform(1))) * std::cos(2 * M_PI * uniform(2));
    const double s = points[i][0] + 0.5 * z;
    set.Runs.push_back(WithLogSSR(points[i], (s - 1.3) * (s - 1.3)));
  }
  return set;
}

TEST(RunAbcWith, FindsAKnownNormalPosterior) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -10, 10)};
  plan.Samples = 2000;
  plan.BaseSeed = 7;
  AbcPlan abc;
  abc.Generations = 3;
  abc.Keep = 0.2;
  // Kept outside the sampler so that each call gets new noise. It matches the generation only if
  // the sampler is called once for each, in order.
  int generation = 0;
  const AbcResult r = RunAbcWith(plan, abc, [&](const UncertaintyPlan&, const auto& points, const JobControl&) {
    return NormalMeanSamples(points, generation++);
  });
  ASSERT_TRUE(r.Problems.empty()) << ProblemsText(r.Problems);
  // One round from the prior and the 3 that abc.Generations asks for.
  ASSERT_EQ(r.Generations.size(), 4u);
  for (size_t g = 1; g < r.Generations.size(); ++g)
    EXPECT_LE(r.Generations[g].Tolerance, r.Generations[g - 1].Tolerance) << "the tolerance never rises";
  EXPECT_LT(r.Generations.back().Tolerance, r.Generations.front().Tolerance / 4) << "the samples gather";
  const PosteriorInput& theta = r.Result.Inputs[0];
  // N(1.3, 0.25): median 1.3, 95% interval 0.32 to 2.28. ABC's tolerance
  // widens it a little; the sampling error of ~200 weighted samples is ~0.05.
  EXPECT_NEAR(*theta.Median, 1.3, 0.15);
  EXPECT_NEAR(*theta.P025, 1.3 - 1.96 * 0.5, 0.25);
  EXPECT_NEAR(*theta.P975, 1.3 + 1.96 * 0.5, 0.25);
  EXPECT_GT(r.Result.EffectiveSampleSize, 100);
  double mass = 0;
  for (size_t b = 0; b < theta.Shape.Density.size(); ++b)
    mass += theta.Shape.Density[b] * (theta.Shape.Edges[b + 1] - theta.Shape.Edges[b]);
  EXPECT_NEAR(mass, 1.0, 1e-9);
}

TEST(RunAbcWith, RejectionAloneKeepsTheClosestShare) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -10, 10)};
  plan.Samples = 100;
  AbcPlan abc;
  // Only the round from the prior runs, and it keeps 0.1 * 100 = 10 samples.
  abc.Generations = 0;
  abc.Keep = 0.1;
  const AbcResult r = RunAbcWith(plan, abc, [](const UncertaintyPlan&, const auto& points, const JobControl&) {
    SampleSet set;
    set.Points = points;
    for (size_t i = 0; i < points.size(); ++i)
      set.Runs.push_back(WithLogSSR(points[i], i == 0 ? std::nullopt : std::optional<double>(std::fabs(points[i][0]))));
    return set;
  });
  ASSERT_TRUE(r.Problems.empty());
  const AbcGeneration& g = r.Generations[0];
  EXPECT_EQ(g.Kept, 10);
  EXPECT_TRUE(std::isinf(g.Distance[0])) << "an undefined log SSR is never kept";
  // A weight is positive exactly when the distance is within the tolerance, the bound itself
  // included.
  for (size_t i = 0; i < g.Distance.size(); ++i) EXPECT_EQ(g.Weights[i] > 0, g.Distance[i] <= g.Tolerance) << i;
  // Ten equal weights give (sum w)^2 / (sum w^2) = 10; unequal ones would give less.
  EXPECT_NEAR(g.EffectiveSampleSize, 10, 1e-9);
}

TEST(ProposePoints, StayWithinThePriorAndRepeatFromTheSeed) {
  UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -1, 1), Uniform("txtGrowth", 0, 0.1)};
  plan.Samples = 300;
  AbcGeneration previous;
  // These points lie near the prior's ends at 0.95 and -0.95, and on txtGrowth's lower bound at 0.
  // A random move from them can easily leave the prior, which is the case the bounds below test.
  previous.Set.Points = {{0.95, 0.05}, {-0.95, 0.09}, {0.0, 0.0}};
  previous.Weights = {0.5, 0.25, 0.25};
  const auto points = ProposePoints(plan, previous, 1);
  EXPECT_EQ(points, ProposePoints(plan, previous, 1));
  EXPECT_NE(points, ProposePoints(plan, previous, 2));
  for (const auto& p : points) {
    EXPECT_TRUE(p[0] >= -1 && p[0] <= 1) << p[0];
    EXPECT_TRUE(p[1] >= 0 && p[1] <= 0.1) << p[1];
  }
}

TEST(CompareUnderUncertainty, GivesTheSpreadOfBMinusAAndTheShareBLower) {
  SampleSet a, b;
  for (int i = 0; i < 4; ++i) {
    a.Runs.push_back(WithLogSSR({0}, 10.0));
    b.Runs.push_back(WithLogSSR({0}, i == 3 ? std::nullopt : std::optional<double>(9.0 + i)));
  }
  // Sample i of one set is paired with sample i of the other. The differences are 9 - 10, 10 - 10
  // and 11 - 10, and the fourth pair drops out as b is undefined there. The tie at 0 does not
  // count as lower, so the share is 1 of 3.
  const std::vector<UncertainDifference> diffs = CompareUnderUncertainty(a, b);
  const UncertainDifference& d = diffs[kLogSSR];
  EXPECT_EQ(d.Pairs, 3);
  EXPECT_EQ(*d.Median, 0);
  EXPECT_EQ(*d.P025, -1);
  EXPECT_EQ(*d.P975, 1);
  EXPECT_DOUBLE_EQ(*d.ShareBLower, 1.0 / 3);
}

}  // namespace
}  // namespace torv::analysis
