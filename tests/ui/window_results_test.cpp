// What a run leaves on the result pages and what the user can do with it:
// the marker that the inputs changed since, cancelling a run, exporting and
// copying the results, and the graph.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QtTest>

#include "ui/graph_chart.h"
#include "ui/result_grid.h"
#include "ui/stale_results.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::MenuItem;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

// The marker of each result page: Simulation, Graphs, Output Stats.
QList<QLabel*> StaleMarkers(const WindowUnderTest& w) {
  return w.Window->findChildren<QLabel*>(QLatin1String(kStaleMarkerName));
}

// Whether every result page shows the marker (true), none does (false), or
// the pages disagree (the test fails).
bool MarkerShown(const WindowUnderTest& w) {
  const QList<QLabel*> markers = StaleMarkers(w);
  int shown = 0;
  for (const QLabel* marker : markers) shown += marker->isHidden() ? 0 : 1;
  if (shown != 0 && shown != markers.size()) qFatal("the result pages disagree about the marker");
  return shown > 0;
}

// Every body cell of the four grids, the log SSR label and the curve, as on screen.
struct Shown {
  TextGrid Calibration, OutputStats, Contingency, ContingencyLag;
  QString LogSSR;
  QList<QPointF> Points;
  bool operator==(const Shown&) const = default;
};

Shown ShownResults(const WindowUnderTest& w) {
  return {w.Find<ResultGrid>("flxCalibration")->Texts(), w.Find<ResultGrid>("flxOutputStats")->Texts(),
          w.Find<ResultGrid>("flxContingency")->Texts(), w.Find<ResultGrid>("flxContingencyLag")->Texts(),
          w.Find<QLabel>("lblLogSSR")->text(), w.Find<GraphChart>("grfOutput")->Points()};
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class WindowResultsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void staleMarkerOnEveryResultPage();
  void staleMarkerFollowsTheRunInputs();
  void staleMarkerAfterNewOpenAndExampleData();
  void cancelKeepsThePreviousResults_data();
  void cancelKeepsThePreviousResults();
};

void WindowResultsTest::staleMarkerOnEveryResultPage() {
  WindowUnderTest w;
  const QList<QLabel*> markers = StaleMarkers(w);
  QCOMPARE(markers.size(), 3);
  QStringList pages;
  for (const QLabel* marker : markers) {
    QCOMPARE(marker->text(), u"Inputs changed since this run"_s);
    QWidget* page = marker->parentWidget();
    while (page && !page->objectName().startsWith(u"ela"_s)) page = page->parentWidget();
    QVERIFY(page);
    pages << page->objectName();
  }
  pages.sort();
  QCOMPARE(pages, (QStringList{u"ela5Graphs"_s, u"elaSimulation"_s, u"elaTab6"_s}));
}

void WindowResultsTest::staleMarkerFollowsTheRunInputs() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  // No results yet, so nothing can be out of date.
  w.Find<QLineEdit>("txtWipeEff")->setText(u"0.5"_s);
  QVERIFY(!MarkerShown(w));
  QVERIFY(RunAndWait(w));
  QVERIFY(!MarkerShown(w));

  auto* lots = w.Find<QLineEdit>("txtNLots");
  const QString ran = lots->text();
  lots->setText(u"2000"_s);
  QVERIFY(MarkerShown(w));
  lots->setText(ran);  // back as it was run
  QVERIFY(!MarkerShown(w));

  // Run information and the calibration product do not change a run.
  w.Find<QLineEdit>("txtRunName")->setText(u"Renamed"_s);
  w.Find<QRadioButton>("optCalibrateFrankfurters")->click();
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  QVERIFY(!MarkerShown(w));
  auto* random = w.Find<QRadioButton>("optFCSRandom");
  (random->isChecked() ? w.Find<QRadioButton>("optFCSSystematic") : random)->click();
  QVERIFY(MarkerShown(w));

  // A refused run leaves the previous results, and the marker, in place.
  lots->setText(u"5"_s);
  QVERIFY(RunAndWait(w));
  QVERIFY(MarkerShown(w));
  lots->setText(u"1000"_s);
  QVERIFY(RunAndWait(w));
  QVERIFY(!MarkerShown(w));
}

void WindowResultsTest::staleMarkerAfterNewOpenAndExampleData() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  MenuItem(w, "mnuNew")->trigger();
  QVERIFY(MarkerShown(w));

  // The example again: the inputs the results came from.
  LOAD_EXAMPLE(w);
  QVERIFY(!MarkerShown(w));

  // A file with other inputs.
  w.Find<QLineEdit>("txtNLots")->setText(u"3000"_s);
  const QString other = w.Folder.filePath(u"other.dat"_s);
  w.Dialogs.Paths.push_back(other);
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(MarkerShown(w));
  LOAD_EXAMPLE(w);
  QVERIFY(!MarkerShown(w));
  w.Dialogs.Paths.push_back(other);
  MenuItem(w, "mnuOpen")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), other);
  QVERIFY(MarkerShown(w));
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowResultsTest::cancelKeepsThePreviousResults_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("Cancel button") << false;
  QTest::newRow("Escape key") << true;
}

// The run waits at its start until the test lets it go, so Cancel is always
// pressed while it is under way.
void WindowResultsTest::cancelKeepsThePreviousResults() {
  QFETCH(bool, escape);
  QSemaphore gate;
  WindowUnderTest w(true, 1, [&gate] { gate.acquire(); });
  LOAD_EXAMPLE(w);
  gate.release();
  QVERIFY(RunAndWait(w));
  const Shown before = ShownResults(w);
  const QString lotFile = w.Folder.filePath(u"Base_listeria_lots.csv"_s);
  const QByteArray lots = Bytes(lotFile);
  QVERIFY(!lots.isEmpty());
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowActive(w.Window.get()));

  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  w.Find<QPushButton>("cmdRunModel")->click();
  QVERIFY(w.Window->RunInProgress());
  auto* cancel = w.Find<QPushButton>("cmdCancelRun");
  QVERIFY(cancel->isVisible());
  QVERIFY(cancel->isEnabled());
  if (escape)
    QTest::keyClick(w.Window.get(), Qt::Key_Escape);
  else
    cancel->click();
  QVERIFY(!cancel->isEnabled());
  QCOMPARE(w.Find<QLabel>("lblRunStage")->text(), u"Cancelling\u2026"_s);
  gate.release();
  QVERIFY(finished.wait(testing::kRunTimeoutMs));

  QVERIFY(!w.Window->RunInProgress());
  QVERIFY(w.Find<QWidget>("fraRunProgress")->isHidden());
  QVERIFY(w.Window->centralWidget()->isEnabled());
  QVERIFY(ShownResults(w) == before);
  QCOMPARE(Bytes(lotFile), lots);
  QCOMPARE(w.Dialogs.Beeps, 1);
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});  // the example's warning only
  QVERIFY2(w.Window->statusBar()->currentMessage().contains(u"cancelled"_s),
           qPrintable(w.Window->statusBar()->currentMessage()));
  QVERIFY(MarkerShown(w));  // 2000 lots were asked for; the results are of 10000

  // The next run goes through as usual.
  gate.release();
  QVERIFY(RunAndWait(w));
  QVERIFY(!(ShownResults(w) == before));
  QCOMPARE(w.Find<ResultGrid>("flxOutputStats")->Text(1, 1), u"2000"_s);
  QVERIFY(!MarkerShown(w));
  QVERIFY(cancel->isEnabled());
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowResultsTest)
#include "window_results_test.moc"
