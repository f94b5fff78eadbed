#include "analysis/uncertainty.h"

#include <Random123/philox.h>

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
// The proposals' generator: Philox keyed by the base seed and this word
// ("ABC1"), its counter (generation, proposal, block), so a proposal's draws
// depend on nothing but those three.
constexpr uint32_t kProposalKey = 0x41424331u;
// A proposal the kernel keeps moving outside the prior's support this often
// stays at its parent.
constexpr int kProposalTries = 1000;

bool IsNumberControl(const std::string& name) {
  const ControlSpec* c = FindControl(name);
  return c && (c->Kind == FieldKind::Real || c->Kind == FieldKind::Count);
}

RunInputs InputsAt(const RunInputs& base, const std::vector<UncertainInput>& inputs,
                   const std::vector<double>& point) {
  RunInputs run = base;
  for (size_t d = 0; d < inputs.size(); ++d) run = WithValue(std::move(run), inputs[d].Control, point[d]);
  return run;
}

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
    if (n > 0) means[s] = sum / n;
  }
  return means;
}

// The mean of the curves that have every point, point by point; empty when none has.
std::vector<double> MeanCurve(const std::vector<std::vector<double>>& curves, int points) {
  std::vector<double> mean(static_cast<size_t>(std::max(points, 0)), 0.0);
  int n = 0;
  for (const std::vector<double>& curve : curves) {
    if (static_cast<int>(curve.size()) != points || points == 0) continue;
    for (int k = 0; k < points; ++k) mean[k] += curve[k];
    ++n;
  }
  if (n == 0) return {};
  for (double& v : mean) v /= n;
  return mean;
}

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
  if (values.empty()) return s;
  s.P025 = WeightedQuantile(values, weights, 0.025);
  s.P25 = WeightedQuantile(values, weights, 0.25);
  s.Median = WeightedQuantile(values, weights, 0.5);
  s.P75 = WeightedQuantile(values, weights, 0.75);
  s.P975 = WeightedQuantile(values, weights, 0.975);
  return s;
}

double WeightOf(const std::vector<double>& weights, size_t i) { return weights.empty() ? 1.0 : weights[i]; }

// Which samples count, and their weights: a sample of the set with a positive weight and runs.
struct Counted {
  std::vector<size_t> Samples;  // indices into set.Runs
  std::vector<double> Weights;
};

Counted CountedSamples(const SampleSet& set, const std::vector<double>& weights) {
  Counted c;
  for (size_t j = 0; j < set.Runs.size(); ++j) {
    const size_t i = static_cast<size_t>(set.Part.Replication(static_cast<int>(j)));
    const double w = WeightOf(weights, i);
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

constexpr int kEcdfPoints = 101;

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
  if (!(hi > lo)) hi = lo * 10;
  const double logLo = std::log10(lo), logHi = std::log10(hi);
  std::vector<double> shares(withCurve.size());
  for (int k = 0; k < kEcdfPoints; ++k) {
    const double x = std::pow(10.0, logLo + (logHi - logLo) * k / (kEcdfPoints - 1));
    for (size_t j = 0; j < withCurve.size(); ++j) {
      const std::vector<double>& curve = set.Runs[withCurve[j]].RetailCurve;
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
      if (plan.Inputs[d].Kind == Distribution::Fixed) continue;
      std::vector<double> x, y;
      for (size_t j : counted.Samples) {
        const SampleRuns& runs = set.Runs[j];
        if (!runs.Statistics[s]) continue;
        x.push_back(runs.Inputs[d]);
        y.push_back(*runs.Statistics[s]);
      }
      if (const std::optional<RankCorrelation> r = Spearman(x, y))
        forOutput.push_back({plan.Inputs[d].Control, names[s], *r});
    }
    std::stable_sort(forOutput.begin(), forOutput.end(), [](const TornadoEntry& a, const TornadoEntry& b) {
      return std::fabs(a.Correlation.Rho) > std::fabs(b.Correlation.Rho);
    });
    entries.insert(entries.end(), forOutput.begin(), forOutput.end());
  }
  return entries;
}

// ---- ABC

// The inputs the kernel moves: every one that is not fixed.
std::vector<size_t> MovingInputs(const UncertaintyPlan& plan) {
  std::vector<size_t> dims;
  for (size_t d = 0; d < plan.Inputs.size(); ++d)
    if (plan.Inputs[d].Kind != Distribution::Fixed) dims.push_back(d);
  return dims;
}

double PriorDensity(const UncertaintyPlan& plan, const std::vector<double>& point) {
  double density = 1;
  for (size_t d : MovingInputs(plan)) density *= Density(plan.Inputs[d], point[d]);
  return density;
}

// The normal kernel over the moving inputs: covariance twice the weighted
// covariance of the kept samples, as its lower Cholesky factor, and the
// inverse and determinant its density needs.
struct Kernel {
  std::vector<size_t> Dims;
  std::vector<std::vector<double>> Lower;  // L with L L' = covariance
  double LogNormaliser = 0;                // log of (2 pi)^(p/2) |L|
};

std::vector<std::vector<double>> WeightedCovariance(const std::vector<std::vector<double>>& points,
                                                    const std::vector<double>& weights,
                                                    const std::vector<size_t>& dims) {
  const size_t p = dims.size();
  std::vector<double> mean(p, 0.0);
  double total = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!(weights[i] > 0)) continue;
    total += weights[i];
    for (size_t a = 0; a < p; ++a) mean[a] += weights[i] * points[i][dims[a]];
  }
  std::vector<std::vector<double>> cov(p, std::vector<double>(p, 0.0));
  if (!(total > 0)) return cov;
  for (double& m : mean) m /= total;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!(weights[i] > 0)) continue;
    for (size_t a = 0; a < p; ++a)
      for (size_t b = 0; b < p; ++b)
        cov[a][b] += weights[i] * (points[i][dims[a]] - mean[a]) * (points[i][dims[b]] - mean[b]);
  }
  for (auto& row : cov)
    for (double& v : row) v /= total;
  return cov;
}

// The lower Cholesky factor, or empty when the matrix is not positive definite.
std::vector<std::vector<double>> Cholesky(const std::vector<std::vector<double>>& m) {
  const size_t p = m.size();
  std::vector<std::vector<double>> l(p, std::vector<double>(p, 0.0));
  for (size_t i = 0; i < p; ++i)
    for (size_t j = 0; j <= i; ++j) {
      double sum = m[i][j];
      for (size_t k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
      if (i == j) {
        if (!(sum > 0)) return {};
        l[i][i] = std::sqrt(sum);
      } else {
        l[i][j] = sum / l[j][j];
      }
    }
  return l;
}

// The width of the prior's middle 95%, for a kernel where the kept samples
// have no spread to learn from.
double PriorWidth(const UncertainInput& input) { return Quantile(input, 0.975) - Quantile(input, 0.025); }

Kernel KernelOf(const UncertaintyPlan& plan, const AbcGeneration& previous) {
  Kernel k;
  k.Dims = MovingInputs(plan);
  std::vector<std::vector<double>> cov = WeightedCovariance(previous.Set.Points, previous.Weights, k.Dims);
  for (auto& row : cov)
    for (double& v : row) v *= 2;
  k.Lower = Cholesky(cov);
  if (k.Lower.empty()) {
    // Too few kept samples, or samples on a line: move each input on its own,
    // by its spread or, without one, by a thousandth of the prior's width.
    for (size_t a = 0; a < cov.size(); ++a) {
      const double floor = std::pow(1e-3 * PriorWidth(plan.Inputs[k.Dims[a]]), 2);
      for (size_t b = 0; b < cov.size(); ++b)
        if (a != b) cov[a][b] = 0;
      cov[a][a] = std::max(cov[a][a], floor);
    }
    k.Lower = Cholesky(cov);
  }
  const double pi2 = 2 * std::acos(-1.0);
  k.LogNormaliser = 0.5 * static_cast<double>(k.Dims.size()) * std::log(pi2);
  for (size_t a = 0; a < k.Lower.size(); ++a) k.LogNormaliser += std::log(k.Lower[a][a]);
  return k;
}

// The kernel's density of moving from `from` to `to`.
double KernelDensity(const Kernel& k, const std::vector<double>& from, const std::vector<double>& to) {
  const size_t p = k.Dims.size();
  // Solve L z = (to - from) by forward substitution; the density is exp(-|z|^2 / 2) / normaliser.
  std::vector<double> z(p);
  double norm2 = 0;
  for (size_t a = 0; a < p; ++a) {
    double r = to[k.Dims[a]] - from[k.Dims[a]];
    for (size_t b = 0; b < a; ++b) r -= k.Lower[a][b] * z[b];
    z[a] = r / k.Lower[a][a];
    norm2 += z[a] * z[a];
  }
  return std::exp(-0.5 * norm2 - k.LogNormaliser);
}

// Uniforms of one proposal, four words a block.
class ProposalDraws {
 public:
  ProposalDraws(uint32_t seed, int generation, int proposal)
      : key_{{seed, kProposalKey}}, generation_(static_cast<uint32_t>(generation)),
        proposal_(static_cast<uint32_t>(proposal)) {}

  double Uniform() {
    if (used_ == 4) {
      r123::Philox4x32::ctr_type counter{{generation_, proposal_, block_++, 0}};
      words_ = r123::Philox4x32()(counter, key_);
      used_ = 0;
    }
    return (static_cast<double>(words_[used_++]) + 0.5) / 4294967296.0;
  }
  // A standard normal by Box and Muller, one of each pair (the other is
  // dropped, so every draw takes the same two uniforms).
  double Normal() {
    const double u1 = Uniform(), u2 = Uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::acos(-1.0) * u2);
  }

 private:
  r123::Philox4x32::key_type key_;
  uint32_t generation_, proposal_, block_ = 0;
  r123::Philox4x32::ctr_type words_{};
  int used_ = 4;
};

size_t PickByWeight(const std::vector<double>& weights, double u) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  double running = 0;
  size_t last = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!(weights[i] > 0)) continue;
    running += weights[i];
    last = i;
    if (u * total < running) return i;
  }
  return last;
}

bool WithinSupport(const UncertaintyPlan& plan, const std::vector<double>& point) {
  for (size_t d = 0; d < plan.Inputs.size(); ++d) {
    const Support s = SupportOf(plan.Inputs[d]);
    if (!(point[d] >= s.Low && point[d] <= s.High)) return false;
  }
  return PriorDensity(plan, point) > 0;
}

double EffectiveSize(const std::vector<double>& weights) {
  double sum = 0, squares = 0;
  for (double w : weights) {
    sum += w;
    squares += w * w;
  }
  return squares > 0 ? sum * sum / squares : 0;
}

}  // namespace

std::vector<Problem> CheckUncertaintyPlan(const RunInputs& inputs, const UncertaintyPlan& plan) {
  std::vector<Problem> out = CheckReplicationInputs(inputs);
  if (plan.Inputs.empty()) out.push_back({{}, {}, "name at least one uncertain input.", {}});
  if (plan.Samples < 1) out.push_back({{}, {}, "the samples must be 1 or more.", {}});
  if (plan.Replications < 1) out.push_back({{}, {}, "the replications must be 1 or more.", {}});
  for (size_t k = 0; k < plan.Inputs.size(); ++k) {
    const UncertainInput& input = plan.Inputs[k];
    if (!IsNumberControl(input.Control)) {
      out.push_back({input.Control, {}, "is not a number field of the scenario.", {}});
      continue;
    }
    for (size_t j = 0; j < k; ++j)
      if (plan.Inputs[j].Control == input.Control) out.push_back(FieldProblem(input.Control, "is named twice."));
    if (const std::string problem = CheckUncertainInput(input); !problem.empty())
      out.push_back(FieldProblem(input.Control, problem));
  }
  return out;
}

std::vector<std::vector<double>> PriorPoints(const UncertaintyPlan& plan) {
  std::vector<std::vector<double>> points;
  for (const std::vector<double>& u :
       LatinHypercube(plan.Samples, static_cast<int>(plan.Inputs.size()), plan.BaseSeed))
    points.push_back(ValuesAt(plan.Inputs, u));
  return points;
}

SampleSet RunSamples(const RunInputs& inputs, const UncertaintyPlan& plan,
                     const std::vector<std::vector<double>>& points, const JobControl& control) {
  SampleSet set;
  set.Part = plan.Part;
  set.Points = points;
  for (int r = 0; r < plan.Replications; ++r) set.Seeds.push_back(ReplicationSeed(plan.BaseSeed, r));
  const int total = static_cast<int>(points.size());
  const int mine = plan.Part.Size(total);

  // Each sample's inputs, checked once; a refused sample has no runs.
  std::vector<RunInputs> scenarios(static_cast<size_t>(mine));
  set.Runs.resize(static_cast<size_t>(mine));
  std::vector<int> runnable;
  for (int j = 0; j < mine; ++j) {
    scenarios[j] = InputsAt(inputs, plan.Inputs, points[static_cast<size_t>(plan.Part.Replication(j))]);
    set.Runs[j].Inputs = ValuesAsRun(scenarios[j], plan.Inputs);
    set.Runs[j].Refused = CheckReplicationInputs(scenarios[j]);
    if (set.Runs[j].Refused.empty()) runnable.push_back(j);
  }

  const int reps = plan.Replications;
  const int tasks = static_cast<int>(runnable.size()) * reps;
  std::vector<std::vector<std::optional<double>>> figures(static_cast<size_t>(tasks));
  std::vector<std::vector<double>> curves(static_cast<size_t>(tasks));
  std::vector<std::string> warnings(static_cast<size_t>(tasks));
  std::vector<std::vector<Problem>> gaveUp(static_cast<size_t>(tasks));
  const int workers = WorkerCount(plan.Threads, tasks);
  std::vector<Workspace> workspaces(static_cast<size_t>(workers));
  const bool finished = ForEachIndex(
      tasks, workers,
      [&](int t, int worker) {
        const int j = runnable[static_cast<size_t>(t / reps)];
        ReplicationRun run =
            RunReplication(scenarios[j], set.Seeds[t % reps], plan.Draws, workspaces[worker], plan.CurvePoints);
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

  for (int t = 0; t < tasks; ++t)
    if (!gaveUp[t].empty()) {
      const int j = runnable[static_cast<size_t>(t / reps)];
      set.Problems = std::move(gaveUp[t]);
      set.RefusedRun = "sample " + std::to_string(plan.Part.Replication(j)) + ", seed " +
                       std::to_string(set.Seeds[t % reps]);
      set.Runs.clear();
      return set;
    }
  if (!finished) {
    set.Cancelled = true;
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
      if (!figures[t][logSSR]) ++sample.UndefinedLogSSR;
      if (!warnings[t].empty()) sample.Warnings.push_back("seed " + std::to_string(set.Seeds[r]) + ": " + warnings[t]);
      own.push_back(std::move(figures[t]));
      ownCurves.push_back(std::move(curves[t]));
    }
    sample.Statistics = MeanStatistics(own);
    sample.RetailCurve = MeanCurve(ownCurves, plan.CurvePoints);
  }
  return set;
}

SampleSet JoinShards(const std::vector<SampleSet>& parts) {
  SampleSet whole;
  if (parts.empty()) return whole;
  whole.Seeds = parts.front().Seeds;
  whole.Points = parts.front().Points;
  const int count = static_cast<int>(parts.size());
  const int total = static_cast<int>(whole.Points.size());
  // Sample i is the (i / count)-th of shard i % count.
  for (int i = 0; i < total; ++i) whole.Runs.push_back(parts[i % count].Runs.at(static_cast<size_t>(i / count)));
  return whole;
}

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
  return values[order.back()];
}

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

std::vector<std::vector<double>> ProposePoints(const UncertaintyPlan& plan, const AbcGeneration& previous,
                                               int generation) {
  const Kernel kernel = KernelOf(plan, previous);
  std::vector<std::vector<double>> points;
  for (int k = 0; k < plan.Samples; ++k) {
    ProposalDraws draws(plan.BaseSeed, generation, k);
    const std::vector<double>& parent = previous.Set.Points[PickByWeight(previous.Weights, draws.Uniform())];
    std::vector<double> point = parent;
    for (int attempt = 0; attempt < kProposalTries; ++attempt) {
      std::vector<double> z(kernel.Dims.size());
      for (double& v : z) v = draws.Normal();
      std::vector<double> moved = parent;
      for (size_t a = 0; a < kernel.Dims.size(); ++a)
        for (size_t b = 0; b <= a; ++b) moved[kernel.Dims[a]] += kernel.Lower[a][b] * z[b];
      if (WithinSupport(plan, moved)) {
        point = std::move(moved);
        break;
      }
    }
    points.push_back(std::move(point));
  }
  return points;
}

AbcGeneration WeighGeneration(const UncertaintyPlan& plan, const AbcPlan& abc, SampleSet set,
                              const AbcGeneration* previous) {
  AbcGeneration g;
  const size_t logSSR = IndexOfStatistic(kLogSSRStatistic);
  for (const SampleRuns& runs : set.Runs) {
    const bool defined = runs.Refused.empty() && runs.UndefinedLogSSR == 0 && runs.Statistics.size() > logSSR &&
                         runs.Statistics[logSSR].has_value();
    g.Distance.push_back(defined ? *runs.Statistics[logSSR] : kInfinity);
  }
  std::vector<double> finite;
  for (double d : g.Distance)
    if (std::isfinite(d)) finite.push_back(d);
  std::sort(finite.begin(), finite.end());
  g.Weights.assign(g.Distance.size(), 0.0);
  g.Tolerance = kInfinity;
  if (!finite.empty()) {
    const size_t keep = static_cast<size_t>(std::ceil(abc.Keep * static_cast<double>(g.Distance.size())));
    g.Tolerance = finite[std::clamp<size_t>(keep, 1, finite.size()) - 1];
    if (previous) g.Tolerance = std::min(g.Tolerance, previous->Tolerance);
  }
  std::optional<Kernel> kernel;
  if (previous) kernel = KernelOf(plan, *previous);
  double total = 0;
  for (size_t i = 0; i < g.Distance.size(); ++i) {
    if (!(g.Distance[i] <= g.Tolerance)) continue;
    double w = 1;
    if (previous) {
      double mixture = 0;
      for (size_t j = 0; j < previous->Weights.size(); ++j)
        if (previous->Weights[j] > 0)
          mixture += previous->Weights[j] * KernelDensity(*kernel, previous->Set.Points[j], set.Points[i]);
      w = mixture > 0 ? PriorDensity(plan, set.Points[i]) / mixture : 0;
    }
    g.Weights[i] = w;
    total += w;
    if (w > 0) ++g.Kept;
  }
  if (total > 0)
    for (double& w : g.Weights) w /= total;
  g.EffectiveSampleSize = EffectiveSize(g.Weights);
  g.Set = std::move(set);
  return g;
}

Posterior PosteriorOf(const UncertaintyPlan& plan, const AbcGeneration& last) {
  Posterior post;
  post.Kept = last.Kept;
  post.EffectiveSampleSize = last.EffectiveSampleSize;
  post.Tolerance = last.Tolerance;
  const std::vector<std::vector<double>>& points = last.Set.Points;
  constexpr int kBins = 20;
  for (size_t d = 0; d < plan.Inputs.size(); ++d) {
    PosteriorInput in;
    in.Control = plan.Inputs[d].Control;
    std::vector<double> values;
    double lo = kInfinity, hi = -kInfinity;
    for (size_t i = 0; i < points.size(); ++i) {
      values.push_back(points[i][d]);
      if (last.Weights[i] > 0) {
        lo = std::min(lo, points[i][d]);
        hi = std::max(hi, points[i][d]);
      }
    }
    in.Median = WeightedQuantile(values, last.Weights, 0.5);
    in.P025 = WeightedQuantile(values, last.Weights, 0.025);
    in.P975 = WeightedQuantile(values, last.Weights, 0.975);
    if (lo <= hi) {
      if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
      }
      const double width = (hi - lo) / kBins;
      in.Shape.Density.assign(kBins, 0.0);
      for (int b = 0; b <= kBins; ++b) in.Shape.Edges.push_back(lo + width * b);
      for (size_t i = 0; i < points.size(); ++i) {
        if (!(last.Weights[i] > 0)) continue;
        const int b = std::clamp(static_cast<int>((points[i][d] - lo) / width), 0, kBins - 1);
        in.Shape.Density[b] += last.Weights[i] / width;
      }
    }
    post.Inputs.push_back(std::move(in));
  }
  std::vector<size_t> all(plan.Inputs.size());
  std::iota(all.begin(), all.end(), 0);
  const std::vector<std::vector<double>> cov = WeightedCovariance(points, last.Weights, all);
  post.Correlation.assign(all.size(), std::vector<double>(all.size(), 0.0));
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = 0; b < all.size(); ++b) {
      const double scale = std::sqrt(cov[a][a] * cov[b][b]);
      post.Correlation[a][b] = a == b ? 1.0 : scale > 0 ? cov[a][b] / scale : 0.0;
    }
  post.Predictive = Summarise(plan, last.Set, last.Weights).Statistics;
  return post;
}

std::vector<Problem> CheckAbcPlan(const AbcPlan& abc) {
  std::vector<Problem> out;
  if (!(abc.Keep > 0 && abc.Keep <= 1)) out.push_back({{}, {}, "the kept share must be above 0 and at most 1.", {}});
  if (abc.Generations < 0) out.push_back({{}, {}, "the generations must be 0 or more.", {}});
  return out;
}

AbcResult RunAbc(const RunInputs& inputs, const UncertaintyPlan& plan, const AbcPlan& abc,
                 const JobControl& control) {
  AbcResult result;
  result.Problems = CheckUncertaintyPlan(inputs, plan);
  if (!result.Problems.empty()) return result;
  UncertaintyPlan whole = plan;
  whole.Part = {};
  return RunAbcWith(plan, abc,
                    [&](const std::vector<std::vector<double>>& points, const JobControl& own) {
                      return RunSamples(inputs, whole, points, own);
                    },
                    control);
}

AbcResult RunAbcWith(const UncertaintyPlan& plan, const AbcPlan& abc, const SampleRunner& run,
                     const JobControl& control) {
  AbcResult result;
  result.Problems = CheckAbcPlan(abc);
  if (!result.Problems.empty()) return result;
  const int runsPerGeneration = plan.Samples * plan.Replications;
  const int totalRuns = runsPerGeneration * (abc.Generations + 1);
  for (int generation = 0; generation <= abc.Generations; ++generation) {
    JobControl own;
    own.Cancel = control.Cancel;
    if (control.Progress)
      own.Progress = [&, generation](int done, int) {
        control.Progress(generation * runsPerGeneration + done, totalRuns);
      };
    const std::vector<std::vector<double>> points =
        generation == 0 ? PriorPoints(plan) : ProposePoints(plan, result.Generations.back(), generation);
    SampleSet set = run(points, own);
    if (!set.Complete()) {
      result.Cancelled = set.Cancelled;
      result.Problems = set.Problems;
      result.RefusedRun = set.RefusedRun;
      return result;
    }
    result.Generations.push_back(
        WeighGeneration(plan, abc, std::move(set), generation == 0 ? nullptr : &result.Generations.back()));
    if (result.Generations.back().Kept == 0) {
      result.Problems.push_back(
          {{}, {}, "no sample of generation " + std::to_string(generation) + " gave a defined log SSR.", {}});
      return result;
    }
  }
  result.Result = PosteriorOf(plan, result.Generations.back());
  return result;
}

std::vector<UncertainDifference> CompareUnderUncertainty(const SampleSet& a, const SampleSet& b) {
  std::vector<UncertainDifference> out;
  const std::vector<std::string>& names = StatisticNames();
  for (size_t s = 0; s < names.size(); ++s) {
    UncertainDifference diff;
    diff.Name = names[s];
    std::vector<double> values;
    int lower = 0;
    for (size_t i = 0; i < a.Runs.size() && i < b.Runs.size(); ++i) {
      const SampleRuns &ra = a.Runs[i], &rb = b.Runs[i];
      if (!ra.Refused.empty() || !rb.Refused.empty() || !ra.Statistics[s] || !rb.Statistics[s]) continue;
      const double d = *rb.Statistics[s] - *ra.Statistics[s];
      values.push_back(d);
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
