/*
 * Turns uniforms into the deviates the stages draw: integers, normals, Poisson counts, day counts
 * and detection results. They all take their uniforms through u(), fed by the Mersenne Twister, by
 * Philox blocks or by a script, so changing how many uniforms a method uses shifts what later
 * draws receive. The saved normal and the Poisson cache carry over between calls. With a keyed
 * source, Enter resets both and sets the counter, so it must come before an entity's draws.
 */
#include "engine/random_source.h"

#include <Random123/philox.h>

#include <limits>

#include "engine/refusal.h"
#include "support/number_text.h"
#include "support/seeds.h"

namespace torv {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kLogGammaCoefficients[6] = {76.1800917294715,  -86.5053203294168,   24.0140982408309,
                                             -1.23173957245015, 0.00120865097386618, -0.000005395239384953};

}  // namespace

RandomSource::RandomSource() : RandomSource(ClockSeed()) {}

RandomSource::RandomSource(uint32_t seed) : gen_(seed) { StartUp(); }

RandomSource::RandomSource(ScriptTag, std::vector<float> uniforms)
    : kind_(Kind::Scripted), scriptValues_(std::move(uniforms)) {}

// The Mersenne Twister is left default-seeded: the keyed scheme never draws from it.
RandomSource::RandomSource(KeyedTag, uint32_t seed) : kind_(Kind::Keyed), key_{seed, kKeyedSchemeVersion} {}

RandomSource RandomSource::Scripted(std::vector<float> uniforms) {
  return RandomSource(ScriptTag{}, std::move(uniforms));
}

RandomSource RandomSource::Keyed(uint32_t seed) { return RandomSource(KeyedTag{}, seed); }

RandomSource MakeRandomSource(DrawScheme scheme, uint32_t seed) {
  return scheme == DrawScheme::Keyed ? RandomSource::Keyed(seed) : RandomSource(seed);
}

void RandomSource::EnterKeyed(DrawStream stream, uint64_t entity) {
  counter_ = {static_cast<uint32_t>(stream), static_cast<uint32_t>(entity), static_cast<uint32_t>(entity >> 32), 0};
  // Marks the block as used up, so the next u() makes a new one and leftover words of the previous
  // entity are dropped.
  blockNext_ = block_.size();
  // A NaN mean matches no mean, so the entity's first Poisson draw fills the cache.
  poisson_ = {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0};
  normal_ = {};
}

// Each block gives four words, used in order. The block index is 32 bits: an
// entity would need 2^34 draws to wrap it, far past every redraw limit.
void RandomSource::NextBlock() {
  using Philox = r123::Philox4x32_R<10>;
  const Philox::ctr_type ctr = {{counter_[0], counter_[1], counter_[2], counter_[3]}};
  const Philox::key_type key = {{key_[0], key_[1]}};
  const Philox::ctr_type out = Philox()(ctr, key);
  for (size_t i = 0; i < block_.size(); ++i) block_[i] = out.v[i];
  blockNext_ = 0;
  ++counter_[3];
}

// Besides advancing the generator, this leaves the cache at mean 10, so a first mean of 0 doesn't
// match the initial LastMean and gets its own G.
void RandomSource::StartUp() { (void)PoissonDeviate(10); }

float RandomSource::NextScripted() {
  if (scriptNext_ >= scriptValues_.size()) throw std::logic_error("scripted uniforms exhausted");
  return scriptValues_[scriptNext_++];
}

int32_t RandomSource::RandomInteger(int32_t lo, int32_t hi) {
  // Widened to 64 bits because hi - lo + 1 can overflow 32. For 1..6 the span is 6, and a uniform
  // of 0.5 gives floor(4.0) = 4.
  const double span = static_cast<double>(static_cast<int64_t>(hi) - lo + 1);
  return static_cast<int32_t>(std::floor(static_cast<double>(u()) * span + lo));
}

double RandomSource::StandardNormalDeviate() {
  if (normal_.HaveSaved) {
    normal_.HaveSaved = false;
    return normal_.SavedValue;
  }
  double x1, x2, r;
  do {
    x1 = 2.0 * static_cast<double>(u()) - 1.0;
    x2 = 2.0 * static_cast<double>(u()) - 1.0;
    // Keeps points inside the unit circle; r = 0 would break the logarithm and the division below.
    r = x2 * x2 + x1 * x1;
  } while (r >= 1.0 || r == 0.0);
  const double f = std::sqrt(-2.0 * std::log(r) / r);
  // Saved before scaling, so the next call can apply its own mean and sd; that call takes no
  // uniforms.
  normal_.SavedValue = x1 * f;
  normal_.HaveSaved = true;
  return x2 * f;
}

double RandomSource::TruncatedNormalDeviate(double mean, double sd, double lo, double hi) {
  for (long draws = 0; draws < kTruncatedNormalMaxDraws; ++draws) {
    const double x = NormalDeviate(mean, sd);
    if (lo <= x && x <= hi) return x;
  }
  throw DrawLimitExceeded("no value between the bounds after " + std::to_string(kTruncatedNormalMaxDraws) + " draws");
}

double RandomSource::PoissonDeviate(double mean) {
  if (mean < 12.0) {
    // G means exp(-mean) here but a log term for means of 12 and up; sharing it works because an
    // equal mean always takes the same branch.
    if (mean != poisson_.LastMean) {
      poisson_.LastMean = mean;
      poisson_.G = std::exp(-mean);
    }
    double k = -1.0, t = 1.0;
    do {
      k += 1.0;
      t *= static_cast<double>(u());
    } while (!(t <= poisson_.G));
    return k;
  }
  if (mean != poisson_.LastMean) {
    poisson_.LastMean = mean;
    poisson_.SqrtTwoMean = std::sqrt(2.0 * mean);
    poisson_.LogMean = std::log(mean);
    poisson_.G = mean * poisson_.LogMean - LogGamma(mean + 1.0);
  }
  for (;;) {
    double y, k;
    do {
      y = std::tan(kPi * static_cast<double>(u()));
      k = poisson_.SqrtTwoMean * y + mean;
    } while (k < 0.0);
    k = std::floor(k);
    // Acceptance ratio of a rejection method with a Lorentzian envelope: k is kept unless the
    // uniform exceeds t.
    const double t = 0.9 * (1.0 + y * y) * std::exp(k * poisson_.LogMean - LogGamma(k + 1.0) - poisson_.G);
    if (!UniformAbove(u(), t)) return k;
  }
}

int32_t RandomSource::Log10NormalDays(double mean, double sd) {
  const double x = RoundHalfEven(std::pow(10.0, NormalDeviate(mean, sd)));
  if (!(x >= 0.0)) return 0;  // never negative; only a NaN lands here
  // Also catches infinity; casting a value beyond the int32_t range would be undefined.
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(x);
}

bool RandomSource::DetectionTest(double concentration, double amount, double pOne) {
  const double lambda = concentration * amount;
  const double n = PoissonDeviate(lambda);
  if (n == 0.0) return false;
  // The power is the chance that all n go undetected: with pOne 0.5 and n 2 it is 0.25, so a
  // uniform above 0.25 detects.
  return UniformAbove(u(), std::pow(1.0 - pOne, n));
}

double LogGamma(double x) {
  double t = x + 5.5;
  t = (x + 0.5) * std::log(t) - t;
  double s = 1.00000000019001;
  double y = x;
  for (double c : kLogGammaCoefficients) {
    y = y + 1.0;
    s = s + c / y;
  }
  return std::log(2.506628274631 * s / x) + t;
}

}  // namespace torv
