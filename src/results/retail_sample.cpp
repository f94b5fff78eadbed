/*
 * Builds the retail sample through one list of selections: the counts per plant size are fixed
 * first, consecutive lots from a random start then fill the list, and the LM values of the lots
 * that reach retail are copied out last. The counts add up to NLots, so the copying can read
 * entries 1 to NLots. The lot results must already be in the arrays.
 */
#include "results/retail_sample.h"

#include "inputs/control_catalogue.h"

#include <algorithm>
#include <cmath>

#include "support/number_text.h"

namespace torv {
namespace {

// Shares are typed as decimals: 0.7 and 0.3 must not be refused because their
// binary sum lands a hair above 1. Any excess this small moves the rounded
// counts by at most the one lot that the cap takes back.
constexpr double kShareSumSlack = 1e-9;

// A nan product fails count > 0 and gives 0. The upper cap comes before the cast, so the cast
// stays in range.
int32_t ShareOfLots(int32_t nLots, double fraction) {
  const double count = RoundHalfEven(static_cast<double>(nLots) * fraction);
  // Shares outside 0..1 are refused before a run; the clamp only keeps the
  // selection inside its array should one slip through.
  if (!(count > 0)) return 0;
  if (count > nLots) return nLots;
  return static_cast<int32_t>(count);
}

void FillSelections(int32_t nLots, RandomSource& rng, RunArrays& a) {
  const int32_t modulus = nLots - WarmUpLots;
  int32_t k = 1;
  for (int s = Large; s <= VerySmall; ++s) {
    rng.Enter(DrawStream::RetailSample, PlantEntity(s, 0));
    const int32_t start = rng.RandomInteger(WarmUpLots + 1, nLots);
    for (int32_t i = 1; i <= a.NLotsSelected[s]; ++i) {
      // Steps through lots 100 to nLots and wraps round: with 103 lots the modulus is 4, and a
      // start of 102 gives 102, 103, 100, 101, then 102 again. A size with more than nLots - 99
      // selections therefore repeats lots.
      const int32_t lot = (start + i - 1) % modulus + WarmUpLots + 1;
      a.RetailSelection[k] = {s, lot};
      ++k;
    }
  }
}

void FillRetailValues(const ParameterSet& p, int32_t nLots, RunArrays& a) {
  const bool dispose = p.LotPositiveActionDispose == 1;
  int32_t m = 0;
  for (int32_t k = 1; k <= nLots; ++k) {
    const auto [s, lot] = a.RetailSelection[k];
    const PlantLots& lots = a.Lots[s];
    if (dispose && lots.LotResult[lot]) continue;
    // m closes the gaps that disposed lots leave, so RetailLM is filled without holes from 1 to
    // NRetailLots.
    ++m;
    a.RetailLM[m] = lots.LMRetail[lot];
    ++a.NLotsToRetail[s];
  }
  a.NRetailLots = m;
}

}  // namespace

std::array<int32_t, 4> RetailSelectionCounts(int32_t nLots, double fractionLarge, double fractionSmall) {
  std::array<int32_t, 4> counts{};
  if (nLots <= 0) return counts;
  counts[Large] = ShareOfLots(nLots, fractionLarge);
  counts[Small] = ShareOfLots(nLots, fractionSmall);
  int32_t excess = counts[Large] + counts[Small] - nLots;
  if (excess > 0) {
    // For 52 + 52 of 103 lots the excess is 1, which leaves 52, 51 and no Very Small lots.
    const int32_t fromSmall = std::min(excess, counts[Small]);
    counts[Small] -= fromSmall;
    counts[Large] -= excess - fromSmall;
  }
  counts[VerySmall] = Max(0, nLots - (counts[Large] + counts[Small]));
  return counts;
}

void SelectRetailLots(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  const int32_t nLots = a.NLots;
  // Cleared before the early return, so a short run keeps no counts from an earlier one.
  a.NLotsSelected = {};
  a.NLotsToRetail = {};
  a.NRetailLots = 0;
  if (nLots < WarmUpLots + 1) return;
  a.NLotsSelected = RetailSelectionCounts(nLots, p.FractionProduced[Large], p.FractionProduced[Small]);
  FillSelections(nLots, rng, a);
  FillRetailValues(p, nLots, a);
}

std::vector<Problem> CheckRetailInputs(const ParameterSet& p) {
  const double large = p.FractionProduced[Large];
  const double small = p.FractionProduced[Small];
  std::vector<Problem> out;
  // The negated comparison refuses nan as well.
  if (!(large >= 0))
    out.push_back(
        ValueProblem(p, &p.FractionProduced[Large], "must be 0 or more; it is " + FormatGeneral15(large) + "."));
  if (!(small >= 0))
    out.push_back(
        ValueProblem(p, &p.FractionProduced[Small], "must be 0 or more; it is " + FormatGeneral15(small) + "."));
  if (out.empty() && !(large + small <= 1 + kShareSumSlack))
    out.push_back(ValueProblem(p, &p.FractionProduced[Large],
                               "together with \"" + CaptionOf(p, &p.FractionProduced[Small]) + "\" it adds up to " +
                                   FormatGeneral15(large + small) +
                                   "; the two shares must add up to at most 1 (Very Small plants take what is left)."));
  return out;
}

}  // namespace torv
