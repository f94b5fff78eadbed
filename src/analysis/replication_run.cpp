#include "analysis/replication_run.h"

#include <algorithm>
#include <optional>

#include "engine/random_source.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "run/run_model.h"

namespace torv::analysis {

std::vector<double> CurveAtProbabilities(const double* values, int32_t n, int points) {
  if (n < 1 || points < 1) return {};
  std::vector<double> sorted(values + 1, values + 1 + n);
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> curve(static_cast<size_t>(points));
  for (int k = 0; k < points; ++k) {
    const double position = std::ceil(CurveProbability(k, points) * n);  // 1-based
    curve[k] = sorted[static_cast<size_t>(std::clamp(position, 1.0, static_cast<double>(n))) - 1];
  }
  return curve;
}

ReplicationRun RunReplication(const RunInputs& inputs, uint32_t seed, DrawScheme draws, Workspace& workspace,
                              int curvePoints) {
  // An empty output-file name writes no lot file; the copy is made only when
  // the caller left a name in.
  std::optional<RunInputs> withoutLotFile;
  if (!inputs.Params.OutputFile.empty()) {
    withoutLotFile = inputs;
    withoutLotFile->Params.OutputFile.clear();
  }
  const RunInputs& run = withoutLotFile ? *withoutLotFile : inputs;

  ReplicationRun out;
  // The product's targets on screen, as the window shows them before a run.
  ResultGrids grids = StartUpGrids();
  SelectCalibrationProduct(grids, run.Product);
  RandomSource rng = MakeRandomSource(draws, seed);
  RunReport report = RunModel(run, LotFilePlacement{}, rng, workspace.Model, grids);
  if (report.Refused()) {
    out.Problems = std::move(report.Problems);
    return out;
  }
  out.Result = std::move(*report.Result);
  out.Warnings = report.Warnings();
  const RunArrays& arrays = workspace.Model.Arrays;
  out.RetailCurve = CurveAtProbabilities(arrays.RetailLM.data(), arrays.NRetailLots, curvePoints);
  return out;
}

}  // namespace torv::analysis
