/*
 * Takes each lot from LM through treatment to LMPP, tests that level if the lot was sampled, then
 * applies packaging and growth to get LMRetail. All draws share one generator, so reordering the
 * calls on it would change the results of a seeded run.
 */
#include "model/stages.h"

namespace torv {

void PostProcess(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  for (int s = Large; s <= VerySmall; ++s) {
    PlantLots& L = a.Lots[s];
    for (int32_t j = 1; j <= p.NLots; ++j) {
      if (UniformBelow(rng.u(), p.PPFrac[s]))
        L.PPReduct[j] = rng.UniformDeviate(p.PPMinReduct[s], p.PPMaxReduct[s]);
      else
        L.PPReduct[j] = 0;
      L.LMPP[j] = (1 - L.PPReduct[j]) * L.LM[j];

      if (!L.SampledByRule[j] && !L.SampledByFCS[j])
        L.LotResult[j] = 0;
      else
        L.LotResult[j] = rng.DetectionTest(L.LMPP[j], L.LotMassSampled[j], p.PDetectOneLot);

      if (UniformBelow(rng.u(), p.GIPFrac[s]))
        L.GIPEffic[j] = rng.UniformDeviate(p.GIPEfficMin, p.GIPEfficMax);
      else
        L.GIPEffic[j] = 0;

      // With an efficiency of 0.9 and a growth factor of 2 the exponent is -1 + 2 = 1, a tenfold
      // rise; with efficiency 0 it is a hundredfold.
      L.LMRetail[j] = std::pow(10.0, Log10(1 - L.GIPEffic[j]) + p.GrowthFactor) * L.LMPP[j];
    }
  }
}

}  // namespace torv
