#include "results/run_model.h"

#include "model/run_checks.h"
#include "results/calibration.h"
#include "results/output_tables.h"
#include "results/retail_sample.h"

namespace torv {
namespace {

// Shares of the whole run at which the results stages begin; the simulation
// reports up to its post-processing at 0.7.
constexpr double kRetailShare = 0.8, kLotFileShare = 0.82, kLotFileEnd = 0.97, kCalibrationShare = 0.97,
                 kGraphShare = 0.98, kTablesShare = 0.99;

void Report(const RunHooks& hooks, std::string_view stageName, double fraction) {
  if (hooks.Progress) hooks.Progress(stageName, fraction);
}

std::string WriteLotFile(const ModelState& model, const std::optional<std::filesystem::path>& path,
                         const RunHooks& hooks) {
  if (!path) return {};
  std::function<void(double)> recordsDone;
  if (hooks.Progress)
    recordsDone = [&hooks](double done) {
      hooks.Progress(stage::kLotFile, kLotFileShare + done * (kLotFileEnd - kLotFileShare));
    };
  return WriteLotOutputFile(model.Arrays, *path, recordsDone);
}

}  // namespace

std::vector<Problem> CheckModelInputs(const Fields& fields, const LotFilePlacement& placement) {
  std::vector<Problem> problems = CheckRunInputs(fields);
  for (Problem& p : CheckRetailInputs(fields)) problems.push_back(std::move(p));
  if (!placement.Override)
    for (Problem& p : CheckOutputFileName(fields)) problems.push_back(std::move(p));
  return problems;
}

RunReport RunModel(const Fields& fields, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks) {
  RunReport report;
  report.Problems = CheckModelInputs(fields, placement);
  if (report.Refused()) return report;
  report.Problems = RunSimulation(fields, rng, model, hooks.Progress);
  if (report.Refused()) return report;

  Report(hooks, stage::kRetailSample, kRetailShare);
  SelectRetailLots(model.Params, rng, model.Arrays);
  Report(hooks, stage::kLotFile, kLotFileShare);
  report.LotFile = LotFilePath(model.Params.OutputFile, placement);
  report.LotFileError = WriteLotFile(model, report.LotFile, hooks);
  if (hooks.AfterLotFile) hooks.AfterLotFile();
  Report(hooks, stage::kCalibration, kCalibrationShare);
  ShowCalibration(model.Arrays, grids);
  Report(hooks, stage::kGraph, kGraphShare);
  if (hooks.RetailGraph) hooks.RetailGraph(GraphCurve(model, GraphChoice::LMRetail));
  Report(hooks, stage::kOutputTables, kTablesShare);
  FillOutputTables(model.Params, model.Arrays, grids);
  Report(hooks, stage::kDone, 1.0);
  return report;
}

}  // namespace torv
