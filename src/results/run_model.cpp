#include "results/run_model.h"

#include <future>

#include "model/control_catalogue.h"
#include "results/calibration.h"
#include "results/finite_results.h"
#include "results/output_paths.h"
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

// What the displays show after a run, made from the arrays alone.
struct Displays {
  ResultGrids Grids;
  std::optional<CurvePoints> RetailCurve;
  std::string NonFinite;
};

Displays MakeDisplays(const ModelState& model, const ResultGrids& grids, const RunHooks& hooks) {
  Displays d{grids, std::nullopt, {}};
  ShowCalibration(model.Arrays, d.Grids);
  if (hooks.RetailGraph) d.RetailCurve = GraphCurve(model, GraphChoice::LMRetail);
  FillOutputTables(model.Params, model.Arrays, d.Grids);
  d.NonFinite = NonFiniteResults(model, d.Grids);
  return d;
}

// The lot file as the outputs check names it: by the option that gave it,
// or by the field.
OutputFile LotFileOutput(const std::filesystem::path& path, const LotFilePlacement& placement) {
  if (placement.Override) return {path, "lot file", {}, "--lot-file"};
  return {path, "lot file", control::kOutputFile, {}};
}

}  // namespace

std::string RunReport::Warnings() const {
  std::string out = LotFileError;
  if (!NonFiniteResults.empty()) out += (out.empty() ? "" : "\n\n") + NonFiniteResults;
  return out;
}

std::vector<Problem> CheckModelInputs(const RunInputs& inputs, const LotFilePlacement& placement) {
  std::vector<Problem> problems = CheckRunInputs(inputs);
  for (Problem& p : CheckRetailInputs(inputs.Params)) problems.push_back(std::move(p));
  if (!placement.Override) {
    std::vector<Problem> name = CheckOutputFileName(inputs.Params.OutputFile);
    if (name.empty()) name = CheckOutputFileStaysInFolder(inputs.Params.OutputFile, placement.Folder);
    for (Problem& p : name) problems.push_back(std::move(p));
  }
  if (const std::optional<std::filesystem::path> lotFile = LotFilePath(inputs.Params.OutputFile, placement))
    for (Problem& p : CheckOutputPaths({LotFileOutput(*lotFile, placement)}, placement.Scenario))
      problems.push_back(std::move(p));
  return OnePerField(std::move(problems));
}

RunReport RunModel(const Fields& fields, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks) {
  ParsedRunInputs parsed = ParseRunInputs(fields);
  if (!parsed.Ok()) return RunReport{std::move(parsed.Problems), {}, {}};
  return RunModel(parsed.Inputs, placement, rng, model, grids, hooks);
}

RunReport RunModel(const RunInputs& inputs, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks) {
  RunReport report;
  // Every check, the model's own limits included, runs here once.
  report.Problems = CheckModelInputs(inputs, placement);
  if (report.Refused()) return report;
  report.Problems = RunCheckedSimulation(inputs, rng, model, hooks.Progress);
  if (report.Refused()) return report;

  Report(hooks, stage::kRetailSample, kRetailShare);
  SelectRetailLots(model.Params, rng, model.Arrays);
  Report(hooks, stage::kLotFile, kLotFileShare);
  report.LotFile = LotFilePath(model.Params.OutputFile, placement);
  // The displays only read the arrays, as the lot file does, so they are
  // made meanwhile on a thread of their own, into a copy of the grids; the
  // grids take them in the order the run reaches them.
  Displays displays;
  if (report.LotFile) {
    auto made = std::async(std::launch::async, [&] { return MakeDisplays(model, grids, hooks); });
    report.LotFileError = WriteLotFile(model, report.LotFile, hooks);
    displays = made.get();
  } else {
    displays = MakeDisplays(model, grids, hooks);
  }
  if (hooks.AfterLotFile) hooks.AfterLotFile();
  Report(hooks, stage::kCalibration, kCalibrationShare);
  grids.flxCalibration = displays.Grids.flxCalibration;
  grids.lblLogSSR = displays.Grids.lblLogSSR;
  Report(hooks, stage::kGraph, kGraphShare);
  if (hooks.RetailGraph) hooks.RetailGraph(displays.RetailCurve);
  Report(hooks, stage::kOutputTables, kTablesShare);
  grids = std::move(displays.Grids);
  report.NonFiniteResults = std::move(displays.NonFinite);
  Report(hooks, stage::kDone, 1.0);
  return report;
}

}  // namespace torv
