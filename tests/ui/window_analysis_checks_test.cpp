// What the window's analyses refuse or report before and after their runs,
// as the runner does: a base seed whose last seed would pass 4294967295,
// calibration bounds no search can use, a fit in which nothing was defined,
// a time limit, results that are not finite, and a thread that cannot start.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <functional>

#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "support/thread_start.h"
#include "ui/analysis/calibrate_dialog.h"
#include "ui/analysis/replications_page.h"
#include "ui/analysis/sensitivity_view.h"
#include "ui/pages/parameter_table.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

namespace torv::ui::testing {

namespace {

constexpr int kJobTimeoutMs = 300000;

// The example at 1,000 lots per plant size, and with `growth` as its growth
// factor when given (1000 takes every retail value past the largest double).
QString SmallExample(WindowUnderTest& w, const QString& growth = {}) {
  const QString problem = LoadExample(w);
  if (!problem.isEmpty()) return problem;
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  if (!growth.isEmpty()) w.Find<QLineEdit>("txtGrowth")->setText(growth);
  return {};
}

#define SMALL_EXAMPLE(w, ...)                               \
  do {                                                      \
    const QString problem = SmallExample(w, ##__VA_ARGS__); \
    QVERIFY2(problem.isEmpty(), qPrintable(problem));       \
  } while (false)

ReplicationsPage* Page(const WindowUnderTest& w) { return w.Window->findChild<ReplicationsPage*>(); }

CalibrateDialog* OpenCalibrate(WindowUnderTest& w) {
  MenuItem(w, "mnuCalibrate")->trigger();
  return Page(w)->Calibrate();
}

SensitivityView* OpenSensitivity(WindowUnderTest& w) {
  MenuItem(w, "mnuSensitivity")->trigger();
  return Page(w)->Sensitivity();
}

// The analyses a test can start from the window, each through its button.
enum class View { Replications, Compare, Calibrate, Sensitivity };

// What a started view leaves to look at: its job, the signal it sends when
// done, and its Run button.
struct Started {
  AnalysisJob* Job = nullptr;
  std::unique_ptr<QSignalSpy> Done;
  QPushButton* Run = nullptr;
};

// Sets R and the base seed of the view, then presses its Run button (after
// choosing the scenario's own file as B, for Compare). A seed is typed only
// when given.
Started Press(WindowUnderTest& w, View view, int replications, const QString& seed) {
  Started s;
  QSpinBox* r = nullptr;
  QLineEdit* box = nullptr;
  switch (view) {
    case View::Replications:
    case View::Compare: {
      s.Job = &Page(w)->Job();
      r = w.Find<QSpinBox>("spnReplications");
      box = w.Find<QLineEdit>("edtReplicationsSeed");
      if (view == View::Replications) {
        s.Done = std::make_unique<QSignalSpy>(Page(w), &ReplicationsPage::replicationsFinished);
        s.Run = w.Find<QPushButton>("cmdRunReplications");
      } else {
        const QString saved = w.Folder.filePath(u"b.dat"_s);
        w.Dialogs.Paths.push_back(saved);
        MenuItem(w, "mnuSaveAs")->trigger();
        w.Dialogs.Paths.push_back(saved);
        w.Find<QPushButton>("cmdChooseAlternative")->click();
        s.Done = std::make_unique<QSignalSpy>(Page(w), &ReplicationsPage::comparisonFinished);
        s.Run = w.Find<QPushButton>("cmdCompare");
      }
      break;
    }
    case View::Calibrate: {
      CalibrateDialog* dialog = OpenCalibrate(w);
      s.Job = &dialog->Job();
      r = dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s);
      box = dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s);
      dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(2);
      s.Done = std::make_unique<QSignalSpy>(dialog, &CalibrateDialog::fitFinished);
      s.Run = dialog->findChild<QPushButton*>(u"cmdCalibrate"_s);
      break;
    }
    case View::Sensitivity: {
      SensitivityView* view = OpenSensitivity(w);
      s.Job = &view->Job();
      r = view->findChild<QSpinBox*>(u"spnSensitivityReplications"_s);
      box = view->findChild<QLineEdit*>(u"edtSensitivitySeed"_s);
      s.Done = std::make_unique<QSignalSpy>(view, &SensitivityView::studyFinished);
      s.Run = view->findChild<QPushButton*>(u"cmdRunSensitivity"_s);
      break;
    }
  }
  r->setValue(replications);
  box->setText(seed);
  s.Run->click();
  return s;
}

bool WaitDone(Started& s) { return s.Done->count() > 0 || s.Done->wait(kJobTimeoutMs); }

}  // namespace

class WindowAnalysisChecksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { RefuseThreadStartsAfter(-1); }

  void aBaseSeedMustLeaveRoomForEverySeed_data();
  void aBaseSeedMustLeaveRoomForEverySeed();
  void theLargestBaseSeedIsTaken_data();
  void theLargestBaseSeedIsTaken();
  void calibrationBoundsMustSuitTheSearch_data();
  void calibrationBoundsMustSuitTheSearch();
  void aFitWithNothingDefinedOffersNothingToLoad();
  void aTimeLimitSaysTheHeldOutCheckFollows();
  void resultsThatAreNotFiniteAreSaid_data();
  void resultsThatAreNotFiniteAreSaid();
  void aThreadThatCannotStartIsSaid_data();
  void aThreadThatCannotStartIsSaid();
  void runModelSaysAThreadCouldNotStart();
};

void WindowAnalysisChecksTest::aBaseSeedMustLeaveRoomForEverySeed_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<int>("replications");
  QTest::addColumn<QString>("seed");
  QTest::addColumn<QString>("says");
  QTest::newRow("replications") << View::Replications << 3 << u"4294967294"_s << u"the 3 seeds of the replications"_s;
  QTest::newRow("the top seed, two replications")
      << View::Replications << 2 << u"4294967295"_s << u"The largest base seed here is 4294967294."_s;
  QTest::newRow("compare") << View::Compare << 10 << u"4294967290"_s << u"The largest base seed here is 4294967286."_s;
  // The held-out check takes the R seeds after the fit's own.
  QTest::newRow("calibrate") << View::Calibrate << 3 << u"4294967291"_s
                             << u"the 6 seeds of the fit and its held-out check"_s;
  QTest::newRow("calibrate, largest") << View::Calibrate << 3 << u"4294967291"_s
                                      << u"The largest base seed here is 4294967290."_s;
  QTest::newRow("sensitivity") << View::Sensitivity << 2 << u"4294967295"_s
                               << u"The largest base seed here is 4294967294."_s;
}

// Refused before anything runs, the message naming the box and the largest
// base that would do.
void WindowAnalysisChecksTest::aBaseSeedMustLeaveRoomForEverySeed() {
  QFETCH(View, view);
  QFETCH(int, replications);
  QFETCH(QString, seed);
  QFETCH(QString, says);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  const size_t asked = w.Dialogs.Messages.size();
  Started s = Press(w, view, replications, seed);
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString text = w.Dialogs.Messages.back().Text;
  QVERIFY2(text.startsWith(u"\"Base seed:\" %1 leaves too little room"_s.arg(seed)), qPrintable(text));
  QVERIFY2(text.contains(says), qPrintable(text));
  QVERIFY(!s.Job->Running());
  QCOMPARE(s.Done->count(), 0);
  QVERIFY(s.Run->isEnabled());
  QVERIFY(!Page(w)->ShownSet());
  QVERIFY(!Page(w)->ShownComparison());
}

void WindowAnalysisChecksTest::theLargestBaseSeedIsTaken_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<int>("replications");
  QTest::addColumn<QString>("seed");
  QTest::newRow("replications") << View::Replications << 2 << u"4294967294"_s;
  QTest::newRow("calibrate") << View::Calibrate << 1 << u"4294967294"_s;
}

// The largest base runs, its last seed 4294967295 (its last held-out seed,
// for a calibration).
void WindowAnalysisChecksTest::theLargestBaseSeedIsTaken() {
  QFETCH(View, view);
  QFETCH(int, replications);
  QFETCH(QString, seed);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  Started s = Press(w, view, replications, seed);
  QVERIFY(WaitDone(s));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  if (view == View::Replications) {
    QVERIFY(Page(w)->ShownSet());
    QCOMPARE(Page(w)->ShownSet()->Seeds, (std::vector<uint32_t>{4294967294u, 4294967295u}));
  } else {
    const analysis::FitResult* fit = Page(w)->Calibrate()->Result();
    QVERIFY(fit);
    QCOMPARE(fit->Seeds, std::vector<uint32_t>{4294967294u});
    QCOMPARE(fit->HeldOut.Seeds, std::vector<uint32_t>{4294967295u});
  }
}

void WindowAnalysisChecksTest::calibrationBoundsMustSuitTheSearch_data() {
  QTest::addColumn<bool>("sensitivity");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("low");
  QTest::addColumn<QString>("high");
  QTest::addColumn<QString>("says");
  QTest::newRow("width beyond any number")
      << false << u"txtGrowth"_s << u"-1e308"_s << u"1e308"_s << u"needs bounds closer together"_s;
  QTest::newRow("past the largest double")
      << false << u"txtGrowth"_s << u"1e400"_s << u"1e401"_s << u"needs finite bounds"_s;
  QTest::newRow("outside a share") << false << u"txtWipeEff"_s << u"-0.5"_s << u"0.9"_s
                                   << u"reach outside what it allows"_s;
  QTest::newRow("the wrong way round") << false << u"txtGrowth"_s << u"1"_s << u"0"_s
                                       << u"needs a lower bound below its upper bound"_s;
  QTest::newRow("not a number") << false << u"txtGrowth"_s << u"nan"_s << u"1"_s << u"must be a number"_s;
  QTest::newRow("sensitivity, width beyond any number")
      << true << u"txtGrowth"_s << u"-1e308"_s << u"1e308"_s << u"the width is beyond any number"_s;
}

// Bounds the search cannot use are refused before any run, naming the
// field as the page does.
void WindowAnalysisChecksTest::calibrationBoundsMustSuitTheSearch() {
  QFETCH(bool, sensitivity);
  QFETCH(QString, control);
  QFETCH(QString, low);
  QFETCH(QString, high);
  QFETCH(QString, says);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  QDialog* dialog = sensitivity ? static_cast<QDialog*>(OpenSensitivity(w)) : OpenCalibrate(w);
  ParameterTable& parameters = sensitivity ? static_cast<SensitivityView*>(dialog)->Parameters()
                                           : static_cast<CalibrateDialog*>(dialog)->Parameters();
  QVERIFY(parameters.Add(control.toStdString(), 0, 0.5));
  auto* table =
      dialog->findChild<QTableWidget*>(sensitivity ? u"tblSensitivityParameters"_s : u"tblCalibrateParameters"_s);
  QVERIFY(table);
  const int row = table->rowCount() - 1;
  table->item(row, 2)->setText(low);
  table->item(row, 3)->setText(high);
  AnalysisJob& job =
      sensitivity ? static_cast<SensitivityView*>(dialog)->Job() : static_cast<CalibrateDialog*>(dialog)->Job();
  const size_t asked = w.Dialogs.Messages.size();
  dialog->findChild<QPushButton*>(sensitivity ? u"cmdRunSensitivity"_s : u"cmdCalibrate"_s)->click();
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString text = w.Dialogs.Messages.back().Text;
  QVERIFY2(text.contains(says), qPrintable(text));
  // What the table cannot read it says at once; what the study's check
  // refuses comes under the study's own heading.
  if (!says.startsWith(u"must be"_s))
    QVERIFY2(text.startsWith(sensitivity ? u"The sensitivity study cannot be run:\n\n"_s
                                         : u"The calibration cannot be run:\n\n"_s),
             qPrintable(text));
  QVERIFY2(text.contains(ParameterTable::CaptionOf(control.toStdString()).left(12)), qPrintable(text));
  QVERIFY(!job.Running());
}

// Every evaluation's log SSR is undefined (growth 1000): the dialog says
// nothing was fitted, shows no fitted value and offers nothing to load.
void WindowAnalysisChecksTest::aFitWithNothingDefinedOffersNothingToLoad() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w, u"1000"_s);
  Started s = Press(w, View::Calibrate, 2, u"1"_s);
  QVERIFY(WaitDone(s));
  CalibrateDialog* dialog = Page(w)->Calibrate();
  const analysis::FitResult* fit = dialog->Result();
  QVERIFY(fit);
  QVERIFY(fit->NothingDefined);
  QVERIFY(!fit->HeldOut.Mean);
  QCOMPARE(w.Dialogs.Unanswered, 1);  // the message below, answered OK
  const MessageRequest& message = w.Dialogs.Messages.back();
  QVERIFY2(message.Text.startsWith(u"No evaluation gave a defined log SSR"_s), qPrintable(message.Text));
  QVERIFY2(message.Text.contains(u"no fitted scenario to load"_s), qPrintable(message.Text));
  QVERIFY(!dialog->findChild<QPushButton*>(u"cmdLoadFitted"_s)->isEnabled());
  auto* table = dialog->findChild<QTableWidget*>(u"tblFitResult"_s);
  QCOMPARE(table->item(0, 2)->text(), u"not fitted"_s);
  const QString summary = dialog->findChild<QLabel*>(u"lblFitSummary"_s)->text();
  QVERIFY2(summary.contains(u"no evaluation gave a defined log SSR"_s), qPrintable(summary));
  QVERIFY2(!summary.contains(u"converged"_s), qPrintable(summary));
}

// A clock that has always run past the limit: the first evaluation runs, no
// other starts, and the progress line says the held-out check follows.
void WindowAnalysisChecksTest::aTimeLimitSaysTheHeldOutCheckFollows() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  CalibrateDialog* dialog = OpenCalibrate(w);
  dialog->SetClock([] { return 1e9; });
  dialog->findChild<QSpinBox*>(u"spnMaxSeconds"_s)->setValue(1);
  dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(50);
  dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s)->setValue(2);
  dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s)->setText(u"21"_s);
  QSignalSpy lines(&dialog->Job(), &AnalysisJob::progress);
  QSignalSpy done(dialog, &CalibrateDialog::fitFinished);
  dialog->findChild<QPushButton*>(u"cmdCalibrate"_s)->click();
  QVERIFY(done.wait(kJobTimeoutMs));
  const analysis::FitResult* fit = dialog->Result();
  QVERIFY(fit);
  QCOMPARE(fit->Evaluations, 1);
  QCOMPARE(fit->StopReason, std::string("time limit reached"));
  QVERIFY(fit->HeldOut.Mean);
  QStringList said;
  for (const QList<QVariant>& line : lines) said << line.at(2).toString();
  QVERIFY2(said.contains(u"Time limit reached after 1 evaluation; the held-out check on 2 more seeds follows\u2026"_s),
           qPrintable(said.join(u" | "_s)));
  const QString summary = dialog->findChild<QLabel*>(u"lblFitSummary"_s)->text();
  QVERIFY2(summary.contains(u"time limit reached"_s) && summary.contains(u"held-out check"_s), qPrintable(summary));
  QVERIFY(dialog->findChild<QPushButton*>(u"cmdLoadFitted"_s)->isEnabled());
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowAnalysisChecksTest::resultsThatAreNotFiniteAreSaid_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("line");   // the line above the table begins so
  QTest::addColumn<QString>("count");  // the message's count of them
  QTest::newRow("replications") << View::Replications << u"lblReplicationsNonFinite"_s
                                << u"Results not finite: 2 of the 2 replications (seeds 1, 2)"_s
                                << u"every one of the 2 replications of \"Base listeria\""_s;
  // A is B's own file: both sides overflow.
  QTest::newRow("compare") << View::Compare << u"lblComparisonNonFinite"_s
                           << u"Results not finite: 4 of the 4 runs (seeds 1, 2)"_s
                           << u"every one of the 2 replications of B, b.dat"_s;
  // The base values and the low and high values of the two inputs listed
  // (the one offered to start with and the transfer coefficient).
  QTest::newRow("sensitivity") << View::Sensitivity << u"lblSensitivityNonFinite"_s
                               << u"Results not finite: 10 of the 10 runs (seeds 1, 2)"_s
                               << u"every one of the 2 replications of \"Base listeria\" at the base values"_s;
}

// Growth 1000 takes every retail value past the largest double: the view
// shows its figures all the same, says above them how many runs and which
// seeds, and, as Run Model does, says in a message which results and inputs.
void WindowAnalysisChecksTest::resultsThatAreNotFiniteAreSaid() {
  QFETCH(View, view);
  QFETCH(QString, label);
  QFETCH(QString, line);
  QFETCH(QString, count);
  WindowUnderTest w;
  SMALL_EXAMPLE(w, u"1000"_s);
  if (view == View::Sensitivity) QVERIFY(OpenSensitivity(w)->Parameters().Add("txtTCMean", -1, 0));
  const size_t asked = w.Dialogs.Messages.size();
  Started s = Press(w, view, 2, u"1"_s);
  QVERIFY(WaitDone(s));
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const MessageRequest& message = w.Dialogs.Messages.back();
  QCOMPARE(message.Icon, MessageIcon::Exclamation);
  QVERIFY2(message.Text.contains(u"not finite numbers"_s), qPrintable(message.Text));
  QVERIFY2(message.Text.contains(u"seed 2: Some results of this run are not finite"_s), qPrintable(message.Text));
  QVERIFY2(message.Text.contains(u"(txtGrowth) = 1000"_s), qPrintable(message.Text));
  QVERIFY2(message.Text.contains(count), qPrintable(message.Text));
  auto* shown = w.Window->findChild<QLabel*>(label);
  QVERIFY(shown);
  QVERIFY(!shown->isHidden());
  QVERIFY2(shown->text().startsWith(line), qPrintable(shown->text()));
  // The figures are on show all the same.
  if (view == View::Replications) {
    QVERIFY(Page(w)->ShownSet());
    QVERIFY(w.Find<QTableWidget>("tblReplicationStatistics")->rowCount() > 0);
    // A finite run after it takes the line away.
    w.Find<QLineEdit>("txtGrowth")->setText(u"0.08"_s);
    Started again = Press(w, view, 2, u"1"_s);
    QVERIFY(WaitDone(again));
    QVERIFY(shown->isHidden());
    QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  } else if (view == View::Compare) {
    QVERIFY(Page(w)->ShownComparison());
  } else {
    QVERIFY(Page(w)->Sensitivity()->Result());
  }
}

void WindowAnalysisChecksTest::aThreadThatCannotStartIsSaid_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<QString>("what");
  QTest::newRow("replications") << View::Replications << u"The replications could not start"_s;
  QTest::newRow("compare") << View::Compare << u"The comparison could not start"_s;
  QTest::newRow("calibrate") << View::Calibrate << u"The calibration could not start"_s;
  QTest::newRow("sensitivity") << View::Sensitivity << u"The study could not start"_s;
}

// No thread can be started (as under a per-user process limit): the view
// says so at once and takes input again; once threads start again it runs.
void WindowAnalysisChecksTest::aThreadThatCannotStartIsSaid() {
  QFETCH(View, view);
  QFETCH(QString, what);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  const size_t asked = w.Dialogs.Messages.size();
  RefuseThreadStartsAfter(0);
  Started s = Press(w, view, 1, u"4"_s);
  RefuseThreadStartsAfter(-1);
  QCOMPARE(s.Done->count(), 1);
  QVERIFY(!s.Job->Running());
  QVERIFY(s.Job->NotStarted());
  QVERIFY(s.Run->isEnabled());
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString text = w.Dialogs.Messages.back().Text;
  QVERIFY2(text.startsWith(what + u": could not start a thread"_s), qPrintable(text));

  s.Run->click();
  QVERIFY(s.Done->wait(kJobTimeoutMs));
  QVERIFY(!s.Job->NotStarted());
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  QCOMPARE(w.Dialogs.Unanswered, 1);  // the message above
}

// Run Model without a thread: the usual refusal, the window taking input
// again and the results as they were.
void WindowAnalysisChecksTest::runModelSaysAThreadCouldNotStart() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  const size_t asked = w.Dialogs.Messages.size();
  RefuseThreadStartsAfter(0);
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  w.Find<QPushButton>("cmdRunModel")->click();
  RefuseThreadStartsAfter(-1);
  QVERIFY(finished.count() == 1 || finished.wait(kRunTimeoutMs));
  QVERIFY(!w.Window->RunInProgress());
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString text = w.Dialogs.Messages.back().Text;
  QVERIFY2(text.startsWith(u"The model cannot be run:\n\ncould not start a thread"_s), qPrintable(text));
  QVERIFY(w.Find<QTabWidget>("tabTORVMain")->isEnabled());
  QVERIFY(w.Find<QPushButton>("cmdRunModel")->isEnabled());
  QVERIFY(RunAndWait(w));
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
}

}  // namespace torv::ui::testing

QTEST_MAIN(torv::ui::testing::WindowAnalysisChecksTest)
#include "window_analysis_checks_test.moc"
