#include <bit>
#include <cstdint>

#include "engine/stages.h"

namespace torv {
namespace {

// 10^(Log10(1 - GIPEffic) + GrowthFactor), the growth to retail. pow gives
// the same bits for the same argument, so the factor is computed once for
// lots without packaging (efficiency 0, whatever its sign) and reused for an
// efficiency equal to the last one (a range of one value).
class GrowthFactor {
 public:
  explicit GrowthFactor(double growth) : growth_(growth), withoutPackaging_(std::pow(10.0, Log10(1 - 0.0) + growth)) {}

  double Factor(double efficiency) {
    if (efficiency == 0) return withoutPackaging_;
    if (std::bit_cast<uint64_t>(efficiency) != std::bit_cast<uint64_t>(lastEfficiency_)) {
      lastEfficiency_ = efficiency;
      lastFactor_ = std::pow(10.0, Log10(1 - efficiency) + growth_);
    }
    return lastFactor_;
  }

 private:
  double growth_;
  double withoutPackaging_;
  double lastEfficiency_ = 0;  // never looked up: 0 takes the branch above
  double lastFactor_ = 0;
};

void PostProcessLots(const ParameterSet& p, RandomSource& rng, RunArrays& a, GrowthFactor& growth, int s, int32_t first,
                     int32_t last) {
  PlantLots& L = a.Lots[s];
  for (int32_t j = first; j <= last; ++j) {
    const uint64_t lot = PlantEntity(s, static_cast<uint64_t>(j));
    rng.Enter(DrawStream::PostProcessing, lot);
    if (UniformBelow(rng.u(), p.PPFrac[s])) L.PPReduct[j] = rng.UniformDeviate(p.PPMinReduct[s], p.PPMaxReduct[s]);
    else L.PPReduct[j] = 0;
    L.LMPP[j] = (1 - L.PPReduct[j]) * L.LM[j];

    if (!L.SampledByRule[j] && !L.SampledByFCS[j]) L.LotResult[j] = 0;
    else {
      rng.Enter(DrawStream::ProductTest, lot);
      L.LotResult[j] = rng.DetectionTest(L.LMPP[j], L.LotMassSampled[j], p.PDetectOneLot);
    }

    rng.Enter(DrawStream::Packaging, lot);

    if (UniformBelow(rng.u(), p.GIPFrac[s])) L.GIPEffic[j] = rng.UniformDeviate(p.GIPEfficMin, p.GIPEfficMax);
    else L.GIPEffic[j] = 0;

    L.LMRetail[j] = growth.Factor(L.GIPEffic[j]) * L.LMPP[j];
  }
}

}  // namespace

void PostProcess(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  GrowthFactor growth(p.GrowthFactor);
  for (int s = Large; s <= VerySmall; ++s) PostProcessLots(p, rng, a, growth, s, 1, p.NLots);
}

void PostProcessChunk(const ParameterSet& p, RandomSource& rng, RunArrays& a, int s, int32_t first, int32_t last) {
  GrowthFactor growth(p.GrowthFactor);
  PostProcessLots(p, rng, a, growth, s, first, last);
}

}  // namespace torv
