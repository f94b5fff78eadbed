#pragma once
// Two scenarios over the same seeds: per statistic, the paired difference
// B - A with its 95% interval, and the share of replications in which B is
// lower. Common seeds make the noise of the two runs largely cancel, so a
// small change of practice can be told from the seed.
#include <optional>
#include <string>
#include <vector>

#include "analysis/replications.h"
#include "analysis/summary_statistics.h"

namespace torv::analysis {

enum class Verdict {
  TooFew,       // fewer than two replications where both have a value
  Identical,    // B equals A in every replication
  WithinNoise,  // the interval of the mean difference holds 0
  BLower,       // the whole interval lies below 0
  BHigher,      // the whole interval lies above 0
};

struct Difference {
  std::string Name;
  int Pairs = 0;                       // replications where both A and B have a value; the means below are over these
  int UndefinedA = 0, UndefinedB = 0;  // replications of each side without a value (not paired)
  std::optional<double> MeanA, MeanB, MeanDiff;
  std::optional<Interval> DiffInterval;       // 95% interval of the mean of B - A (Student's t)
  std::optional<Interval> BootstrapInterval;  // the same from the bootstrap (see bootstrap.h)
  std::optional<double> ShareBLower;          // share of the pairs with B < A
  Verdict Judged = Verdict::TooFew;
};

// A and B are sets over the same seeds; one difference per statistic.
std::vector<Difference> PairedDifferences(const ReplicationSet& a, const ReplicationSet& b);
Difference PairedDifference(const std::string& name, const MaybeValues& a, const MaybeValues& b);

// Whether a replication left the statistic undefined, as a paired statistic
// of its own: 1 where a side has no value, 0 where it has one, over every
// seed. Its mean is the share undefined; named "<name> undefined".
Difference UndefinedDifference(const std::string& name, const MaybeValues& a, const MaybeValues& b);

struct Comparison {
  ReplicationSet A, B;
  std::vector<Difference> Differences;  // one per statistic; empty unless both sets are complete
  // The share undefined, paired, for each statistic a run can leave
  // undefined (CanBeUndefined), in the statistics' order.
  std::vector<Difference> Undefined;
};

// Every difference in the order the tables show them: the log SSR, then the
// share of replications without a log SSR, the other statistics, then the
// other shares undefined.
std::vector<Difference> ShownDifferences(const Comparison& comparison);

// Pairs two sets run over the same seeds.
Comparison CompareSets(ReplicationSet a, ReplicationSet b);

// Runs both scenarios over the same seeds, then pairs them.
Comparison CompareScenarios(const RunInputs& a, const RunInputs& b, const ReplicationPlan& plan,
                            const JobControl& control = {});

// A few sentences naming the statistics in which B is lower or higher than A
// beyond Monte Carlo noise, and those within it.
std::string ComparisonInWords(const std::vector<Difference>& differences);

}  // namespace torv::analysis
