// What a run leaves on the result pages and what the user can do with it:
// the marker that the inputs changed since, cancelling a run, exporting and
// copying the results, and the graph.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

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

}  // namespace

class WindowResultsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void staleMarkerOnEveryResultPage();
  void staleMarkerFollowsTheRunInputs();
  void staleMarkerAfterNewOpenAndExampleData();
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

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowResultsTest)
#include "window_results_test.moc"
