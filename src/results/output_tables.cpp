#include "results/output_tables.h"

#include <array>
#include <optional>
#include <string>

#include "support/number_text.h"

namespace torv {
namespace {

RunCounts CountLots(const RunArrays& a) {
  RunCounts c;
  c.RetailLots = a.NRetailLots;
  c.Selected = a.NLotsSelected;
  c.ToRetail = a.NLotsToRetail;
  for (int p = Large; p <= VerySmall; ++p) {
    c.Produced[p] = a.NLots;
    const PlantLots& L = a.Lots[p];
    for (int32_t j = 1; j <= a.NLots; ++j) {
      if (L.FCSSampled[j]) ++c.FCSTests[p];
      if (L.FCSResult[j]) ++c.FCSTestsFailed[p];
      if (L.SampledByRule[j]) ++c.ByRoutine[p];
      if (L.SampledByFCS[j]) ++c.ByFCS[p];
      if (L.SampledByRule[j] || L.SampledByFCS[j]) ++c.Tested[p];
      // No value until the first failed lot: a size with none shows an empty cell, not "0".
      if (L.LotResult[j]) c.Failed[p] = c.Failed[p].value_or(0) + 1;
    }
  }
  return c;
}

}  // namespace

int FCSStatus(const PlantLots& lots, int32_t j) {
  if (!lots.FCSSampled[j]) return 3;
  return lots.FCSResult[j] ? 1 : 2;
}

int LotStatus(const PlantLots& lots, int32_t k) {
  if (!(lots.SampledByRule[k] || lots.SampledByFCS[k])) return 3;
  return lots.LotResult[k] ? 1 : 2;
}

int64_t ContingencyLag(double lagReportFCS) {
  const double lag = RoundHalfEven(lagReportFCS);
  // Far beyond any lot count; keeps a huge typed lag from overflowing.
  constexpr double kBeyondAnyRun = 1e15;
  if (!(lag < kBeyondAnyRun)) return static_cast<int64_t>(kBeyondAnyRun);
  if (!(lag > -kBeyondAnyRun)) return -static_cast<int64_t>(kBeyondAnyRun);
  return static_cast<int64_t>(lag);
}

void CountOutputs(const ParameterSet& p, const RunArrays& a, RunResult& result) {
  result.Counts = CountLots(a);
  result.Q90 = result.Retail[3];
  result.Q95 = result.Retail[4];
  result.Q99 = result.Retail[5];

  const PlantLots& large = a.Lots[Large];
  result.Simultaneous = {};
  for (int32_t j = 1; j <= a.NLots; ++j) ++result.Simultaneous[FCSStatus(large, j)][LotStatus(large, j)];

  // A negative lag is refused before a run; should one arrive, pairs whose
  // product lot falls before lot 1 are left out like those past the last lot.
  result.Lagged = {};
  const int64_t lag = ContingencyLag(p.LagReportFCS);
  for (int32_t j = 1; j <= a.NLots; ++j) {
    const int64_t k = j + lag;
    if (k < 1 || k > a.NLots) continue;
    ++result.Lagged[FCSStatus(large, j)][LotStatus(large, static_cast<int32_t>(k))];
  }
}

}  // namespace torv
