#pragma once
// Second-order Monte Carlo: the uncertainty of the inputs in an outer loop,
// the variability between lots in the inner one. Each outer sample sets the
// uncertain inputs to one point of their distributions (a Latin hypercube
// over them) and runs the scenario R times, on the seeds BaseSeed + r that
// every sample shares: with keyed draws the samples then differ by their
// inputs, not by where their draws fell. Over the samples, each statistic's
// median and 2.5, 25, 75 and 97.5% points show how far the inputs' uncertainty
// carries; the rank correlation of each input with each statistic shows which
// inputs carry it.
//
// With the calibration targets the samples also give a posterior: approximate
// Bayesian computation, the model having no likelihood. The distance of a
// sample from the targets is its mean log SSR. Generation 0 is the prior
// sample; it keeps the share `Keep` of its samples with the smallest
// distances (rejection). Each later generation (ABC-SMC, Beaumont et al. 2009)
// proposes as many new samples: a kept sample of the generation before,
// chosen by its weight, moved by a normal kernel whose covariance is twice
// the weighted covariance of the kept samples, and redrawn while it leaves the
// prior's support. Its tolerance is the `Keep` quantile of its own distances,
// never above the tolerance before it, so it falls as the samples gather
// where the targets are met; its kept samples are weighted by prior density
// over the kernel mixture they could have come from. Unlike the propagation,
// every ABC sample runs on seeds of its own: the targets are one sample of
// retail lots, so a sample's distance must carry the chance of a sample of
// lots as the targets' did. On shared seeds the distance would be one fixed
// function of the inputs, and the posterior would shrink onto its minimum as
// the tolerance falls, however little the targets say.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/replications.h"
#include "analysis/thread_pool.h"
#include "analysis/uncertain_inputs.h"
#include "engine/draw_scheme.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"

namespace torv::analysis {

struct UncertaintyPlan {
  std::vector<UncertainInput> Inputs;
  int Samples = 0;       // outer samples (of each generation with ABC)
  int Replications = 1;  // runs of each sample, seeds BaseSeed + r for every sample
  uint32_t BaseSeed = 0;
  int Threads = 0;  // 0: one per core
  DrawScheme Draws = DrawScheme::Keyed;
  int CurvePoints = 200;  // points of each run's retail curve, for the envelopes
  Shard Part{};           // which samples of a generation to run; all by default
  // Each sample on seeds of its own rather than the shared BaseSeed + r:
  // sample i's replication r on ReplicationSeed(BaseSeed, (FirstSample + i) * R + r).
  bool OwnSeeds = false;
  int FirstSample = 0;  // ABC generation g starts at g * Samples
};

// The seed of replication r of sample i (of the generation the plan runs).
uint32_t SampleSeed(const UncertaintyPlan& plan, int sample, int replication);

struct AbcPlan {
  int Generations = 3;  // after the prior sample: 0 is rejection alone
  double Keep = 0.1;    // share of each generation's samples kept
};

// What one sample's runs gave.
struct SampleRuns {
  std::vector<double> Inputs;  // the uncertain inputs' values as run, in plan order
  // Per statistic (StatisticNames), the mean over the sample's replications
  // that gave it; none when none did.
  std::vector<std::optional<double>> Statistics;
  int UndefinedLogSSR = 0;  // replications whose log SSR was not defined
  // The retail curve at CurveProbability(k, CurvePoints): the mean over the
  // replications of each one's curve; empty when no lot reached retail.
  std::vector<double> RetailCurve;
  std::vector<Problem> Refused;       // the checks refused these values: no runs
  std::vector<std::string> Warnings;  // "seed 17: ..." for results that are not finite
};

// The samples of one generation (the whole plan without ABC).
struct SampleSet {
  // Of the replications, shared by every sample; with own seeds, those of
  // the generation's first sample (SampleSeed gives every sample's).
  std::vector<uint32_t> Seeds;
  bool OwnSeeds = false;
  std::vector<std::vector<double>> Points;  // every sample's input values, by sample index
  Shard Part{};
  std::vector<SampleRuns> Runs;  // the shard's samples, the j-th being sample Part.Replication(j)
  // A run the model gave up part way: no runs are given.
  std::vector<Problem> Problems;
  std::string RefusedRun;  // "sample 12, seed 3"
  bool Cancelled = false;
  bool Complete() const { return !Cancelled && Problems.empty(); }
};

// Problems of the plan for these inputs: no uncertain inputs, a control that
// is not a number field or named twice, an input CheckUncertainInput refuses,
// samples or replications below 1.
std::vector<Problem> CheckUncertaintyPlan(const RunInputs& inputs, const UncertaintyPlan& plan);

// The prior sample's points: the inputs at a Latin hypercube of plan.Samples
// points from plan.BaseSeed.
std::vector<std::vector<double>> PriorPoints(const UncertaintyPlan& plan);

// Runs the samples at `points` of plan.Part (all by default), each
// plan.Replications times. Progress counts runs (samples x replications).
SampleSet RunSamples(const RunInputs& inputs, const UncertaintyPlan& plan,
                     const std::vector<std::vector<double>>& points, const JobControl& control = {});

// The whole set from its shards, parts[k] being complete shard k.
SampleSet JoinShards(const std::vector<SampleSet>& parts);

// ---- Summaries over the samples

// The quantiles of one statistic over the samples that gave it.
struct Spread {
  std::string Name;
  int Defined = 0, Undefined = 0;
  std::optional<double> Median, P025, P25, P75, P975;
};

// The retail concentration's cumulative distribution over the samples: at
// each concentration X[k] (cfu/g, log-spaced over the samples' curves), the
// share of lots at or below it has these quantiles over the samples.
struct EcdfEnvelope {
  std::vector<double> X, P025, P25, Median, P75, P975;
};

struct TornadoEntry {
  std::string Input, Output;
  RankCorrelation Correlation;
};

struct UncertaintySummary {
  std::vector<Spread> Statistics;  // in the order of StatisticNames
  EcdfEnvelope Ecdf;
  // Every input with every output that has a rank correlation, by output in
  // the order of StatisticNames, inputs by |spearman| largest first.
  std::vector<TornadoEntry> Tornado;
  int Refused = 0;  // samples the checks refused
};

// Weights: none for equal weights, else one per sample (0 leaves it out).
UncertaintySummary Summarise(const UncertaintyPlan& plan, const SampleSet& set,
                             const std::vector<double>& weights = {});

// The q-quantile of values with weights (none: equal), the smallest value
// whose cumulative weight share reaches q; none when no value has weight.
std::optional<double> WeightedQuantile(const std::vector<double>& values, const std::vector<double>& weights, double q);

// ---- The posterior from the targets

struct AbcGeneration {
  SampleSet Set;
  std::vector<double> Distance;  // per sample: mean log SSR, +inf when any replication's is undefined or refused
  double Tolerance = 0;
  std::vector<double> Weights;  // per sample, summing to 1 over the kept; 0 for the rest
  int Kept = 0;
  double EffectiveSampleSize = 0;  // (sum w)^2 / sum w^2
};

// The next generation's points from a finished one: Samples proposals, each
// a kept sample picked by weight and moved by the kernel, reproducible from
// (BaseSeed, generation).
std::vector<std::vector<double>> ProposePoints(const UncertaintyPlan& plan, const AbcGeneration& previous,
                                               int generation);

// Distances, tolerance, weights of a generation whose set is complete.
// `previous` is null for generation 0.
AbcGeneration WeighGeneration(const UncertaintyPlan& plan, const AbcPlan& abc, SampleSet set,
                              const AbcGeneration* previous);

struct Histogram {
  std::vector<double> Edges;    // bins [Edges[k], Edges[k+1])
  std::vector<double> Density;  // weight share per unit width, one per bin
};

struct PosteriorInput {
  std::string Control;
  std::optional<double> Median, P025, P975;
  Histogram Shape;
};

struct Posterior {
  std::vector<PosteriorInput> Inputs;
  std::vector<std::vector<double>> Correlation;  // weighted Pearson correlation of the inputs
  int Kept = 0;
  double EffectiveSampleSize = 0;
  double Tolerance = 0;
  // The final generation's kept samples' statistics, weighted: the posterior
  // predictive of every statistic (the retail percentiles and Q99 among them).
  std::vector<Spread> Predictive;
};

Posterior PosteriorOf(const UncertaintyPlan& plan, const AbcGeneration& last);

struct AbcResult {
  std::vector<Problem> Problems;
  std::vector<AbcGeneration> Generations;
  Posterior Result;
  bool Cancelled = false;
  std::string RefusedRun;
};

// The plan of generation g's runs: every sample, each on seeds of its own,
// the generation's first sample being g * Samples.
UncertaintyPlan GenerationPlan(const UncertaintyPlan& plan, int generation);

// The points of generation `earlier.size()`: the prior's Latin hypercube for
// the first, else the proposals from the last of the weighed generations
// before it.
std::vector<std::vector<double>> NextPoints(const UncertaintyPlan& plan, const std::vector<AbcGeneration>& earlier);

// Weighs a complete generation after the weighed ones before it (none for
// generation 0) and adds it to them, as one machine does generation by
// generation; the same sets give the same tolerances, weights and next points
// bit for bit wherever they were run. The problem when it keeps no sample:
// the generations after it would have nothing to start from.
std::optional<Problem> AddGeneration(const UncertaintyPlan& plan, const AbcPlan& abc,
                                     std::vector<AbcGeneration>& generations, SampleSet set);

// The generations after `earlier` (none: from the prior sample) on one
// machine; progress counts the runs of the generations it runs.
AbcResult RunAbc(const RunInputs& inputs, const UncertaintyPlan& plan, const AbcPlan& abc,
                 const JobControl& control = {}, std::vector<AbcGeneration> earlier = {});

// The same generations with any way of running a generation's samples (the
// model's runs, or a problem whose posterior is known): `run` gives the whole
// set of the points, or a set that is not complete to stop.
// `plan` is the plan with the generation's seeds (OwnSeeds, FirstSample).
using SampleRunner = std::function<SampleSet(const UncertaintyPlan& plan,
                                             const std::vector<std::vector<double>>& points, const JobControl&)>;
AbcResult RunAbcWith(const UncertaintyPlan& plan, const AbcPlan& abc, const SampleRunner& run,
                     const JobControl& control = {}, std::vector<AbcGeneration> earlier = {});
// What is wrong with the ABC settings: a kept share outside (0, 1], generations below 0.
std::vector<Problem> CheckAbcPlan(const AbcPlan& abc);

// ---- Comparison under uncertainty

// A and B at the same samples and on the same seeds and keyed streams: per
// statistic, the distribution over the samples of B - A and the share of
// samples in which B is lower.
struct UncertainDifference {
  std::string Name;
  int Pairs = 0;
  std::optional<double> Median, P025, P975;
  std::optional<double> ShareBLower;  // over the pairs where both are defined
};

std::vector<UncertainDifference> CompareUnderUncertainty(const SampleSet& a, const SampleSet& b);

}  // namespace torv::analysis
