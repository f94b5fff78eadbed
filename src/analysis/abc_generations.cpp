// The ABC generations of an uncertainty analysis: rejection on the prior
// sample, then ABC-SMC generations moved by a normal kernel and weighted by
// prior density over the kernel mixture.
#include <Random123/philox.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/statistic_table.h"
#include "analysis/uncertainty.h"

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

// The inputs the kernel moves: every one that is not fixed.
std::vector<size_t> MovingInputs(const UncertaintyPlan& plan) {
  // Positions matter as much as members: row a of the kernel's matrices belongs to input Dims[a],
  // so the ascending order found here has to be the one used throughout.
  std::vector<size_t> dims;
  for (size_t d = 0; d < plan.Inputs.size(); ++d)
    if (plan.Inputs[d].Kind != Distribution::Fixed) dims.push_back(d);
  return dims;
}

// Multiplies the densities of the moving inputs, which treats them as independent. Fixed inputs
// are left out, and a plan with nothing but fixed inputs gives 1.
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

// Divides by the sum of the weights, so they need not be normalised, and makes no n - 1
// correction: values 1 and 3 at equal weight have mean 2 and variance 1. A single weighted point
// gives zeros throughout, which Cholesky refuses and KernelOf then handles.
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
  // Without a positive weight the zero matrix goes back before the means are divided by 0.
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
      // Uses entries of L that are already filled, so rows must run downwards and columns left to
      // right. For [[4, 2], [2, 5]] the rows become [2, 0] and [1, 2], the last from sqrt(5 - 1 *
      // 1).
      for (size_t k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
      if (i == j) {
        // The negated test also stops a NaN, which would otherwise spread through the factor.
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

// ProposePoints and WeighGeneration both build their kernel here from the same previous
// generation. They must agree, because the weights divide by the density of the very moves that
// made the points.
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
      // Squared because the diagonal holds variances: a prior width of 200 gives a step of 0.2 and
      // a floor of 0.04. The spread it is compared with below has already been doubled.
      const double floor = std::pow(1e-3 * PriorWidth(plan.Inputs[k.Dims[a]]), 2);
      for (size_t b = 0; b < cov.size(); ++b)
        if (a != b) cov[a][b] = 0;
      cov[a][a] = std::max(cov[a][a], floor);
    }
    k.Lower = Cholesky(cov);
  }
  const double pi2 = 2 * std::acos(-1.0);
  k.LogNormaliser = 0.5 * static_cast<double>(k.Dims.size()) * std::log(pi2);
  // The diagonal of L multiplies up to |L|, the square root of the covariance's determinant, so
  // its logs are summed here.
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
    // Takes off the part explained by the earlier z, so the inputs must be solved in order. With
    // one input, L = 2 and a move from 1 to 5, z is 2 and the density is exp(-2) / (2 sqrt(2 pi)),
    // about 0.027.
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
      : key_{{seed, kProposalKey}},
        generation_(static_cast<uint32_t>(generation)),
        proposal_(static_cast<uint32_t>(proposal)) {}

  double Uniform() {
    if (used_ == 4) {
      // The block number moves on with each refill, so one proposal's words do not repeat while
      // its generation and proposal words stay fixed.
      r123::Philox4x32::ctr_type counter{{generation_, proposal_, block_++, 0}};
      words_ = r123::Philox4x32()(counter, key_);
      used_ = 0;
    }
    // The half keeps the result strictly between 0 and 1, from 0.5 / 2^32 to 1 - 0.5 / 2^32, so
    // the logarithm in Normal stays finite.
    return (static_cast<double>(words_[used_++]) + 0.5) / 4294967296.0;
  }
  // A standard normal by Box and Muller, one of each pair (the other is
  // dropped, so every draw takes the same two uniforms).
  double Normal() {
    // Two separate declarators fix the order of the draws. Calls inside one expression could be
    // evaluated in either order and change the result between compilers.
    const double u1 = Uniform(), u2 = Uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::acos(-1.0) * u2);
  }

 private:
  r123::Philox4x32::key_type key_;
  uint32_t generation_, proposal_, block_ = 0;
  r123::Philox4x32::ctr_type words_{};
  // Four means the block is used up, so the first Uniform fills words_ before reading it.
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

// Bounds are checked on every input, and the negated test turns a NaN away. The density is tested
// as well because a point of zero prior density would get weight 0 in WeighGeneration and waste
// its runs.
bool WithinSupport(const UncertaintyPlan& plan, const std::vector<double>& point) {
  for (size_t d = 0; d < plan.Inputs.size(); ++d) {
    const Support s = SupportOf(plan.Inputs[d]);
    if (!(point[d] >= s.Low && point[d] <= s.High)) return false;
  }
  return PriorDensity(plan, point) > 0;
}

// The squared sum over the sum of squares, unchanged by scaling the weights. Four equal weights
// give 4, while 0.5, 0.25, 0.25 give 1 / 0.375, about 2.7.
double EffectiveSize(const std::vector<double>& weights) {
  double sum = 0, squares = 0;
  for (double w : weights) {
    sum += w;
    squares += w * w;
  }
  return squares > 0 ? sum * sum / squares : 0;
}

}  // namespace

UncertaintyPlan GenerationPlan(const UncertaintyPlan& plan, int generation) {
  UncertaintyPlan own = plan;
  own.Part = {};
  own.OwnSeeds = true;
  // Keeps the generations' sample numbers apart: with 100 samples each, generation 2 starts at
  // sample 200.
  own.FirstSample = generation * plan.Samples;
  return own;
}

// Each proposal has its own draws: the first uniform picks the parent, the following ones make the
// moves. Changing the order or number of draws changes the points for a given seed. Fixed inputs
// keep the parent's value.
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
      // Every try starts again from the parent. Moving on from a rejected point would add up
      // steps, and the kernel density used for the weights would no longer describe the move.
      std::vector<double> moved = parent;
      // Adding L z to the parent gives a step whose covariance is L L', the kernel's own.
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

// Turns a generation's runs into distances, a tolerance and normalised weights. A null previous
// marks the prior sample, whose kept points weigh the same; later ones are weighted against the
// generation they were proposed from.
AbcGeneration WeighGeneration(const UncertaintyPlan& plan, const AbcPlan& abc, SampleSet set,
                              const AbcGeneration* previous) {
  AbcGeneration g;
  const size_t logSSR = IndexOfStatistic(kLogSSRStatistic);
  for (const SampleRuns& runs : set.Runs) {
    // One undefined log SSR among a sample's replications is enough to give it an infinite
    // distance. The size test has to come before the element is read.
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
    // The share is taken of all samples, not just those with a finite distance: 0.25 of 10 rounds
    // up to 3, so the third smallest distance is the tolerance. With two finite distances the
    // clamp settles for the second. Ties at the tolerance are all kept.
    const size_t keep = static_cast<size_t>(std::ceil(abc.Keep * static_cast<double>(g.Distance.size())));
    g.Tolerance = finite[std::clamp<size_t>(keep, 1, finite.size()) - 1];
    // Holds the tolerance at or below the previous generation's, so a generation may keep fewer
    // samples than its share.
    if (previous) g.Tolerance = std::min(g.Tolerance, previous->Tolerance);
  }
  std::optional<Kernel> kernel;
  if (previous) kernel = KernelOf(plan, *previous);
  double total = 0;
  for (size_t i = 0; i < g.Distance.size(); ++i) {
    if (!(g.Distance[i] <= g.Tolerance)) continue;
    double w = 1;
    if (previous) {
      // The density with which the previous generation's weighted parents would propose this
      // point. Dividing the prior by it offsets the crowding of proposals around heavy parents:
      // prior density 0.1 over a mixture of 0.2 gives 0.5 before normalising.
      double mixture = 0;
      for (size_t j = 0; j < previous->Weights.size(); ++j)
        if (previous->Weights[j] > 0)
          mixture += previous->Weights[j] * KernelDensity(*kernel, previous->Set.Points[j], set.Points[i]);
      // Far from every parent the mixture can underflow to 0, and the weight is then 0 instead of
      // a division by zero.
      w = mixture > 0 ? PriorDensity(plan, set.Points[i]) / mixture : 0;
    }
    g.Weights[i] = w;
    total += w;
    if (w > 0) ++g.Kept;
  }
  // The next generation's mixture and the histogram in PosteriorOf count on weights that sum to 1.
  if (total > 0)
    for (double& w : g.Weights) w /= total;
  g.EffectiveSampleSize = EffectiveSize(g.Weights);
  // Moved last, because the loops above still read the runs and points from set.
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
      // Values of zero weight go in too, so that values and last.Weights stay aligned by index;
      // the range below comes from weighted points alone.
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
      // Kept points that share one value get a range of width 1 around it, since a zero width
      // would break the divisions below.
      if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
      }
      const double width = (hi - lo) / kBins;
      in.Shape.Density.assign(kBins, 0.0);
      for (int b = 0; b <= kBins; ++b) in.Shape.Edges.push_back(lo + width * b);
      for (size_t i = 0; i < points.size(); ++i) {
        if (!(last.Weights[i] > 0)) continue;
        // The highest value would land one past the end: from 0 to 10 the width is 0.5, so 10
        // gives bin 20, clamped to 19. Dividing the weight by the width makes the bars' area sum
        // to 1.
        const int b = std::clamp(static_cast<int>((points[i][d] - lo) / width), 0, kBins - 1);
        in.Shape.Density[b] += last.Weights[i] / width;
      }
    }
    post.Inputs.push_back(std::move(in));
  }
  // Takes fixed inputs as well, so rows and columns match plan.Inputs. An input without variance
  // gets correlation 0 with the others.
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
  // Written as a negation so that a NaN share is refused too.
  if (!(abc.Keep > 0 && abc.Keep <= 1)) out.push_back({{}, {}, "the kept share must be above 0 and at most 1.", {}});
  if (abc.Generations < 0) out.push_back({{}, {}, "the generations must be 0 or more.", {}});
  return out;
}

std::vector<std::vector<double>> NextPoints(const UncertaintyPlan& plan, const std::vector<AbcGeneration>& earlier) {
  if (earlier.empty()) return PriorPoints(plan);
  // Generation 0 is the prior sample, so the number of earlier generations is also the number of
  // the next one.
  return ProposePoints(plan, earlier.back(), static_cast<int>(earlier.size()));
}

std::optional<Problem> AddGeneration(const UncertaintyPlan& plan, const AbcPlan& abc,
                                     std::vector<AbcGeneration>& generations, SampleSet set) {
  // Points into the vector, so the weighing must be finished before push_back, which may move the
  // elements and leave it dangling.
  const AbcGeneration* previous = generations.empty() ? nullptr : &generations.back();
  AbcGeneration weighed = WeighGeneration(plan, abc, std::move(set), previous);
  generations.push_back(std::move(weighed));
  if (generations.back().Kept > 0) return std::nullopt;
  return Problem{
      {}, {}, "no sample of generation " + std::to_string(generations.size() - 1) + " gave a defined log SSR.", {}};
}

AbcResult RunAbc(const RunInputs& inputs, const UncertaintyPlan& plan, const AbcPlan& abc, const JobControl& control,
                 std::vector<AbcGeneration> earlier) {
  AbcResult result;
  result.Problems = CheckUncertaintyPlan(inputs, plan);
  if (!result.Problems.empty()) return result;
  return RunAbcWith(
      plan, abc,
      [&](const UncertaintyPlan& generation, const std::vector<std::vector<double>>& points, const JobControl& own) {
        return RunSamples(inputs, generation, points, own);
      },
      control, std::move(earlier));
}

// Continues after the earlier generations, if there are some: each round gets points, runs them,
// and weighs them against the last generation. An early return keeps the finished generations but
// sets no posterior.
AbcResult RunAbcWith(const UncertaintyPlan& plan, const AbcPlan& abc, const SampleRunner& run,
                     const JobControl& control, std::vector<AbcGeneration> earlier) {
  AbcResult result;
  result.Problems = CheckAbcPlan(abc);
  if (!result.Problems.empty()) return result;
  result.Generations = std::move(earlier);
  const int first = static_cast<int>(result.Generations.size());
  const int runsPerGeneration = plan.Samples * plan.Replications;
  // One more than abc.Generations because the prior sample counts as generation 0. For 3
  // generations, 2 already done and 500 runs each, 1000 runs remain; having more than asked gives
  // 0.
  const int totalRuns = runsPerGeneration * std::max(0, abc.Generations + 1 - first);
  for (int generation = first; generation <= abc.Generations; ++generation) {
    JobControl own;
    own.Cancel = control.Cancel;
    if (control.Progress)
      own.Progress = [&, generation](int done, int) {
        // Shifts the runner's count by the generations finished in this call, so 40 runs into the
        // second of them reads 540 at 500 runs each.
        control.Progress((generation - first) * runsPerGeneration + done, totalRuns);
      };
    const std::vector<std::vector<double>> points = NextPoints(plan, result.Generations);
    SampleSet set = run(GenerationPlan(plan, generation), points, own);
    if (!set.Complete()) {
      result.Cancelled = set.Cancelled;
      result.Problems = set.Problems;
      result.RefusedRun = set.RefusedRun;
      return result;
    }
    if (std::optional<Problem> none = AddGeneration(plan, abc, result.Generations, std::move(set))) {
      result.Problems.push_back(std::move(*none));
      return result;
    }
  }
  if (!result.Generations.empty()) result.Result = PosteriorOf(plan, result.Generations.back());
  return result;
}

}  // namespace torv::analysis
