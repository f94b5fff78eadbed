// Shards of replications: each shard holds the replications i with
// i mod N = K, and the shards of a set, a comparison or a sensitivity study
// joined are the unsharded result, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/sensitivity.h"
#include "analysis/statistic_table.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

using testing_support::ScenarioInputs;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || SameBits(*a, *b));
}

// Every value of every statistic, and the seeds, warnings and curves.
void ExpectSameSet(const ReplicationSet& joined, const ReplicationSet& whole, const std::string& what) {
  EXPECT_EQ(joined.BaseSeed, whole.BaseSeed) << what;
  EXPECT_EQ(joined.Seeds, whole.Seeds) << what;
  EXPECT_EQ(joined.RunWarnings, whole.RunWarnings) << what;
  EXPECT_EQ(joined.RetailCurves, whole.RetailCurves) << what;
  ASSERT_EQ(joined.Values.size(), whole.Values.size()) << what;
  for (size_t s = 0; s < whole.Values.size(); ++s) {
    ASSERT_EQ(joined.Values[s].size(), whole.Values[s].size()) << what;
    for (size_t i = 0; i < whole.Values[s].size(); ++i)
      EXPECT_TRUE(SameBits(joined.Values[s][i], whole.Values[s][i])) << what << ": " << StatisticNames()[s] << " " << i;
  }
}

struct SplitCase {
  int Replications, Shards;
};

// Shard sizes when N divides R, when it does not, N = 1, N = R and N > R.
const SplitCase kSplits[] = {{8, 4}, {7, 4}, {5, 1}, {6, 6}, {3, 5}};

class ShardSplit : public ::testing::TestWithParam<SplitCase> {};

// Each replication lands in exactly one shard, the shards differ in size by
// at most one, and shard K's j-th replication is K + jN.
TEST_P(ShardSplit, EachReplicationInExactlyOneShard) {
  const auto [r, n] = GetParam();
  std::vector<int> seen(r, 0);
  for (int k = 0; k < n; ++k) {
    const Shard shard{k, n};
    const int size = shard.Size(r);
    EXPECT_EQ(size, r / n + (k < r % n ? 1 : 0)) << "shard " << k;
    for (int j = 0; j < size; ++j) {
      const int i = shard.Replication(j);
      ASSERT_GE(i, 0);
      ASSERT_LT(i, r);
      EXPECT_EQ(i % n, k);
      ++seen[i];
    }
  }
  EXPECT_EQ(seen, std::vector<int>(r, 1));
}

TEST_P(ShardSplit, JoinedShardsOfASetAreTheWholeSet) {
  const auto [r, n] = GetParam();
  const RunInputs inputs = ScenarioInputs("tests/cli/golden/frankfurters.dat", 1000);
  ReplicationPlan plan{r, 4294967293u, 2, 20, {}};  // seeds wrap past the largest
  const ReplicationSet whole = RunReplications(inputs, plan);
  ASSERT_TRUE(whole.Complete());
  std::vector<ReplicationSet> parts;
  for (int k = 0; k < n; ++k) {
    plan.Part = {k, n};
    parts.push_back(RunReplications(inputs, plan));
    ASSERT_TRUE(parts.back().Complete());
    EXPECT_EQ(parts.back().Seeds.size(), static_cast<size_t>(Shard{k, n}.Size(r))) << "shard " << k;
  }
  ExpectSameSet(JoinShards(parts), whole, "set");
}

TEST_P(ShardSplit, JoinedShardsOfAComparisonAreTheWholeComparison) {
  const auto [r, n] = GetParam();
  const RunInputs a = ScenarioInputs("tests/cli/golden/frankfurters.dat", 1000);
  const RunInputs b = ScenarioInputs("tests/cli/golden/systematic.dat", 1000);
  ReplicationPlan plan{r, 11, 2, 0, {}};
  const Comparison whole = CompareScenarios(a, b, plan);
  std::vector<ReplicationSet> partsA, partsB;
  for (int k = 0; k < n; ++k) {
    plan.Part = {k, n};
    std::vector<ReplicationSet> sets = RunReplicationSets({a, b}, plan);
    partsA.push_back(std::move(sets[0]));
    partsB.push_back(std::move(sets[1]));
  }
  const Comparison joined = CompareSets(JoinShards(partsA), JoinShards(partsB));
  ExpectSameSet(joined.A, whole.A, "A");
  ExpectSameSet(joined.B, whole.B, "B");
  ASSERT_EQ(joined.Differences.size(), whole.Differences.size());
  ASSERT_FALSE(whole.Differences.empty());
  for (size_t s = 0; s < whole.Differences.size(); ++s) {
    const Difference &j = joined.Differences[s], &w = whole.Differences[s];
    EXPECT_EQ(j.Pairs, w.Pairs) << w.Name;
    EXPECT_TRUE(SameBits(j.MeanDiff, w.MeanDiff)) << w.Name;
    EXPECT_TRUE(SameBits(j.ShareBLower, w.ShareBLower)) << w.Name;
    EXPECT_EQ(j.Judged, w.Judged) << w.Name;
    ASSERT_EQ(j.DiffInterval.has_value(), w.DiffInterval.has_value()) << w.Name;
    if (w.DiffInterval) {
      EXPECT_TRUE(SameBits(j.DiffInterval->Low, w.DiffInterval->Low)) << w.Name;
    }
  }
}

// One end the checks refuse (a wipe efficiency below 0), so the join carries
// a variant with no runs as well.
TEST_P(ShardSplit, JoinedShardsOfASensitivityStudyAreTheWholeStudy) {
  const auto [r, n] = GetParam();
  const RunInputs inputs = ScenarioInputs("tests/cli/golden/frankfurters.dat", 1000);
  SensitivityPlan plan;
  plan.Parameters = {{"txtGrowth", 0.0, 0.5}, {"txtWipeEff", -0.5, 0.9}};
  plan.Output = "Q99 (cfu/gm)";
  plan.Replications = r;
  plan.BaseSeed = 5;
  plan.Threads = 2;
  const SensitivityResult whole = RunSensitivity(inputs, plan);
  ASSERT_TRUE(whole.Problems.empty()) << ProblemsText(whole.Problems);
  std::vector<SensitivityRuns> parts;
  for (int k = 0; k < n; ++k) {
    plan.Part = {k, n};
    parts.push_back(RunSensitivityRuns(inputs, plan));
    ASSERT_TRUE(parts.back().Problems.empty());
  }
  plan.Part = {};
  const SensitivityResult joined = SensitivityOf(plan, JoinShards(parts));
  EXPECT_EQ(joined.Seeds, whole.Seeds);
  EXPECT_TRUE(SameBits(joined.Base, whole.Base));
  ASSERT_EQ(joined.Effects.size(), whole.Effects.size());
  for (size_t e = 0; e < whole.Effects.size(); ++e) {
    const Effect &j = joined.Effects[e], &w = whole.Effects[e];
    EXPECT_EQ(j.Param, w.Param);
    EXPECT_TRUE(SameBits(j.AtLow, w.AtLow)) << w.Param;
    EXPECT_TRUE(SameBits(j.AtHigh, w.AtHigh)) << w.Param;
    EXPECT_EQ(j.RefusedLow.size(), w.RefusedLow.size()) << w.Param;
    EXPECT_EQ(j.RefusedHigh.size(), w.RefusedHigh.size()) << w.Param;
  }
  EXPECT_EQ(whole.Effects.back().Param, "txtWipeEff");
  EXPECT_FALSE(whole.Effects.back().RefusedLow.empty());
}

INSTANTIATE_TEST_SUITE_P(Splits, ShardSplit, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                           return std::to_string(info.param.Replications) + "_in_" + std::to_string(info.param.Shards);
                         });

// A shard holds replication i's values at its own j-th place: the same
// numbers the unsharded set has at i.
TEST(Shard, HoldsTheReplicationsWhoseIndexLeavesItsRemainder) {
  const RunInputs inputs = ScenarioInputs("tests/cli/golden/frankfurters.dat", 1000);
  const ReplicationSet whole = RunReplications(inputs, {7, 100, 2, 0, {}});
  const ReplicationSet shard = RunReplications(inputs, {7, 100, 2, 0, {2, 3}});
  EXPECT_EQ(shard.Seeds, (std::vector<uint32_t>{102, 105}));
  EXPECT_EQ(shard.Part, (Shard{2, 3}));
  for (size_t s = 0; s < whole.Values.size(); ++s) {
    EXPECT_TRUE(SameBits(shard.Values[s][0], whole.Values[s][2])) << StatisticNames()[s];
    EXPECT_TRUE(SameBits(shard.Values[s][1], whole.Values[s][5])) << StatisticNames()[s];
  }
}

}  // namespace
}  // namespace torv::analysis
