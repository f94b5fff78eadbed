#include "run/run_model.h"

#include <future>
#include <system_error>

#include "inputs/checked_run.h"
#include "inputs/control_catalogue.h"
#include "inputs/output_paths.h"
#include "results/calibration.h"
#include "results/finite_results.h"
#include "results/output_tables.h"
#include "results/render_grids.h"
#include "results/retail_sample.h"
#include "support/thread_start.h"

namespace torv {
namespace {

// Where the stages of a run begin on the progress bar, from what each costs
// at a million lots per plant size (bench/run_stages_bench.cpp, idle
// machine): the simulation 0.78 s, the lot file 1.21 s, the displays beside
// it. So with a lot file the simulation has some two fifths of the bar;
// without one, nearly all of it.
struct RunShares {
  double SimulationEnd;  // the simulation reports its own shares scaled to this
  double RetailSample, LotFile, LotFileEnd, Calibration, Graph, Tables;
};
constexpr RunShares kWithLotFile{0.38, 0.38, 0.385, 0.985, 0.985, 0.99, 0.995};
constexpr RunShares kWithoutLotFile{0.9, 0.9, 0.905, 0.905, 0.97, 0.98, 0.99};

void Report(const RunHooks& hooks, std::string_view stageName, double fraction) {
  if (hooks.Progress) hooks.Progress(stageName, fraction);
}

ProgressFn SimulationProgress(const RunHooks& hooks, const RunShares& shares) {
  if (!hooks.Progress) return {};
  return [&hooks, end = shares.SimulationEnd](std::string_view stageName, double done) {
    hooks.Progress(stageName, done * end);
  };
}

std::string WriteLotFile(const ModelState& model, const std::optional<std::filesystem::path>& path,
                         const RunHooks& hooks, const RunShares& shares) {
  if (!path) return {};
  std::function<void(double)> recordsDone;
  if (hooks.Progress)
    recordsDone = [&hooks, &shares](double done) {
      hooks.Progress(stage::kLotFile, shares.LotFile + done * (shares.LotFileEnd - shares.LotFile));
    };
  return WriteLotOutputFile(model.Arrays, *path, recordsDone);
}

// The run's results and what the displays show of them, made from the
// arrays and the targets on screen alone.
struct Displays {
  RunResult Result;
  ResultGrids Grids;
  std::string NonFinite;
};

Displays MakeDisplays(const ModelState& model, const ResultGrids& grids, const RunHooks& hooks) {
  Displays d{{}, grids, {}};
  Calibrate(model.Arrays, TargetsOnScreen(grids.flxCalibration), d.Result);
  if (hooks.RetailGraph) d.Result.RetailCurve = GraphCurve(model, GraphChoice::LMRetail);
  CountOutputs(model.Params, model.Arrays, d.Result);
  RenderGrids(d.Result, d.Grids);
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
    for (Problem& p : CheckOutputTargets({LotFileOutput(*lotFile, placement)}, {placement.Scenario}))
      problems.push_back(std::move(p));
  return OnePerField(std::move(problems));
}

RunReport RunModel(const Fields& fields, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks, int threads) {
  ParsedRunInputs parsed = ParseRunInputs(fields);
  if (!parsed.Ok()) return RunReport{std::move(parsed.Problems), {}, {}};
  return RunModel(parsed.Inputs, placement, rng, model, grids, hooks, threads);
}

RunReport RunModel(const RunInputs& inputs, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks, int threads) {
  RunReport report;
  // Every check, the model's own limits included, runs here once.
  report.Problems = CheckModelInputs(inputs, placement);
  if (report.Refused()) return report;
  const std::optional<std::filesystem::path> lotFile = LotFilePath(inputs.Params.OutputFile, placement);
  const RunShares& shares = lotFile ? kWithLotFile : kWithoutLotFile;
  report.Problems = RunCheckedSimulation(inputs, rng, model, SimulationProgress(hooks, shares), threads);
  if (report.Refused()) return report;

  Report(hooks, stage::kRetailSample, shares.RetailSample);
  SelectRetailLots(model.Params, rng, model.Arrays);
  Report(hooks, stage::kLotFile, shares.LotFile);
  report.LotFile = lotFile;
  // The displays only read the arrays, as the lot file does, so they are
  // made meanwhile on a thread of their own, into a copy of the grids; the
  // grids take them in the order the run reaches them.
  Displays displays;
  if (report.LotFile) {
    std::future<Displays> made;
    try {
      BeforeThreadStart();
      made = std::async(std::launch::async, [&] { return MakeDisplays(model, grids, hooks); });
    } catch (const std::system_error&) {  // no thread to be had: made after the lot file
    }
    report.LotFileError = WriteLotFile(model, report.LotFile, hooks, shares);
    displays = made.valid() ? made.get() : MakeDisplays(model, grids, hooks);
  } else {
    displays = MakeDisplays(model, grids, hooks);
  }
  if (hooks.AfterLotFile) hooks.AfterLotFile();
  Report(hooks, stage::kCalibration, shares.Calibration);
  grids.flxCalibration = displays.Grids.flxCalibration;
  grids.lblLogSSR = displays.Grids.lblLogSSR;
  Report(hooks, stage::kGraph, shares.Graph);
  if (hooks.RetailGraph) hooks.RetailGraph(displays.Result.RetailCurve);
  Report(hooks, stage::kOutputTables, shares.Tables);
  grids = std::move(displays.Grids);
  report.Result = std::move(displays.Result);
  report.NonFiniteResults = std::move(displays.NonFinite);
  Report(hooks, stage::kDone, 1.0);
  return report;
}

}  // namespace torv
