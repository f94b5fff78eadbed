#include "results/output_tables.h"

#include <array>
#include <optional>
#include <string>

#include "support/number_text.h"

namespace torv {
namespace {

constexpr int kSelectedColumn = 4;

// Output-statistics rows.
enum Row : int {
  kProduced = 1,
  kSelected,
  kToRetail,
  kTested,
  kByRoutine,
  kByFCS,
  kFailed,
  kQ90,
  kQ95,
  kQ99,
  kFCSTests,
  kFCSFailed
};

struct PlantCounts {
  std::array<int32_t, 4> NFCSTestsDone{}, NFCSTestsFailed{}, NLotsByRoutine{}, NLotsByFCS{}, NLotsTested{};
  // No value until the first failed lot: a size with none shows an empty cell, not "0".
  std::array<std::optional<int32_t>, 4> NLotsFailed{};
};

PlantCounts CountLots(const RunArrays& a) {
  PlantCounts c;
  for (int p = Large; p <= VerySmall; ++p) {
    const PlantLots& L = a.Lots[p];
    for (int32_t j = 1; j <= a.NLots; ++j) {
      if (L.FCSSampled[j]) ++c.NFCSTestsDone[p];
      if (L.FCSResult[j]) ++c.NFCSTestsFailed[p];
      if (L.SampledByRule[j]) ++c.NLotsByRoutine[p];
      if (L.SampledByFCS[j]) ++c.NLotsByFCS[p];
      if (L.SampledByRule[j] || L.SampledByFCS[j]) ++c.NLotsTested[p];
      if (L.LotResult[j]) c.NLotsFailed[p] = c.NLotsFailed[p].value_or(0) + 1;
    }
  }
  return c;
}

void WriteSizeRow(TextGrid& g, int row, const std::array<int32_t, 4>& bySize) {
  for (int p = Large; p <= VerySmall; ++p) g.SetText(row, p, std::to_string(bySize[p]));
}

void WriteOutputStats(const RunArrays& a, const PlantCounts& c, ResultGrids& grids) {
  TextGrid& g = grids.flxOutputStats;
  const TextGrid& calibration = grids.flxCalibration;
  WriteSizeRow(g, kProduced, {0, a.NLots, a.NLots, a.NLots});
  WriteSizeRow(g, kSelected, a.NLotsSelected);
  WriteSizeRow(g, kToRetail, a.NLotsToRetail);
  g.SetText(kToRetail, kSelectedColumn, std::to_string(a.NRetailLots));
  WriteSizeRow(g, kTested, c.NLotsTested);
  WriteSizeRow(g, kByRoutine, c.NLotsByRoutine);
  WriteSizeRow(g, kByFCS, c.NLotsByFCS);
  for (int p = Large; p <= VerySmall; ++p)
    g.SetText(kFailed, p, c.NLotsFailed[p] ? std::to_string(*c.NLotsFailed[p]) : std::string());
  // The calibration's "Retail" 90th, 95th and 99th texts, as shown.
  g.SetText(kQ90, kSelectedColumn, calibration.Text(3, 2));
  g.SetText(kQ95, kSelectedColumn, calibration.Text(4, 2));
  g.SetText(kQ99, kSelectedColumn, calibration.Text(5, 2));
  for (const int row : {kQ90, kQ95, kQ99})
    if (const auto figure = grids.FigureAt("flxCalibration", row - kQ90 + 3, 2))
      grids.Figures.push_back({"flxOutputStats", row, kSelectedColumn, *figure});
  WriteSizeRow(g, kFCSTests, c.NFCSTestsDone);
  WriteSizeRow(g, kFCSFailed, c.NFCSTestsFailed);
}

void WriteContingency(const ContingencyTable& counts, TextGrid& g) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) g.SetText(r, c, std::to_string(counts[r][c]));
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

void FillOutputTables(const ParameterSet& p, const RunArrays& a, ResultGrids& grids) {
  const PlantCounts counts = CountLots(a);
  WriteOutputStats(a, counts, grids);

  const PlantLots& large = a.Lots[Large];
  ContingencyTable table{};
  for (int32_t j = 1; j <= a.NLots; ++j) ++table[FCSStatus(large, j)][LotStatus(large, j)];
  WriteContingency(table, grids.flxContingency);

  // A negative lag is refused before a run; should one arrive, pairs whose
  // product lot falls before lot 1 are left out like those past the last lot.
  table = {};
  const int64_t lag = ContingencyLag(p.LagReportFCS);
  for (int32_t j = 1; j <= a.NLots; ++j) {
    const int64_t k = j + lag;
    if (k < 1 || k > a.NLots) continue;
    ++table[FCSStatus(large, j)][LotStatus(large, static_cast<int32_t>(k))];
  }
  WriteContingency(table, grids.flxContingencyLag);
  grids.ContingencyCount = table;
}

}  // namespace torv
