#pragma once
// The window's model runs: one at a time on a worker thread, each with a
// seed of its own, Cancel, and what the last completed run left on show.
//
// The run's arrays are kept from run to run and every run writes into them,
// so a second run needs no more memory than the first. What the displays
// show (grids, both graph curves, the run's facts) is taken out of the arrays
// when a run completes; a cancelled or refused run leaves it as it was.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/draw_scheme.h"
#include "inputs/fields.h"
#include "engine/run_driver.h"
#include "results/graph_curve.h"
#include "results/result_grids.h"
#include "run/run_model.h"

namespace torv::ui {

class RunWorker;

// Where the run's inputs came from, kept with its results for the record.
struct InputSource {
  QString ScenarioFile;  // the current scenario file; empty when untitled
  bool Unsaved = false;  // the fields differed from that file (or from New)
};

struct RunRequest {
  Fields Inputs;               // the fields as the run reads them
  ResultGrids Grids;           // the grids' texts on screen: the targets the log SSR reads
  LotFilePlacement Placement;  // where the lot file goes, and what it may not replace
  // The run's seed; none takes the next of the window's own seeds.
  std::optional<uint32_t> Seed;
  InputSource Source = {};
  // Run Model draws in the model's own order unless keyed draws are chosen.
  DrawScheme Draws = DrawScheme::Sequential;
};

// What a completed run leaves for the displays.
struct ShownRun {
  ResultGrids Grids;
  Fields Inputs;  // the fields as the run read them
  InputSource Source;
  // The curves the graph options draw, thinned for the screen.
  std::optional<CurvePoints> RetailCurve;
  std::optional<CurvePoints> SurfaceCurve;
  RunReport Report;
  uint32_t Seed = 0;
  DrawScheme Draws = DrawScheme::Sequential;  // the seed replays the run only with these draws
  int32_t Lots = 0;
  double Seconds = 0;
  int RunNumber = 0;  // completed runs since the window opened, this one included

  std::optional<CurvePoints> Curve(GraphChoice choice) const;
};

enum class RunEnd { Completed, Refused, Cancelled };

class RunController : public QObject {
  Q_OBJECT

 public:
  // Runs started without a seed take firstSeed, firstSeed + 1, and so on, so
  // that each can be replayed alone (torv-run --seed); none takes the first
  // from the clock. beforeRun is called on the worker thread as each run
  // begins (tests hold a run there).
  RunController(std::optional<uint32_t> firstSeed, std::function<void()> beforeRun, QObject* parent = nullptr);
  ~RunController() override;

  // Starts a run unless one is under way; `finished` follows on this
  // object's thread. A run whose thread cannot be started ends at once as
  // refused, LastReport() saying why.
  bool Start(RunRequest request);
  // Asks the run under way to stop at its next progress report.
  void Cancel();
  bool Running() const { return running_; }

  // The seed the next run takes unless it is given one.
  uint32_t NextSeed() const { return nextSeed_; }
  // The report of the last run to end, whatever its end (the problems of a
  // refused run, say).
  const RunReport& LastReport() const { return last_; }
  // The last completed run; none before the first.
  const std::optional<ShownRun>& Shown() const { return shown_; }
  // Seconds since the run under way began.
  double ElapsedSeconds() const;
  // The arrays runs write into (tests check they are reused).
  const ModelState& Workspace() const { return workspace_; }

 Q_SIGNALS:
  // The stage under way and the share of the run done; on this object's
  // thread, in the order the run reaches them.
  void progress(const QString& stage, double fraction);
  // The lot file is written (or failed): the window beeps here.
  void lotFileDone();
  void finished(RunEnd end);

 private:
  void WorkerFinished();

  std::function<void()> beforeRun_;
  RunWorker* worker_;
  uint32_t nextSeed_;
  bool running_ = false;
  bool ownSeed_ = false;  // the run under way took NextSeed()
  QElapsedTimer timer_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int completed_ = 0;

  // Written by the worker thread while a run is under way, read after.
  ModelState workspace_;
  RunReport last_;
  std::optional<ShownRun> next_;
  bool cancelled_ = false;

  std::optional<ShownRun> shown_;
};

}  // namespace torv::ui
