#pragma once
// The one uniform source of the model and every draw built on it. Draw state
// (the Poisson cache and the saved normal deviate) lives here too and carries
// over from run to run; nothing reseeds it. In the keyed scheme the uniforms
// come from a counter-based generator and Enter starts each entity's draws
// afresh, its draw state included.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/draw_scheme.h"
#include "engine/parameter_set.h"

namespace torv {

struct PoissonCache {
  double LastMean = 0;
  double SqrtTwoMean = 0;
  double LogMean = 0;
  double G = 0;
};

struct SavedNormal {
  bool HaveSaved = false;
  double SavedValue = 0;
};

// Redraws a truncated normal may take before the run is stopped: far beyond
// what any sensible scenario needs (a bound one standard deviation away
// from the mean accepts about one draw in six).
constexpr long kTruncatedNormalMaxDraws = 1000000;

class RandomSource {
 public:
  // Seeded from the clock, then the start-up draw (one discarded PoissonDeviate(10)).
  RandomSource();
  // Seeded with an explicit 32-bit seed, then the same start-up draw.
  explicit RandomSource(uint32_t seed);
  // Plays back the given uniforms, with no start-up draw; running past the end
  // throws std::logic_error. For tests that follow the order of draws.
  static RandomSource Scripted(std::vector<float> uniforms);
  // The keyed scheme: Philox4x32-10 keyed by {seed, kKeyedSchemeVersion}.
  // There is no start-up draw: nothing is drawn before the first Enter.
  static RandomSource Keyed(uint32_t seed);

  // Keyed: the next draws are (stream, entity, 0), (stream, entity, 1), ...,
  // and the entity's carried draw state (saved normal, Poisson cache) starts
  // fresh. Sequential and scripted: does nothing at all.
  void Enter(DrawStream stream, uint64_t entity) {
    if (kind_ == Kind::Keyed) EnterKeyed(stream, entity);
  }
  // Scripted sources follow the sequential order, so they count as sequential.
  DrawScheme Scheme() const { return kind_ == Kind::Keyed ? DrawScheme::Keyed : DrawScheme::Sequential; }

  // One single-precision uniform in [0, 1) with 24 random bits.
  float u() {
    if (kind_ == Kind::Sequential) [[likely]]
      return ToUniform(gen_());
    if (kind_ == Kind::Keyed) {
      if (blockNext_ == block_.size()) NextBlock();
      return ToUniform(block_[blockNext_++]);
    }
    return NextScripted();
  }

  double UniformDeviate(double lo, double hi) { return (hi - lo) * static_cast<double>(u()) + lo; }
  int32_t RandomInteger(int32_t lo, int32_t hi);
  double StandardNormalDeviate();
  double NormalDeviate(double mean, double sd) { return StandardNormalDeviate() * sd + mean; }
  // Redraws until lo <= x <= hi; throws DrawLimitExceeded after
  // kTruncatedNormalMaxDraws draws.
  double TruncatedNormalDeviate(double mean, double sd, double lo, double hi);
  double PoissonDeviate(double mean);

  // 10 raised to a normal deviate, rounded half to even to whole days;
  // saturates at the largest 32-bit value.
  int32_t Log10NormalDays(double mean, double sd);
  double UniformScaledByLotMass(int size, double min, double max, const RealBySize& lotMassMean) {
    return UniformDeviate(min, max) * (lotMassMean[size] / lotMassMean[Large]);
  }
  bool DetectionTest(double concentration, double amount, double pOne);

  const PoissonCache& Poisson() const { return poisson_; }
  const SavedNormal& Normal() const { return normal_; }

 private:
  enum class Kind { Sequential, Keyed, Scripted };
  struct ScriptTag {};
  struct KeyedTag {};
  RandomSource(ScriptTag, std::vector<float> uniforms);
  RandomSource(KeyedTag, uint32_t seed);
  static float ToUniform(uint32_t word) { return static_cast<float>(word >> 8) * 0x1p-24f; }
  float NextScripted();
  void StartUp();
  void EnterKeyed(DrawStream stream, uint64_t entity);
  void NextBlock();

  Kind kind_ = Kind::Sequential;
  std::mt19937 gen_;
  // Keyed: the Philox key, the counter of the next block (stream, entity low
  // and high words, block index) and the four words of the current block.
  std::array<uint32_t, 2> key_{};
  std::array<uint32_t, 4> counter_{};
  std::array<uint32_t, 4> block_{};
  size_t blockNext_ = 4;
  PoissonCache poisson_;
  SavedNormal normal_;
  std::vector<float> scriptValues_;
  size_t scriptNext_ = 0;
};

// Sequential seeds the Mersenne Twister (with its start-up draw), keyed the counter-based generator.
RandomSource MakeRandomSource(DrawScheme scheme, uint32_t seed);

double LogGamma(double x);
inline double Log10(double x) { return std::log(x) / std::log(10.0); }
inline double Min(double a, double b) { return a >= b ? b : a; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// A double compared with a uniform is first rounded to single precision.
inline bool UniformBelow(float u, double p) { return u < static_cast<float>(p); }
inline bool UniformAbove(float u, double p) { return u > static_cast<float>(p); }

}  // namespace torv
