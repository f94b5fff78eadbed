/*
 * Runs a scenario at many sampled input points and condenses the results into spreads, envelopes,
 * rankings and comparisons. Points come from PriorPoints or the caller; RunSamples writes each
 * into a copy of the base scenario, spreads the replications over worker threads and averages them
 * into one SampleRuns per sample. Shards run apart are put back in sample order by JoinShards,
 * after which Summarise and CompareUnderUncertainty read the set without changing it. Two
 * numberings run through the code: a position j in a set's Runs, and the sample's number in the
 * whole generation, which Part.Replication(j) gives and which points, weights and seeds follow.
 */
#include "analysis/uncertainty.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/parameter_fit.h"
#include "analysis/replication_run.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"

namespace torv::analysis {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Applies the inputs one after another to a copy of the base, so point must hold a value for each
// input, in plan order. A control listed twice would end with its last value; CheckUncertaintyPlan
// refuses such a plan.
RunInputs InputsAt(const RunInputs& base, const std::vector<UncertainInput>& inputs, const std::vector<double>& point) {
  RunInputs run = base;
  for (size_t d = 0; d < inputs.size(); ++d) run = WithValue(std::move(run), inputs[d].Control, point[d]);
  return run;
}

// Reads the values back out of the scenario instead of copying the point, so the record holds what
// the run actually used.
std::vector<double> ValuesAsRun(const RunInputs& run, const std::vector<UncertainInput>& inputs) {
  std::vector<double> values;
  for (const UncertainInput& input : inputs) values.push_back(ValueOf(run, input.Control));
  return values;
}

// The mean of each statistic over the runs that gave it.
std::vector<std::optional<double>> MeanStatistics(const std::vector<std::vector<std::optional<double>>>& runs) {
  std::vector<std::optional<double>> means(StatisticNames().size());
  for (size_t s = 0; s < means.size(); ++s) {
    double sum = 0;
    int n = 0;
    for (const auto& run : runs)
      if (s < run.size() && run[s]) {
        sum += *run[s];
        ++n;
      }
    // Divides by the runs that gave the statistic, so 2, none and 4 average to 3. With no such run
    // the entry stays none rather than becoming 0.
    if (n > 0) means[s] = sum / n;
  }
  return means;
}

// The mean of the curves that have every point, point by point; empty when none has.
std::vector<double> MeanCurve(const std::vector<std::vector<double>>& curves, int points) {
  std::vector<double> mean(static_cast<size_t>(std::max(points, 0)), 0.0);
  int n = 0;
  for (const std::vector<double>& curve : curves) {
    // An empty curve comes from a replication that gave none, and is left out instead of pulling
    // the mean towards 0. The test for zero points is needed because an empty curve would then
    // match the length and be counted.
    if (static_cast<int>(curve.size()) != points || points == 0) continue;
    for (int k = 0; k < points; ++k) mean[k] += curve[k];
    ++n;
  }
  if (n == 0) return {};
  for (double& v : mean) v /= n;
  return mean;
}

// Returns one entry for each q in the order asked, so callers may index the result by position;
// NaN stands where no value has a positive weight.
std::vector<double> Quantiles(const std::vector<double>& values, const std::vector<double>& weights,
                              std::initializer_list<double> qs) {
  std::vector<double> out;
  for (double q : qs) out.push_back(WeightedQuantile(values, weights, q).value_or(std::nan("")));
  return out;
}

Spread SpreadOf(const std::string& name, const std::vector<double>& values, const std::vector<double>& weights,
                int undefined) {
  Spread s;
  s.Name = name;
  s.Defined = static_cast<int>(values.size());
  s.Undefined = undefined;
  // With no values the quantiles stay none, while the counts still tell how many samples lacked
  // the statistic.
  if (values.empty()) return s;
  s.P025 = WeightedQuantile(values, weights, 0.025);
  s.P25 = WeightedQuantile(values, weights, 0.25);
  s.Median = WeightedQuantile(values, weights, 0.5);
  s.P75 = WeightedQuantile(values, weights, 0.75);
  s.P975 = WeightedQuantile(values, weights, 0.975);
  return s;
}

// An empty weight vector stands for equal weights of 1; otherwise it must reach index i.
double WeightOf(const std::vector<double>& weights, size_t i) { return weights.empty() ? 1.0 : weights[i]; }

// Which samples count, and their weights: a sample of the set with a positive weight and runs.
struct Counted {
  std::vector<size_t> Samples;  // indices into set.Runs
  // Parallel to Samples: Weights[k] belongs to set.Runs[Samples[k]].
  std::vector<double> Weights;
};

Counted CountedSamples(const SampleSet& set, const std::vector<double>& weights) {
  Counted c;
  for (size_t j = 0; j < set.Runs.size(); ++j) {
    // Weights are indexed by the sample's number in the whole generation, not by its position in
    // this shard: position 2 of shard 1 of 3 is sample 7.
    const size_t i = static_cast<size_t>(set.Part.Replication(static_cast<int>(j)));
    const double w = WeightOf(weights, i);
    // Written as not above 0 so that a NaN weight is dropped too. Refused samples must be left out
    // because their Statistics vector is empty, and the summaries index it without a check.
    if (!(w > 0) || !set.Runs[j].Refused.empty()) continue;
    c.Samples.push_back(j);
    c.Weights.push_back(w);
  }
  return c;
}

std::vector<Spread> StatisticSpreads(const SampleSet& set, const Counted& counted) {
  std::vector<Spread> spreads;
  const std::vector<std::string>& names = StatisticNames();
  for (size_t s = 0; s < names.size(); ++s) {
    std::vector<double> values, weights;
    int undefined = 0;
    for (size_t k = 0; k < counted.Samples.size(); ++k) {
      const std::optional<double>& v = set.Runs[counted.Samples[k]].Statistics[s];
      if (!v) {
        ++undefined;
        continue;
      }
      values.push_back(*v);
      weights.push_back(counted.Weights[k]);
    }
    spreads.push_back(SpreadOf(names[s], values, weights, undefined));
  }
  return spreads;
}

// Both ends of the range are included, so 101 points make 100 equal steps in log10.
constexpr int kEcdfPoints = 101;

// Makes two passes: the first finds the range of positive finite concentrations over the counted
// curves, the second takes each curve's share of lots at or below every grid point and the
// weighted quantiles of those shares. The envelope is left empty when no curve holds a positive
// finite value.
EcdfEnvelope EnvelopeOf(const SampleSet& set, const Counted& counted) {
  EcdfEnvelope e;
  double lo = kInfinity, hi = 0;
  std::vector<size_t> withCurve;
  std::vector<double> weights;
  for (size_t k = 0; k < counted.Samples.size(); ++k) {
    const std::vector<double>& curve = set.Runs[counted.Samples[k]].RetailCurve;
    if (curve.empty()) continue;
    withCurve.push_back(counted.Samples[k]);
    weights.push_back(counted.Weights[k]);
    for (double v : curve)
      if (v > 0 && std::isfinite(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
  }
  if (withCurve.empty() || !(hi > 0)) return e;
  // A single positive value would give a grid of zero width, so the range is stretched to one
  // decade: 5 alone gives 5 to 50.
  if (!(hi > lo)) hi = lo * 10;
  const double logLo = std::log10(lo), logHi = std::log10(hi);
  std::vector<double> shares(withCurve.size());
  for (int k = 0; k < kEcdfPoints; ++k) {
    // Interpolates on the logarithm: from 0.01 to 100, k = 50 gives 1, the geometric middle.
    const double x = std::pow(10.0, logLo + (logHi - logLo) * k / (kEcdfPoints - 1));
    for (size_t j = 0; j < withCurve.size(); ++j) {
      const std::vector<double>& curve = set.Runs[withCurve[j]].RetailCurve;
      // The binary search needs the curve in ascending order. Zeros, though left out of the range,
      // still count as lots below x: the curve 0, 0, 1, 10 at x = 1 gives 3 of 4, or 0.75.
      const auto at = std::upper_bound(curve.begin(), curve.end(), x);
      shares[j] = static_cast<double>(at - curve.begin()) / static_cast<double>(curve.size());
    }
    const std::vector<double> q = Quantiles(shares, weights, {0.025, 0.25, 0.5, 0.75, 0.975});
    e.X.push_back(x);
    e.P025.push_back(q[0]);
    e.P25.push_back(q[1]);
    e.Median.push_back(q[2]);
    e.P75.push_back(q[3]);
    e.P975.push_back(q[4]);
  }
  return e;
}

std::vector<TornadoEntry> TornadoOf(const UncertaintyPlan& plan, const SampleSet& set, const Counted& counted) {
  std::vector<TornadoEntry> entries;
  const std::vector<std::string>& names = StatisticNames();
  for (size_t s = 0; s < names.size(); ++s) {
    std::vector<TornadoEntry> forOutput;
    for (size_t d = 0; d < plan.Inputs.size(); ++d) {
      // A fixed input has the same value in every sample, so it has no ranks to correlate.
      if (plan.Inputs[d].Kind == Distribution::Fixed) continue;
      std::vector<double> x, y;
      // Weights only decide which samples take part here; each remaining pair counts equally in
      // the correlation.
      for (size_t j : counted.Samples) {
        const SampleRuns& runs = set.Runs[j];
        if (!runs.Statistics[s]) continue;
        x.push_back(runs.Inputs[d]);
        y.push_back(*runs.Statistics[s]);
      }
      if (const std::optional<RankCorrelation> r = Spearman(x, y))
        forOutput.push_back({plan.Inputs[d].Control, names[s], *r});
    }
    // Sorts by size whatever the sign, so -0.8 comes before 0.5. The sort is stable, which keeps
    // equal sizes in plan order and the output reproducible.
    std::stable_sort(forOutput.begin(), forOutput.end(), [](const TornadoEntry& a, const TornadoEntry& b) {
      return std::fabs(a.Correlation.Rho) > std::fabs(b.Correlation.Rho);
    });
    entries.insert(entries.end(), forOutput.begin(), forOutput.end());
  }
  return entries;
}

}  // namespace

// Gathers every problem instead of stopping at the first, beginning with those of the base
// scenario itself.
std::vector<Problem> CheckUncertaintyPlan(const RunInputs& inputs, const UncertaintyPlan& plan) {
  std::vector<Problem> out = CheckReplicationInputs(inputs);
  if (plan.Inputs.empty()) out.push_back({{}, {}, "name at least one uncertain input.", {}});
  if (plan.Samples < 1) out.push_back({{}, {}, "the samples must be 1 or more.", {}});
  if (plan.Replications < 1) out.push_back({{}, {}, "the replications must be 1 or more.", {}});
  for (size_t k = 0; k < plan.Inputs.size(); ++k) {
    const UncertainInput& input = plan.Inputs[k];
    if (!FindNumberField(input.Control)) {
      out.push_back({input.Control, {}, "is not a number field of the scenario.", {}});
      // The remaining checks are skipped for a control that is not in the catalogue.
      continue;
    }
    // Looks only at earlier inputs, so a pair of duplicates is reported once, at the later one.
    for (size_t j = 0; j < k; ++j)
      if (plan.Inputs[j].Control == input.Control) out.push_back(FieldProblem(input.Control, "is named twice."));
    if (const std::string problem = CheckUncertainInput(input); !problem.empty())
      out.push_back(FieldProblem(input.Control, problem));
  }
  return out;
}

// Shared seeds ignore the sample number. Own seeds number the runs of all generations in one
// sequence: with FirstSample 200 and 5 replications, replication 2 of sample 3 is run 203 * 5 + 2
// = 1017. The product is formed in 64 bits, so only the final narrowing wraps.
uint32_t SampleSeed(const UncertaintyPlan& plan, int sample, int replication) {
  if (!plan.OwnSeeds) return ReplicationSeed(plan.BaseSeed, replication);
  const uint64_t run = (static_cast<uint64_t>(plan.FirstSample) + static_cast<uint64_t>(sample)) *
                           static_cast<uint64_t>(plan.Replications) +
                       static_cast<uint64_t>(replication);
  return plan.BaseSeed + static_cast<uint32_t>(run);  // wraps past 4294967295 as ReplicationSeed does
}

std::vector<std::vector<double>> PriorPoints(const UncertaintyPlan& plan) {
  std::vector<std::vector<double>> points;
  for (const std::vector<double>& u : LatinHypercube(plan.Samples, static_cast<int>(plan.Inputs.size()), plan.BaseSeed))
    points.push_back(ValuesAt(plan.Inputs, u));
  return points;
}

SampleSet RunSamples(const RunInputs& inputs, const UncertaintyPlan& plan,
                     const std::vector<std::vector<double>>& points, const JobControl& control) {
  SampleSet set;
  set.Part = plan.Part;
  set.Points = points;
  set.OwnSeeds = plan.OwnSeeds;
  for (int r = 0; r < plan.Replications; ++r) set.Seeds.push_back(SampleSeed(plan, 0, r));
  const int total = static_cast<int>(points.size());
  const int mine = plan.Part.Size(total);

  // Each sample's inputs, checked once; a refused sample has no runs.
  std::vector<RunInputs> scenarios(static_cast<size_t>(mine));
  set.Runs.resize(static_cast<size_t>(mine));
  // Positions within this shard of the samples that passed the checks; the tasks are numbered over
  // these alone.
  std::vector<int> runnable;
  for (int j = 0; j < mine; ++j) {
    scenarios[j] = InputsAt(inputs, plan.Inputs, points[static_cast<size_t>(plan.Part.Replication(j))]);
    set.Runs[j].Inputs = ValuesAsRun(scenarios[j], plan.Inputs);
    set.Runs[j].Refused = CheckReplicationInputs(scenarios[j]);
    if (set.Runs[j].Refused.empty()) runnable.push_back(j);
  }

  const int reps = plan.Replications;
  const int tasks = static_cast<int>(runnable.size()) * reps;
  // Each task writes only its own slot in these vectors, so the workers need no lock and the
  // results do not depend on the order in which tasks finish.
  std::vector<std::vector<std::optional<double>>> figures(static_cast<size_t>(tasks));
  std::vector<std::vector<double>> curves(static_cast<size_t>(tasks));
  std::vector<std::string> warnings(static_cast<size_t>(tasks));
  std::vector<std::vector<Problem>> gaveUp(static_cast<size_t>(tasks));
  const int workers = WorkerCount(plan.Threads, tasks);
  std::vector<Workspace> workspaces(static_cast<size_t>(workers));
  const bool finished = ForEachIndex(
      tasks, workers,
      [&](int t, int worker) {
        // Tasks run sample by sample: with 3 replications, task 7 is replication 1 of runnable[2].
        const int j = runnable[static_cast<size_t>(t / reps)];
        const uint32_t seed = SampleSeed(plan, plan.Part.Replication(j), t % reps);
        ReplicationRun run = RunReplication(scenarios[j], seed, plan.Draws, workspaces[worker], plan.CurvePoints);
        if (!run.Problems.empty()) {
          gaveUp[t] = std::move(run.Problems);
          return false;
        }
        figures[t] = StatisticValues(run.Result);
        curves[t] = std::move(run.RetailCurve);
        warnings[t] = std::move(run.Warnings);
        return true;
      },
      control);

  // Looked at before the finished flag, so a run that gave up is reported as a problem and not as
  // a cancellation. If several gave up, the lowest task number is the one named.
  for (int t = 0; t < tasks; ++t)
    if (!gaveUp[t].empty()) {
      const int j = runnable[static_cast<size_t>(t / reps)];
      set.Problems = std::move(gaveUp[t]);
      set.RefusedRun = "sample " + std::to_string(plan.Part.Replication(j)) + ", seed " +
                       std::to_string(SampleSeed(plan, plan.Part.Replication(j), t % reps));
      set.Runs.clear();
      return set;
    }
  if (!finished) {
    set.Cancelled = true;
    // Some samples may lack runs at this point, so none are handed on.
    set.Runs.clear();
    return set;
  }

  const size_t logSSR = IndexOfStatistic(kLogSSRStatistic);
  for (size_t k = 0; k < runnable.size(); ++k) {
    SampleRuns& sample = set.Runs[runnable[k]];
    std::vector<std::vector<std::optional<double>>> own;
    std::vector<std::vector<double>> ownCurves;
    for (int r = 0; r < reps; ++r) {
      const size_t t = k * reps + r;
      // Must be read before figures[t] is moved away below. The mean skips undefined replications,
      // so this count is what still shows that some were undefined.
      if (!figures[t][logSSR]) ++sample.UndefinedLogSSR;
      if (!warnings[t].empty())
        sample.Warnings.push_back("seed " + std::to_string(SampleSeed(plan, plan.Part.Replication(runnable[k]), r)) +
                                  ": " + warnings[t]);
      own.push_back(std::move(figures[t]));
      ownCurves.push_back(std::move(curves[t]));
    }
    sample.Statistics = MeanStatistics(own);
    sample.RetailCurve = MeanCurve(ownCurves, plan.CurvePoints);
  }
  return set;
}

// Parts must be in shard order and all complete: with 3 shards, sample 7 is Runs[2] of parts[1]. A
// shard with too few runs makes at() throw. The joined set keeps the default Part, as it holds
// every sample.
SampleSet JoinShards(const std::vector<SampleSet>& parts) {
  SampleSet whole;
  if (parts.empty()) return whole;
  whole.Seeds = parts.front().Seeds;
  whole.OwnSeeds = parts.front().OwnSeeds;
  whole.Points = parts.front().Points;
  const int count = static_cast<int>(parts.size());
  const int total = static_cast<int>(whole.Points.size());
  // Sample i is the (i / count)-th of shard i % count.
  for (int i = 0; i < total; ++i) whole.Runs.push_back(parts[i % count].Runs.at(static_cast<size_t>(i / count)));
  return whole;
}

// Sorts indices rather than values, so each weight stays with its value, and returns one of the
// given values without interpolating. Values 10, 20, 30 with weights 1, 1, 2 at q = 0.5 need a
// running weight of 2, reached at 20.
std::optional<double> WeightedQuantile(const std::vector<double>& values, const std::vector<double>& weights,
                                       double q) {
  std::vector<size_t> order;
  double total = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double w = WeightOf(weights, i);
    if (!(w > 0)) continue;
    order.push_back(i);
    total += w;
  }
  if (order.empty()) return std::nullopt;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  double running = 0;
  for (size_t i : order) {
    running += WeightOf(weights, i);
    if (running >= q * total) return values[i];
  }
  // Reached when rounding leaves the running sum, added in another order than total, just short of
  // q * total for q near 1.
  return values[order.back()];
}

// The three summaries share one selection of samples, so they describe the same runs. Refused
// counts the set's refused samples whatever their weight.
UncertaintySummary Summarise(const UncertaintyPlan& plan, const SampleSet& set, const std::vector<double>& weights) {
  UncertaintySummary summary;
  for (const SampleRuns& runs : set.Runs)
    if (!runs.Refused.empty()) ++summary.Refused;
  const Counted counted = CountedSamples(set, weights);
  summary.Statistics = StatisticSpreads(set, counted);
  summary.Ecdf = EnvelopeOf(set, counted);
  summary.Tornado = TornadoOf(plan, set, counted);
  return summary;
}

std::vector<UncertainDifference> CompareUnderUncertainty(const SampleSet& a, const SampleSet& b) {
  std::vector<UncertainDifference> out;
  const std::vector<std::string>& names = StatisticNames();
  for (size_t s = 0; s < names.size(); ++s) {
    UncertainDifference diff;
    diff.Name = names[s];
    std::vector<double> values;
    int lower = 0;
    // Pairs by position, so both sets must come from the same points and the same shard; a longer
    // set's extra samples are ignored.
    for (size_t i = 0; i < a.Runs.size() && i < b.Runs.size(); ++i) {
      const SampleRuns &ra = a.Runs[i], &rb = b.Runs[i];
      // The refusal tests come first because a refused sample has no Statistics to index.
      if (!ra.Refused.empty() || !rb.Refused.empty() || !ra.Statistics[s] || !rb.Statistics[s]) continue;
      const double d = *rb.Statistics[s] - *ra.Statistics[s];
      values.push_back(d);
      // Ties count as pairs but not as lower: differences -2, -1, 0, 1 give a share of 0.5, and a
      // median of -1, the lower of the middle two.
      if (d < 0) ++lower;
    }
    diff.Pairs = static_cast<int>(values.size());
    if (!values.empty()) {
      diff.Median = WeightedQuantile(values, {}, 0.5);
      diff.P025 = WeightedQuantile(values, {}, 0.025);
      diff.P975 = WeightedQuantile(values, {}, 0.975);
      diff.ShareBLower = static_cast<double>(lower) / static_cast<double>(values.size());
    }
    out.push_back(std::move(diff));
  }
  return out;
}

}  // namespace torv::analysis
