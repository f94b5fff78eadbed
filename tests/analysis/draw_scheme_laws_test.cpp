// The keyed scheme assigns the random numbers differently but runs the same
// model: over many replications each statistic has the same law in both
// schemes. Fixed seeds make the checks deterministic; the tolerances are
// those a correct model passes with room to spare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"
#include "tests/analysis/analysis_fixture.h"

namespace torv::analysis {
namespace {

using testing_support::ScenarioInputs;

std::vector<double> DefinedValues(const MaybeValues& values) {
  std::vector<double> out;
  for (const std::optional<double>& v : values)
    if (v) out.push_back(*v);
  return out;
}

struct MeanAndVariance {
  double Mean = 0, Variance = 0;
};

MeanAndVariance Moments(const std::vector<double>& x) {
  MeanAndVariance m;
  for (double v : x) m.Mean += v;
  m.Mean /= static_cast<double>(x.size());
  for (double v : x) m.Variance += (v - m.Mean) * (v - m.Mean);
  m.Variance /= static_cast<double>(x.size() - 1);
  return m;
}

// Differences of means (and of the share of replications without a value)
// beyond 4 standard errors of the difference: with some 60 statistics that
// vary, a correct model trips one of them about once in 250 seed sets.
constexpr double kStandardErrors = 4;

TEST(DrawSchemeLaws, EveryStatisticHasTheSameMeanInBothSchemes) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 3000);
  ReplicationPlan plan{200, 5000};
  plan.Draws = DrawScheme::Sequential;
  const ReplicationSet sequential = RunReplications(inputs, plan);
  plan.Draws = DrawScheme::Keyed;
  const ReplicationSet keyed = RunReplications(inputs, plan);
  ASSERT_TRUE(sequential.Complete());
  ASSERT_TRUE(keyed.Complete());

  const std::vector<std::string>& names = StatisticNames();
  int compared = 0;
  for (size_t s = 0; s < names.size(); ++s) {
    SCOPED_TRACE(names[s]);
    const std::vector<double> a = DefinedValues(sequential.Values[s]);
    const std::vector<double> b = DefinedValues(keyed.Values[s]);
    const double na = static_cast<double>(a.size()), nb = static_cast<double>(b.size());
    const double n = static_cast<double>(plan.Replications);

    // The share of replications with no value.
    const double pooled = (na + nb) / (2 * n);
    const double shareSe = std::sqrt(pooled * (1 - pooled) * 2 / n);
    if (shareSe > 0) EXPECT_LE(std::abs(na - nb) / n, kStandardErrors * shareSe);
    else EXPECT_EQ(na, nb);

    if (a.size() < 20 || b.size() < 20) continue;
    const MeanAndVariance x = Moments(a), y = Moments(b);
    const double se = std::sqrt(x.Variance / na + y.Variance / nb);
    if (se == 0) {
      EXPECT_EQ(x.Mean, y.Mean);
    } else {
      EXPECT_LE(std::abs(x.Mean - y.Mean), kStandardErrors * se)
          << "sequential " << x.Mean << ", keyed " << y.Mean << ", se " << se;
    }
    ++compared;
  }
  // Most statistics must have had values to compare, or the test says little.
  EXPECT_GE(compared, static_cast<int>(names.size()) - 2);
}

// Two-sample Kolmogorov-Smirnov distance between the empirical distributions.
double KolmogorovSmirnovDistance(std::vector<double> a, std::vector<double> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  size_t i = 0, j = 0;
  double d = 0;
  while (i < a.size() && j < b.size()) {
    const double v = std::min(a[i], b[j]);
    while (i < a.size() && a[i] == v) ++i;  // ties step together
    while (j < b.size() && b[j] == v) ++j;
    d = std::max(d, std::abs(static_cast<double>(i) / a.size() - static_cast<double>(j) / b.size()));
  }
  return d;
}

std::vector<double> RetailConcentrations(const RunInputs& inputs, uint32_t seed, DrawScheme draws) {
  Workspace workspace;
  const ReplicationRun run = RunReplication(inputs, seed, draws, workspace);
  EXPECT_TRUE(run.Problems.empty());
  const RunArrays& arrays = workspace.Model.Arrays;
  return std::vector<double>(arrays.RetailLM.begin() + 1, arrays.RetailLM.begin() + 1 + arrays.NRetailLots);
}

// Lots of one run are not quite independent: a contamination event raises a
// few neighbouring lots together, which widens the distance a little beyond
// the independent case. The bound is 1.5 times the 0.1% point for independent
// samples, sqrt(-ln(0.0005) / 2 * (1/n + 1/m)), about 0.0093 here; between two
// seeds of one scheme the distance stayed below 0.0065 in 17 pairs tried
// (0.0064 for the pair below), well within it.
TEST(DrawSchemeLaws, RetailConcentrationsOfOneLargeRunHaveTheSameDistribution) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 200000);
  const std::vector<double> sequential = RetailConcentrations(inputs, 4242, DrawScheme::Sequential);
  const std::vector<double> keyed = RetailConcentrations(inputs, 4242, DrawScheme::Keyed);
  const std::vector<double> otherSeed = RetailConcentrations(inputs, 4243, DrawScheme::Sequential);
  ASSERT_GT(sequential.size(), 100000u);
  ASSERT_GT(keyed.size(), 100000u);
  const double n = static_cast<double>(sequential.size()), m = static_cast<double>(keyed.size());
  const double bound = 1.5 * std::sqrt(-std::log(0.0005) / 2 * (1 / n + 1 / m));
  EXPECT_LE(KolmogorovSmirnovDistance(sequential, keyed), bound);
  EXPECT_LE(KolmogorovSmirnovDistance(sequential, otherSeed), bound);
}

}  // namespace
}  // namespace torv::analysis
