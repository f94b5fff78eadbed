#pragma once
// Many-run analyses of the window (replications, comparison, calibration,
// sensitivity) on a thread of their own: the window keeps taking input while
// they run, follows their progress and may cancel them. The work reads only
// copies of the inputs it was given and hands its result back once it ends,
// so a cancelled job leaves whatever the window showed before.
#include <QObject>
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/replications.h"
#include "analysis/thread_pool.h"
#include "inputs/fields.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace torv::ui {

class FieldWatch;
class RunWorker;
class UserDialogs;

// What the analysis views need of the window: its dialogs, its inputs as
// they stand, a way to put values into them (as typing would, so the
// scenario counts as changed), the watch that says when they change, the
// folder the file dialogs open in as it stands (empty: the dialog's choice),
// whether the fields hold changes not yet saved, and the scenario's file as
// it stands (empty: never saved), which the exports name.
struct AnalysisContext {
  UserDialogs& Dialogs;
  std::function<Fields()> ReadInputs;
  std::function<void(const Fields&)> WriteInputs;
  FieldWatch& Watch;
  std::function<QString()> Folder;
  std::function<bool()> Unsaved = {};
  std::function<QString()> ScenarioFile = {};

  QString FolderNow() const { return Folder ? Folder() : QString(); }
};

// How a view's job ended, in the order a view tells the ends apart.
enum class JobEnd { NotStarted, Stopped, Cancelled, Refused, Finished };

// What a view says on its status line as its job starts and ends; empty
// lines are not said.
struct JobWords {
  QString Starting;   // "Running 16 replications from base seed 7..."
  QString What;       // "The replications", as in "... could not start: ..."
  QString Stopped;    // "%1" is what the work threw
  QString Cancelled;  //
  QString Refused;    // the refusal itself follows in a message
  QString Finished;   //
  QString Warned;     // finished, with a warning that follows in a message
};

// The job of an analysis view, from the Run button to what the view shows:
// the work runs on a thread of its own while the window keeps taking input,
// reports its progress and may be cancelled. The work fills an outcome that
// only it touches until it ends, so a cancelled or refused job leaves
// whatever the view showed before. Destroying the job cancels a job under way
// and waits for it: the work may still be inside a replication, which it
// finishes.
class AnalysisJob : public QObject {
  Q_OBJECT

 public:
  // Reports progress from any thread: `done` of `total`, and a line on where
  // the work stands (empty keeps the last line).
  using Report = std::function<void(int done, int total, const QString& text)>;
  using Work = std::function<void(const std::atomic<bool>& cancel, const Report& report)>;

  // One run of a view's analysis.
  template <typename Outcome>
  struct Steps {
    // On the job's thread: the analysis, into an outcome that holds what the
    // view put in it before. What it throws (out of memory for the runs side
    // by side, no thread to run them) stops the job with the exception's text.
    std::function<void(Outcome& outcome, const std::atomic<bool>& cancel, const Report& report)> Work;
    // Back on the view's thread: whether the outcome was cancelled, refused
    // or finished, and the message that refuses it.
    std::function<JobEnd(const Outcome&)> EndOf;
    std::function<QString(const Outcome&)> Refusal;
    // A finished outcome, which the view keeps and shows; it returns a
    // warning on it for a message (results that are not finite), empty when
    // there is none.
    std::function<QString(Outcome&& outcome)> Show;
    // Last, however the job ended: the view shows what the job left.
    std::function<void()> Ended;
  };

  // `view` owns the job and its messages; `status` is its status line. A view
  // without one says in a message what stopped a job or kept it from
  // starting.
  AnalysisJob(UserDialogs& dialogs, QWidget& view, QLabel* status = nullptr);
  ~AnalysisJob() override;

  // Runs `steps` on `outcome`, telling with `words` how it went. False, and
  // nothing started, while a job runs, or when no thread can be started: the
  // view is then told so at once, as the job's end.
  template <typename Outcome>
  bool Run(Outcome outcome, Steps<Outcome> steps, JobWords words);

  // Starts `work` on a thread of its own; `finished` follows on this object's
  // thread once it returns. False, and nothing started, while a job runs.
  // When no thread can be started, `finished` comes at once, before Start
  // returns false, with NotStarted() set, so the view says so and takes
  // input again.
  bool Start(Work work);
  void Cancel();
  bool Running() const { return running_; }
  // The last job never ran: no thread could be started for it.
  bool NotStarted() const { return notStarted_; }
  // Cancel was asked for the job under way (or the last one).
  bool CancelRequested() const { return cancel_ && cancel_->load(); }
  // Blocks until a started job has returned (its `finished` still follows).
  void Wait();

  // Called on the worker thread as each job begins, before its work; tests
  // hold a job there to cancel it at a known point.
  void SetBeforeWork(std::function<void()> hook) { beforeWork_ = std::move(hook); }

  // The warning a view shows in a message box.
  void Message(const QString& text);

 Q_SIGNALS:
  void started();
  void progress(int done, int total, const QString& text);
  void finished();

 private:
  // Says how a job ended: `line` on the status line (only a job that stopped
  // or never started is said in a message where there is none), then
  // `message`, when there is one.
  void Tell(JobEnd end, const JobWords& words, const QString& error, const QString& message);
  void Line(const QString& text);

  UserDialogs& dialogs_;
  QWidget& view_;
  QLabel* status_;
  RunWorker* worker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::function<void()> beforeWork_;
  bool running_ = false;
  bool notStarted_ = false;
};

template <typename Outcome>
bool AnalysisJob::Run(Outcome outcome, Steps<Outcome> steps, JobWords words) {
  if (running_) return false;
  // The outcome and the error are the work's until `finished`.
  auto pending = std::make_shared<Outcome>(std::move(outcome));
  auto error = std::make_shared<QString>();
  Line(words.Starting);
  connect(
      this, &AnalysisJob::finished, this,
      [this, pending, error, steps, words] {
        JobEnd end = JobEnd::Finished;
        if (NotStarted()) end = JobEnd::NotStarted;
        else if (!error->isEmpty()) end = JobEnd::Stopped;
        else end = steps.EndOf(*pending);
        QString message;
        if (end == JobEnd::Refused) message = steps.Refusal(*pending);
        if (end == JobEnd::Finished) message = steps.Show(std::move(*pending));
        Tell(end, words, *error, message);
        if (steps.Ended) steps.Ended();
      },
      Qt::SingleShotConnection);
  return Start([pending, error, work = std::move(steps.Work)](const std::atomic<bool>& cancel, const Report& report) {
    try {
      work(*pending, cancel, report);
    } catch (const std::exception& e) {
      *error = QString::fromUtf8(e.what());
    }
  });
}

// "The replications could not start: could not start a thread ...", for the
// view whose job did not start.
QString NotStartedText(const QString& what);

// The analysis library's job control from a job's cancel flag and report:
// every finished run reports "<what> done of total".
analysis::JobControl JobControlCountingRuns(const std::atomic<bool>& cancel, const AnalysisJob::Report& report,
                                            const QString& what);

// A bar of the share done, the line the job last reported and a Cancel
// button, all following one job: Cancel is enabled only while it runs.
class JobProgress : public QWidget {
  Q_OBJECT

 public:
  // `name` prefixes the children's object names: prgName, lblNameProgress,
  // cmdCancelName.
  JobProgress(AnalysisJob& job, const QString& name, QWidget* parent = nullptr);

  QString Line() const;

 private:
  QProgressBar* bar_;
  QLabel* line_;
  QPushButton* cancel_;
};

// A base seed typed by the user: empty means a seed from the clock; anything
// else must be a whole number from 0 to 4294967295.
struct SeedChoice {
  bool Valid = true;
  std::optional<uint32_t> Seed;  // none: from the clock
};
SeedChoice ReadSeed(const QString& text);
uint32_t ClockSeed();
// The seeds an analysis takes from its base seed, BASE .. BASE + Count - 1,
// and what they are for ("of the replications"), for the message that
// refuses a base too large for them.
struct SeedsWanted {
  int64_t Count = 1;
  QString For;
};
// The base seed a box holds: the clock's when it is empty, drawn low enough
// for every seed wanted. None when its text is not a seed, or a base whose
// last seed would pass 4294967295 (that seed could not be replayed alone),
// after `say` has been given the message that says so and the box has taken
// the focus.
std::optional<uint32_t> BaseSeedFrom(QLineEdit& box, const SeedsWanted& seeds,
                                     const std::function<void(const QString&)>& say);
// The message refusing `base` for these seeds, naming the box and the
// largest base allowed; empty when the base leaves room for them.
QString BaseSeedRangeProblem(uint32_t base, const SeedsWanted& seeds);
// The line edit for a base seed, with its hint.
QLineEdit* SeedBox(const QString& name);

// Replications whose results are not all finite. The views show their
// statistics all the same, as Run Model shows its grids, and say so plainly:
// a line above the table and a message, as Run Model's.
//
// The line: how many of the runs of `sets` (one set per scenario or value,
// over the same seeds) and their seeds; empty when every result is finite.
QString NonFiniteLine(const std::vector<const analysis::ReplicationSet*>& sets);
// The message: `headline`, then the runs with the results and inputs at
// fault, in the runner's words (analysis::NonFiniteRunLines).
QString NonFiniteMessage(const QString& headline, const std::vector<std::string>& lines);
// The text in double quotes, as those lines name a scenario or a field.
std::string Quoted(const QString& text);
// A scenario as those lines name it: its run name in quotes, or "the
// scenario" when it has none.
std::string ScenarioLabel(const QString& runName);
// The line above a table, in the colour of a warning; hidden while empty.
QLabel* NonFiniteLabel(const char* name);
void ShowNonFinite(QLabel& label, const QString& line);
// How many replications of a set a view's message names before saying how
// many more there are.
inline constexpr size_t kNamedNonFiniteRuns = 10;

}  // namespace torv::ui
