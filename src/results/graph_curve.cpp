#include "results/graph_curve.h"

#include "model/random_source.h"
#include "model/sorting.h"

namespace torv {

std::optional<CurvePoints> GraphCurve(const ModelState& model, GraphChoice choice) {
  const RunArrays& a = model.Arrays;
  CurvePoints curve;
  curve.YTitle = "Cumulative Probability";
  const double* source = nullptr;
  int32_t n = 0;
  if (choice == GraphChoice::LMRetail) {
    curve.XTitle = "log10 Lm Conc (cfu/gm) at Retail";
    source = a.RetailLM.data();
    n = a.NRetailLots;
  } else if (choice == GraphChoice::LsppFCS) {
    curve.XTitle = "log10 Lspp Conc (cfu/cm^2) on FCS";
    source = a.Lots[Large].FCSLsspAtEndLot.data();
    n = a.NLots;
  } else {
    return std::nullopt;
  }
  if (a.NLots < 1 || n < 1) return curve;
  if (n >= kGraphPointLimit) return std::nullopt;

  std::vector<double> values(source, source + n + 1);  // 1-based copy
  sort(n, values.data());
  for (int32_t i = 1; i <= n; ++i) {
    if (!(values[i] > 0)) continue;
    curve.Y.push_back((i - 0.5) / n);
    curve.X.push_back(Log10(values[i]));
  }
  return curve;
}

}  // namespace torv
