#pragma once
// The whole run, as the "&Run Model" button starts it: the simulation (steps
// 2 to 8), then the retail sample, the lot file, the calibration, the retail
// graph and the output tables, each finished before the next begins.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "engine/run_stages.h"
#include "inputs/fields.h"
#include "inputs/run_inputs.h"
#include "inputs/run_problem.h"
#include "results/graph_curve.h"
#include "results/lot_file.h"
#include "results/result_grids.h"
#include "results/run_result.h"

namespace torv {

// Where the caller steps in during a run. All are optional and are called on
// the thread that runs the model.
struct RunHooks {
  ProgressFn Progress;
  // Right after the lot file, where the window beeps.
  std::function<void()> AfterLotFile;
  // After the calibration: the retail curve, as selecting optGraphLMRetail
  // draws it; no value means the chart stays as it was (32000 points or more).
  std::function<void(const std::optional<CurvePoints>&)> RetailGraph;
};

struct RunReport {
  // The run was refused: nothing changed, not the model state, not the grids.
  std::vector<Problem> Problems;
  // The run completed, but its lot file could not be written: the message
  // names the file and what failed. Every display is filled all the same.
  std::string LotFileError;
  // The lot file the run wrote, or tried to write; none for an empty name.
  std::optional<std::filesystem::path> LotFile;
  // The run completed, but some of its results are not finite numbers (inf
  // or nan): the message says which, and the inputs they start from. Every
  // display is filled all the same.
  std::string NonFiniteResults = {};
  // What a completed run gives, as numbers; none for a refused run.
  std::optional<RunResult> Result = {};

  bool Refused() const { return !Problems.empty(); }
  // What to tell the user after a completed run, each matter in a paragraph
  // of its own: the lot file that failed and the results that are not
  // finite. Empty when the run went well.
  std::string Warnings() const;
};

// Every check made before a run, on the typed inputs: what the values mean,
// the model's limits, the retail shares and, when the file goes by the
// output-file name, that name. One problem per field, in page order.
std::vector<Problem> CheckModelInputs(const RunInputs& inputs, const LotFilePlacement& placement);

// One whole run. Refused inputs are returned before anything changes. The
// problems of a simulation stage that gives up part way are returned with the
// grids as they were but the model's arrays part rewritten (the run writes
// into them rather than beside them). Otherwise the report holds the run's
// result, and the model state and every body cell of the grids are replaced,
// rendered from it. The "FDA" column is left as it is: the log SSR compares
// with the targets on screen.
// A keyed run simulates on up to `threads` threads, the same bytes whatever
// their number.
RunReport RunModel(const RunInputs& inputs, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks = {}, int threads = 1);

// The same from the window's fields, read once by ParseRunInputs; text that
// is not a number is refused first.
RunReport RunModel(const Fields& fields, const LotFilePlacement& placement, RandomSource& rng, ModelState& model,
                   ResultGrids& grids, const RunHooks& hooks = {}, int threads = 1);

}  // namespace torv
