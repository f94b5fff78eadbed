/*
 * Gives the arrays of a run their size and clears what an earlier run left in them. It must run
 * before stages that index the arrays by lot.
 */
#include "model/run_arrays.h"

#include <algorithm>

namespace torv {

void PlantLots::Resize(int32_t nLots) {
  // Lots are numbered from 1, so element 0 is spare: 3 lots need 4 elements.
  const size_t n = static_cast<size_t>(nLots) + 1;
  for (auto* v : {&FCSSampled, &EnhancedCleaning, &FCSResult, &LotResult, &SampledByRule, &SampledByFCS})
    *v = std::vector<Flag>(n, 0);
  Day = std::vector<int32_t>(n, 0);
  for (auto* v : {&FCSSwabArea, &GIPEffic, &CEAdded, &FCSArea, &FCSSanitationEffic, &FCSLsspAtEndLot, &LM, &LMPP,
                  &LMRetail, &Lspp, &LotMass, &LotMassSampled, &Ratio, &TC, &PPReduct})
    *v = std::vector<double>(n, 0.0);
}

void SizeRunArrays(int32_t nLots, RunArrays& a) {
  // A negative count is sized as 0 lots, while NLots keeps the number as given.
  const int32_t n = std::max<int32_t>(nLots, 0);
  a.NLots = nLots;
  a.Lots[0] = PlantLots{};
  for (int s = Large; s <= VerySmall; ++s) a.Lots[s].Resize(n);
  a.ContaminationDay[0].clear();
  for (int s = Large; s <= VerySmall; ++s) a.ContaminationDay[s] = std::vector<Flag>(kLastCalendarDay + 1, 0);
  a.RetailLM = std::vector<double>(static_cast<size_t>(n) + 1, 0.0);
  a.RetailSelection = std::vector<std::pair<int32_t, int32_t>>(static_cast<size_t>(n) + 1, {0, 0});
  a.NLotsSelected = {};
  a.NLotsToRetail = {};
  a.NRetailLots = 0;
}

}  // namespace torv
