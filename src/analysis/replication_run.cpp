#include "analysis/replication_run.h"

#include <optional>

#include "model/random_source.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "results/run_model.h"

namespace torv::analysis {

ReplicationRun RunReplication(const RunInputs& inputs, uint32_t seed, Workspace& workspace) {
  // An empty output-file name writes no lot file; the copy is made only when
  // the caller left a name in.
  std::optional<RunInputs> withoutLotFile;
  if (!inputs.Params.OutputFile.empty()) {
    withoutLotFile = inputs;
    withoutLotFile->Params.OutputFile.clear();
  }
  const RunInputs& run = withoutLotFile ? *withoutLotFile : inputs;

  ReplicationRun out;
  out.Grids = StartUpGrids();
  SelectCalibrationProduct(out.Grids, run.Product);
  RandomSource rng(seed);
  RunReport report = RunModel(run, LotFilePlacement{}, rng, workspace.Model, out.Grids);
  if (report.Refused()) {
    out.Problems = std::move(report.Problems);
    out.Grids = {};
    return out;
  }
  out.Warnings = report.Warnings();
  return out;
}

}  // namespace torv::analysis
