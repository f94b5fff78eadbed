#include "ui/run/run_controller.h"

#include <algorithm>
#include <string>
#include <thread>

#include "engine/random_source.h"
#include "support/seeds.h"
#include "ui/run/run_progress_panel.h"
#include "ui/run/run_worker.h"
#include "ui/ui_text.h"

namespace torv::ui {

std::optional<CurvePoints> ShownRun::Curve(GraphChoice choice) const {
  if (choice == GraphChoice::LMRetail) return RetailCurve;
  if (choice == GraphChoice::LsppFCS) return SurfaceCurve;
  return std::nullopt;
}

RunController::RunController(std::optional<uint32_t> firstSeed, std::function<void()> beforeRun, QObject* parent)
    : QObject(parent),
      beforeRun_(std::move(beforeRun)),
      worker_(new RunWorker(this)),
      nextSeed_(firstSeed ? *firstSeed : ClockSeed()) {
  connect(worker_, &RunWorker::finished, this, &RunController::WorkerFinished);
}

RunController::~RunController() { worker_->Wait(); }

double RunController::ElapsedSeconds() const { return running_ ? static_cast<double>(timer_.elapsed()) / 1000.0 : 0.0; }

bool RunController::Start(RunRequest request) {
  if (running_) return false;
  running_ = true;
  cancelled_ = false;
  next_.reset();
  const uint32_t seed = request.Seed ? *request.Seed : nextSeed_;
  ownSeed_ = !request.Seed;
  timer_.start();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancel_ = cancel;

  // The hooks run on the worker thread: what the window must see is posted
  // to this object's thread, in the order the run reaches it, and at most
  // every half percent of a stage.
  struct Posted {
    std::string Stage;
    int Permille = -1;
  };
  auto posted = std::make_shared<Posted>();
  auto retail = std::make_shared<std::optional<CurvePoints>>();
  RunHooks hooks;
  hooks.Progress = [this, posted, cancel](std::string_view stageName, double fraction) {
    if (cancel->load()) throw RunCancelled{};
    const int permille = static_cast<int>(fraction * 1000);
    if (stageName == posted->Stage && permille < posted->Permille + 5) return;
    posted->Stage = std::string(stageName);
    posted->Permille = permille;
    QMetaObject::invokeMethod(
        this, [this, text = Qs(stageName), fraction] { Q_EMIT progress(text, fraction); }, Qt::QueuedConnection);
  };
  hooks.AfterLotFile = [this] {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT lotFileDone(); }, Qt::QueuedConnection);
  };
  hooks.RetailGraph = [retail](const std::optional<CurvePoints>& curve) { *retail = curve; };

  const bool started = worker_->Start([this, request = std::move(request), hooks, seed, retail] {
    if (beforeRun_) beforeRun_();
    RandomSource rng = MakeRandomSource(request.Draws, seed);
    ShownRun run;
    run.Grids = request.Grids;
    try {
      // Keyed draws share the run out over every core, the same bytes as on one.
      const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
      last_ = RunModel(request.Inputs, request.Placement, rng, workspace_, run.Grids, hooks, threads);
    } catch (const RunCancelled&) {
      cancelled_ = true;
      return;
    }
    if (last_.Refused()) return;
    run.RetailCurve = std::move(*retail);
    run.SurfaceCurve = GraphCurve(workspace_, GraphChoice::LsppFCS);
    run.Report = last_;
    run.Inputs = request.Inputs;
    run.Source = request.Source;
    run.Seed = seed;
    run.Draws = request.Draws;
    run.Lots = workspace_.Params.NLots;
    next_ = std::move(run);
  });
  if (started) return true;
  // Told as a refused run is told, the results on show staying as they were.
  running_ = false;
  cancel_.reset();
  last_ = RunReport{};
  last_.Problems.push_back(
      Problem{{}, {}, std::string(kNoThreadText) + "; the results on show are those of the previous run.", {}});
  Q_EMIT finished(RunEnd::Refused);
  return false;
}

void RunController::Cancel() {
  if (cancel_) cancel_->store(true);
}

void RunController::WorkerFinished() {
  running_ = false;
  cancel_.reset();
  RunEnd end = RunEnd::Refused;
  if (cancelled_) {
    end = RunEnd::Cancelled;
  } else if (next_) {
    end = RunEnd::Completed;
    next_->Seconds = static_cast<double>(timer_.elapsed()) / 1000.0;
    next_->RunNumber = ++completed_;
    shown_ = std::move(next_);
    next_.reset();
    // A run given its seed leaves the window's own seeds as they were.
    if (ownSeed_) ++nextSeed_;
  }
  Q_EMIT finished(end);
}

}  // namespace torv::ui
