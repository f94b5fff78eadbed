/*
 * Runs one analysis at a time on a RunWorker thread and turns its progress and its end into
 * signals, status lines and messages. Start hands the work a cancel flag and a report function;
 * reports are queued to the object's own thread, where JobProgress draws them, and `finished`
 * closes the job, with running_ already cleared. Cancel just raises the flag, so the work has to
 * look at it. The rest reads a base seed from its box, or draws one from the clock, and words the
 * warnings on results that are not finite.
 */
#include "ui/analysis/analysis_job.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <set>

#include "analysis/seed_range.h"
#include "ui/pages/controls.h"
#include "ui/run/run_worker.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

AnalysisJob::AnalysisJob(UserDialogs& dialogs, QWidget& view, QLabel* status)
    : QObject(&view), dialogs_(dialogs), view_(view), status_(status), worker_(new RunWorker(this)) {
  // running_ falls before the signal goes out, so a slot on `finished` finds the job over and can
  // start the next one.
  connect(worker_, &RunWorker::finished, this, [this] {
    running_ = false;
    Q_EMIT finished();
  });
}

AnalysisJob::~AnalysisJob() {
  // The flag first, or Wait would last as long as the whole work; then Wait, because the work's
  // report function still points at this object.
  Cancel();
  worker_->Wait();
}

void AnalysisJob::Message(const QString& text) {
  dialogs_.ShowMessage(&view_, {AppTitle(), text, MessageButtons::Ok, MessageIcon::Exclamation, MessageAnswer::Ok});
}

void AnalysisJob::Line(const QString& text) {
  if (status_ && !text.isEmpty()) status_->setText(text);
}

// Stopped and NotStarted need no `message`: their text comes from `error` or `words`. Refused and
// Finished leave the switch, so the status line is set before the message box opens.
void AnalysisJob::Tell(JobEnd end, const JobWords& words, const QString& error, const QString& message) {
  switch (end) {
    case JobEnd::NotStarted:
      // Said in a message as well: the view did nothing the user could see.
      Line(NotStartedText(words.What));
      Message(NotStartedText(words.What));
      return;
    case JobEnd::Stopped:
      if (status_) Line(words.Stopped.arg(error));
      else Message(words.Stopped.arg(error));
      return;
    case JobEnd::Cancelled:
      Line(words.Cancelled);
      return;
    case JobEnd::Refused:
      Line(words.Refused);
      break;
    case JobEnd::Finished:
      Line(message.isEmpty() ? words.Finished : words.Warned);
      break;
  }
  if (!message.isEmpty()) Message(message);
}

bool AnalysisJob::Start(Work work) {
  if (running_) return false;
  running_ = true;
  // A fresh flag for every job, so a job still winding down never sees the
  // next one's flag cleared.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancel_ = cancel;
  // Progress is posted to this object's thread; posts still queued when the
  // object goes are dropped with it.
  Report report = [this](int done, int total, const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, done, total, text] { Q_EMIT progress(done, total, text); }, Qt::QueuedConnection);
  };
  // The closure keeps its own share of the flag, so the reference given to the work stays good
  // after the next Start replaces cancel_.
  notStarted_ = !worker_->Start([cancel, report, work = std::move(work), before = beforeWork_] {
    if (before) before();
    work(*cancel, report);
  });
  // notStarted_ is set by now, so the slot that Run connected can read it during `finished` and
  // report NotStarted in place of the outcome.
  if (notStarted_) {
    running_ = false;
    Q_EMIT finished();
    return false;
  }
  // The worker's first report is posted, so it always follows this.
  Q_EMIT started();
  return true;
}

QString NotStartedText(const QString& what) {
  return u"%1 could not start: %2. The results on show are as they were."_s.arg(what,
                                                                                QString::fromLatin1(kNoThreadText));
}

// Sets the flag and returns at once; `finished` still follows when the work returns. Before the
// first Start there is no flag and nothing happens.
void AnalysisJob::Cancel() {
  if (cancel_) cancel_->store(true);
}

void AnalysisJob::Wait() { worker_->Wait(); }

analysis::JobControl JobControlCountingRuns(const std::atomic<bool>& cancel, const AnalysisJob::Report& report,
                                            const QString& what) {
  // The control holds the address of `cancel`, which must outlive it; `report` and `what` are
  // copied into the progress function.
  analysis::JobControl control;
  control.Cancel = &cancel;
  control.Progress = [report, what](int done, int total) {
    report(done, total, u"%1 %2 of %3 done"_s.arg(what).arg(done).arg(total));
  };
  return control;
}

JobProgress::JobProgress(AnalysisJob& job, const QString& name, QWidget* parent)
    : QWidget(parent),
      bar_(new QProgressBar),
      line_(new QLabel),
      cancel_(CommandButton(u"cmdCancel"_s + name, u"Cancel"_s)) {
  bar_->setObjectName(u"prg"_s + name);
  line_->setObjectName(u"lbl"_s + name + u"Progress"_s);
  line_->setTextFormat(Qt::PlainText);
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setMaximumWidth(220);
  cancel_->setEnabled(false);
  cancel_->setToolTip(u"Stop after the runs under way; the results on show stay."_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(bar_, 1);
  row->addWidget(cancel_);
  row->addWidget(line_, 2);

  connect(cancel_, &QPushButton::clicked, &job, [this, &job] {
    job.Cancel();
    cancel_->setEnabled(false);
    line_->setText(u"Cancelling: the runs under way finish first\u2026"_s);
  });
  connect(&job, &AnalysisJob::started, this, [this] {
    bar_->setRange(0, 0);  // busy until the first report gives a total
    line_->setText(u"Starting\u2026"_s);
    cancel_->setEnabled(true);
  });
  connect(&job, &AnalysisJob::progress, this, [this, &job](int done, int total, const QString& text) {
    // A report delivered after the end would fill the bar again that `finished` has emptied.
    if (!job.Running()) return;
    if (total > 0) {
      bar_->setRange(0, total);
      bar_->setValue(done);
    }
    // After Cancel the bar goes on moving, but the line keeps saying that the runs under way
    // finish first.
    if (!text.isEmpty() && !job.CancelRequested()) line_->setText(text);
  });
  connect(&job, &AnalysisJob::finished, this, [this] {
    bar_->setRange(0, 1);
    bar_->setValue(0);
    cancel_->setEnabled(false);
    line_->clear();
  });
}

QString JobProgress::Line() const { return line_->text(); }

std::optional<uint32_t> BaseSeedFrom(QLineEdit& box, const SeedsWanted& seeds,
                                     const std::function<void(const QString&)>& say) {
  const SeedChoice seed = ReadSeed(box.text());
  QString problem;
  // An empty box is valid without a seed, so it passes both tests and takes the clock's seed
  // below.
  if (!seed.Valid)
    problem =
        u"The base seed must be a whole number from 0 to 4294967295, or empty for a seed from the clock; it is \"%1\"."_s
            .arg(box.text().left(40));
  else if (seed.Seed) problem = BaseSeedRangeProblem(*seed.Seed, seeds);
  if (problem.isEmpty()) return seed.Seed ? *seed.Seed : analysis::BaseSeedWithin(ClockSeed(), seeds.Count);
  say(problem);
  box.setFocus(Qt::OtherFocusReason);
  box.selectAll();
  return std::nullopt;
}

// For 16 seeds from base 4294967280 the last is 4294967280 + 15 = 4294967295, which still fits;
// the message names Count - 1, here 15, as the distance to the last seed.
QString BaseSeedRangeProblem(uint32_t base, const SeedsWanted& seeds) {
  if (analysis::BaseSeedFits(base, seeds.Count)) return {};
  return u"\"Base seed:\" %1 leaves too little room for the %2 seeds %3, base seed to base seed + %4: seeds stop at "
         u"4294967295, and replication i must be replayable alone as the run with seed base + i. The largest base "
         u"seed here is %5."_s.arg(base)
             .arg(seeds.Count)
             .arg(seeds.For)
             .arg(seeds.Count - 1)
             .arg(analysis::LargestBaseSeed(seeds.Count));
}

SeedChoice ReadSeed(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  bool ok = false;
  const qulonglong value = trimmed.toULongLong(&ok, 10);
  // Read as 64 bits, 4294967296 is seen to be too large and refused; cut to 32 bits it would have
  // become 0.
  if (!ok || value > 4294967295ULL) return {false, std::nullopt};
  return {true, static_cast<uint32_t>(value)};
}

uint32_t ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

QLineEdit* SeedBox(const QString& name) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setPlaceholderText(u"from the clock"_s);
  box->setToolTip(
      u"Replication i is seeded with this number + i, and every seed must stay within 0 to 4294967295; empty takes "
      u"one from the clock."_s);
  box->setMaximumWidth(box->fontMetrics().horizontalAdvance(u"4294967295"_s) * 3 / 2 + 12);
  return box;
}

QString NonFiniteLine(const std::vector<const analysis::ReplicationSet*>& sets) {
  // `bad` counts runs and `seeds` counts seeds: where seed 7 fails in two sets of 16, the line
  // speaks of 2 of the 32 runs and of one seed.
  size_t runs = 0, bad = 0;
  std::set<uint32_t> seeds;
  for (const analysis::ReplicationSet* set : sets) {
    runs += set->Seeds.size();
    // Stops at the shorter list, so a set with fewer warnings than seeds counts its remaining runs
    // as finite.
    for (size_t i = 0; i < set->RunWarnings.size() && i < set->Seeds.size(); ++i)
      if (!set->RunWarnings[i].empty()) {
        ++bad;
        seeds.insert(set->Seeds[i]);
      }
  }
  if (bad == 0) return {};
  QStringList named;
  for (uint32_t seed : seeds) {
    // Eight seeds are named, in ascending order from the std::set; of 11, the line ends with "and
    // 3 more".
    if (named.size() == 8) {
      named << u"and %1 more"_s.arg(seeds.size() - 8);
      break;
    }
    named << QString::number(seed);
  }
  return u"Results not finite: %1 of the %2 %3 (%4 %5) gave results that are not finite numbers (inf or nan). The "
         u"figures on show leave those results out."_s.arg(bad)
             .arg(runs)
             .arg(sets.size() > 1 ? u"runs"_s : u"replications"_s)
             .arg(seeds.size() == 1 ? u"seed"_s : u"seeds"_s)
             .arg(named.join(u", "_s));
}

QString NonFiniteMessage(const QString& headline, const std::vector<std::string>& lines) {
  QStringList paragraphs{headline};
  for (const std::string& line : lines) paragraphs << Qs(line);
  return paragraphs.join(u"\n\n"_s);
}

std::string Quoted(const QString& text) {
  std::string out(1, '"');
  out += Std(text);
  out += '"';
  return out;
}

std::string ScenarioLabel(const QString& runName) {
  const QString name = runName.trimmed();
  return name.isEmpty() ? std::string("the scenario") : Quoted(name.left(80));
}

QLabel* NonFiniteLabel(const char* name) {
  QLabel* label = WrappingLabel(QString(), name);
  label->setStyleSheet(u"color: #a03000;"_s);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->hide();
  return label;
}

void ShowNonFinite(QLabel& label, const QString& line) {
  label.setText(line);
  label.setVisible(!line.isEmpty());
}

}  // namespace torv::ui
