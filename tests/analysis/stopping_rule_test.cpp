// Replications added in batches until the 95% half-width of a statistic's
// mean is small enough, against a runner whose values are known.
#include "analysis/stopping_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"

namespace torv::analysis {
namespace {

size_t LogSSRIndex() {
  const auto& names = StatisticNames();
  return std::find(names.begin(), names.end(), "Log SSR") - names.begin();
}

// A runner whose "Log SSR" on seed s is value(s), recording the batches.
struct FakeRunner {
  std::function<std::optional<double>(uint32_t seed)> Value;
  std::vector<std::pair<uint32_t, int>> Batches;  // base seed and size of each

  ReplicationSet operator()(const ReplicationPlan& batch) {
    Batches.push_back({batch.BaseSeed, batch.Replications});
    ReplicationSet set;
    set.BaseSeed = batch.BaseSeed;
    set.Values.assign(StatisticNames().size(), {});
    for (int i = 0; i < batch.Replications; ++i) {
      const uint32_t seed = batch.BaseSeed + static_cast<uint32_t>(i);
      set.Seeds.push_back(seed);
      set.Values[LogSSRIndex()].push_back(Value(seed));
      set.RetailCurves.emplace_back();
      set.RunWarnings.emplace_back();
    }
    return set;
  }
};

struct LoopCase {
  const char* Name;
  std::function<std::optional<double>(uint32_t seed)> Value;
  int Start;
  double Target;
  int Max;
  int Replications;  // R at the stop
  bool Met;
  std::vector<int> BatchSizes;
};

// Seeds from 100: alternating 0 and 2 have sd about 1, so the half-width is
// about 2 / sqrt(R) (t(7) 2.36 at R = 8, 2.04 at R = 32).
std::optional<double> Alternating(uint32_t seed) { return seed % 2 ? 2.0 : 0.0; }

class StoppingLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(StoppingLoop, StopsWhenTheHalfwidthIsMetOrAtTheMost) {
  const LoopCase& c = GetParam();
  FakeRunner runner{c.Value, {}};
  ReplicationPlan plan;
  plan.Replications = c.Start;
  plan.BaseSeed = 100;
  const StoppingOutcome out =
      RunUntilHalfwidth(plan, {"Log SSR", c.Target, c.Max}, [&](const ReplicationPlan& b) { return runner(b); });
  ASSERT_EQ(static_cast<int>(out.Set.Seeds.size()), c.Replications);
  EXPECT_EQ(out.Met, c.Met);
  std::vector<int> sizes;
  uint32_t next = 100;
  for (const auto& [base, size] : runner.Batches) {
    EXPECT_EQ(base, next) << "each batch follows the seeds before it";
    next += static_cast<uint32_t>(size);
    sizes.push_back(size);
  }
  EXPECT_EQ(sizes, c.BatchSizes);
  // The set is the one a plain run of R replications gives: seed base + i
  // and its value at i.
  const MaybeValues& values = out.Set.Values[LogSSRIndex()];
  ASSERT_EQ(values.size(), out.Set.Seeds.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(out.Set.Seeds[i], 100 + i);
    EXPECT_EQ(values[i], c.Value(100 + static_cast<uint32_t>(i)));
  }
  // The half-width reported is that of the defined values, worked out here
  // from the t interval directly.
  std::vector<double> defined;
  for (const auto& v : values)
    if (v) defined.push_back(*v);
  if (defined.size() < 2) {
    EXPECT_FALSE(out.Halfwidth);
    return;
  }
  double mean = 0, ss = 0;
  for (double v : defined) mean += v / defined.size();
  for (double v : defined) ss += (v - mean) * (v - mean);
  const double n = static_cast<double>(defined.size());
  ASSERT_TRUE(out.Halfwidth);
  EXPECT_NEAR(*out.Halfwidth, StudentT975(static_cast<int>(n) - 1) * std::sqrt(ss / (n - 1) / n), 1e-12);
  EXPECT_EQ(out.Met, *out.Halfwidth <= c.Target);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppingLoop,
                         ::testing::Values(
                             // 8: 2.36 * 1.07 / 2.83 = 0.89 > 0.5; 16: 0.55; 32: 0.37 <= 0.5.
                             LoopCase{"MetAfterDoubling", Alternating, 8, 0.5, 1024, 32, true, {8, 8, 16}},
                             LoopCase{"MetAtOnce", Alternating, 8, 1.0, 1024, 8, true, {8}},
                             // Never below 0.05 within 40: 8, 16, 32, then the 8 left to 40.
                             LoopCase{"NotMetWithinTheMost", Alternating, 8, 0.05, 40, 40, false, {8, 8, 16, 8}},
                             // A value on every 16th seed only (1, 3, 1, 3, ...): one at R = 8 and
                             // 16 (no half-width: keep going), two at 32 (t(1): 12.7 > 10), four
                             // at 64 (1.84).
                             LoopCase{"UndefinedValuesAreNotCounted",
                                      [](uint32_t seed) {
                                        if (seed % 16 != 4) return std::optional<double>();
                                        return std::optional<double>(seed % 32 == 4 ? 1.0 : 3.0);
                                      },
                                      8,
                                      10.0,
                                      1024,
                                      64,
                                      true,
                                      {8, 8, 16, 32}},
                             LoopCase{"NeverDefinedRunsToTheMost",
                                      [](uint32_t) { return std::optional<double>(); },
                                      8,
                                      100.0,
                                      20,
                                      20,
                                      false,
                                      {8, 8, 4}},
                             // A constant: half-width 0 at R = 2 already.
                             LoopCase{"ConstantStopsAtTheStart",
                                      [](uint32_t) { return std::optional<double>(3.0); },
                                      2,
                                      1e-9,
                                      1024,
                                      2,
                                      true,
                                      {2}}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.Name); });

// A batch the model refuses ends the loop with the refusal, as a plain run.
TEST(StoppingRule, ARefusedBatchEndsTheLoop) {
  int batches = 0;
  ReplicationPlan plan;
  plan.Replications = 4;
  plan.BaseSeed = 7;
  const StoppingOutcome out = RunUntilHalfwidth(plan, {"Log SSR", 1e-9, 64}, [&](const ReplicationPlan& b) {
    FakeRunner runner{Alternating, {}};
    ReplicationSet set = runner(b);
    if (++batches == 2) {
      set.Problems.push_back(Problem{});
      set.RefusedSeed = b.BaseSeed + 1;
    }
    return set;
  });
  EXPECT_EQ(batches, 2);
  EXPECT_FALSE(out.Met);
  ASSERT_FALSE(out.Set.Problems.empty());
  EXPECT_EQ(out.Set.RefusedSeed, 12u);
}

TEST(StoppingRule, KnowsTheStatisticsByName) {
  EXPECT_TRUE(KnownStatistic("Log SSR"));
  EXPECT_FALSE(KnownStatistic("log ssr"));
}

}  // namespace
}  // namespace torv::analysis
