/*
 * Compares two scenarios statistic by statistic, pairing replication i of one with replication i
 * of the other and judging the mean of B minus A by its 95% interval. CompareScenarios runs both
 * sets under one plan and hands them to CompareSets, which builds the differences and, for
 * statistics that can be undefined, a second comparison of how often they are. ShownDifferences
 * puts the log SSR entries first, and ComparisonInWords groups a list of differences by verdict
 * into sentences.
 */
#include "analysis/comparison.h"

#include <cmath>

#include "analysis/bootstrap.h"

#include "analysis/statistic_table.h"

namespace torv::analysis {
namespace {

// The order matters: equal pairs are called identical before the interval is looked at, so one
// pair is enough. The pair count is tested because allEqual is still true when nothing was paired.
// An interval that just touches 0 counts as noise.
Verdict Judge(const Difference& d, bool allEqual) {
  if (d.Pairs >= 1 && allEqual) return Verdict::Identical;
  if (!d.DiffInterval) return Verdict::TooFew;
  if (d.DiffInterval->High < 0) return Verdict::BLower;
  if (d.DiffInterval->Low > 0) return Verdict::BHigher;
  return Verdict::WithinNoise;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names read "x, y and z", two read "x and y".
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

Difference PairedDifference(const std::string& name, const MaybeValues& a, const MaybeValues& b) {
  Difference d;
  d.Name = name;
  double sumA = 0, sumB = 0, sumDiff = 0;
  int lower = 0;
  bool allEqual = true;
  std::vector<double> diffs;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // A replication undefined on either side drops out of both means, so MeanDiff stays the
    // difference of MeanA and MeanB. For A = 1, 2, none and B = 2, 4, 5 two pairs remain, with
    // differences 1 and 2 and a mean of 1.5.
    if (!a[i] || !b[i]) continue;
    sumA += *a[i];
    sumB += *b[i];
    diffs.push_back(*b[i] - *a[i]);
    sumDiff += diffs.back();
    if (*b[i] < *a[i]) ++lower;
    allEqual = allEqual && *b[i] == *a[i];
  }
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    d.UndefinedA += !a[i];
    d.UndefinedB += !b[i];
  }
  d.Pairs = static_cast<int>(diffs.size());
  if (d.Pairs >= 1) {
    d.MeanA = sumA / d.Pairs;
    d.MeanB = sumB / d.Pairs;
    d.MeanDiff = sumDiff / d.Pairs;
    d.ShareBLower = static_cast<double>(lower) / d.Pairs;
  }
  // The n - 1 in the standard deviation needs two pairs; with fewer, both intervals stay empty.
  if (d.Pairs >= 2) {
    double squares = 0;
    for (double x : diffs) squares += (x - *d.MeanDiff) * (x - *d.MeanDiff);
    d.DiffInterval = MeanInterval(*d.MeanDiff, std::sqrt(squares / (d.Pairs - 1)), d.Pairs);
    d.BootstrapInterval = BootstrapMeanInterval(diffs);
  }
  // Comes last because Judge reads Pairs and DiffInterval. The bootstrap interval has no part in
  // the verdict.
  d.Judged = Judge(d, allEqual);
  return d;
}

Difference UndefinedDifference(const std::string& name, const MaybeValues& a, const MaybeValues& b) {
  MaybeValues undefinedA, undefinedB;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Coding undefined as 1 makes each mean a share: undefined in 1 of 4 for A and 3 of 4 for B
    // gives a mean difference of 0.5. No pair is dropped, as every entry now has a value.
    undefinedA.push_back(a[i] ? 0.0 : 1.0);
    undefinedB.push_back(b[i] ? 0.0 : 1.0);
  }
  return PairedDifference(name + " undefined", undefinedA, undefinedB);
}

std::vector<Difference> ShownDifferences(const Comparison& c) {
  const std::string logSSR = StatisticNames()[IndexOfStatistic(kLogSSRStatistic)];
  std::vector<Difference> first, rest;
  // Matches by name, so the " undefined" suffix must stay the same as in UndefinedDifference.
  for (const Difference& d : c.Differences) (d.Name == logSSR ? first : rest).push_back(d);
  for (const Difference& d : c.Undefined) (d.Name == logSSR + " undefined" ? first : rest).push_back(d);
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

std::vector<Difference> PairedDifferences(const ReplicationSet& a, const ReplicationSet& b) {
  std::vector<Difference> out;
  const std::vector<std::string>& names = StatisticNames();
  for (size_t s = 0; s < names.size() && s < a.Values.size() && s < b.Values.size(); ++s)
    out.push_back(PairedDifference(names[s], a.Values[s], b.Values[s]));
  return out;
}

Comparison CompareSets(ReplicationSet a, ReplicationSet b) {
  Comparison c{std::move(a), std::move(b), {}, {}};
  // With an incomplete set the comparison goes back with both sets but no differences.
  if (!c.A.Complete() || !c.B.Complete()) return c;
  c.Differences = PairedDifferences(c.A, c.B);
  const std::vector<std::string>& names = StatisticNames();
  for (size_t s = 0; s < names.size() && s < c.A.Values.size() && s < c.B.Values.size(); ++s)
    if (CanBeUndefined(StatisticKeys()[s]))
      c.Undefined.push_back(UndefinedDifference(names[s], c.A.Values[s], c.B.Values[s]));
  return c;
}

Comparison CompareScenarios(const RunInputs& a, const RunInputs& b, const ReplicationPlan& plan,
                            const JobControl& control) {
  std::vector<ReplicationSet> sets = RunReplicationSets({a, b}, plan, control);
  return CompareSets(std::move(sets[0]), std::move(sets[1]));
}

std::string ComparisonInWords(const std::vector<Difference>& differences) {
  std::vector<std::string> lower, higher, noise, same, tooFew;
  for (const Difference& d : differences) {
    switch (d.Judged) {
      case Verdict::BLower:
        lower.push_back(d.Name);
        break;
      case Verdict::BHigher:
        higher.push_back(d.Name);
        break;
      case Verdict::WithinNoise:
        noise.push_back(d.Name);
        break;
      case Verdict::Identical:
        same.push_back(d.Name);
        break;
      case Verdict::TooFew:
        tooFew.push_back(d.Name);
        break;
    }
  }
  std::string out;
  auto say = [&](const std::vector<std::string>& names, const std::string& text) {
    if (names.empty()) return;
    // The count is compared with the whole list passed in, so "every statistic" appears when a
    // single verdict covers all of it.
    out += text + ": " + (names.size() == differences.size() ? "every statistic" : NameList(names)) + ".\n";
  };
  say(lower, "B is lower than A beyond Monte Carlo noise (the 95% interval of the mean difference lies below 0)");
  say(higher, "B is higher than A beyond Monte Carlo noise (the 95% interval lies above 0)");
  say(noise, "Within Monte Carlo noise (the 95% interval holds 0): no difference can be claimed");
  say(same, "The same in every replication");
  say(tooFew, "Too few replications where both have a value to tell");
  return out;
}

}  // namespace torv::analysis
