// Runs in the window: the seed each run takes and shows, the seed box, and
// the run arrays kept from one run to the next.
#include <sys/resource.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "engine/random_source.h"
#include "results/grid_captions.h"
#include "run/run_model.h"
#include "ui/field_binding.h"
#include "ui/run/result_grid.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

namespace torv::ui::testing {

namespace {

// The grids a run with this seed and scheme gives outside the window.
ResultGrids GridsOfSeed(const Fields& fields, uint32_t seed, DrawScheme draws = DrawScheme::Sequential) {
  RandomSource rng = MakeRandomSource(draws, seed);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  QTemporaryDir elsewhere;
  const RunReport report = RunModel(fields, LotFilePlacement{Std(elsewhere.path()), std::nullopt}, rng, model, grids);
  if (report.Refused()) qWarning("%s", ProblemsText(report.Problems).c_str());
  return grids;
}

TextGrid ShownCalibration(const WindowUnderTest& w) { return w.Find<ResultGrid>("flxCalibration")->Texts(); }
TextGrid ShownStats(const WindowUnderTest& w) { return w.Find<ResultGrid>("flxOutputStats")->Texts(); }

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

class WindowRunsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void eachRunTakesTheNextSeedAndShowsIt();
  void aSeedInTheBoxRepeatsTheSameRun();
  void seedBoxTextThatIsNotASeedIsRefused_data();
  void seedBoxTextThatIsNotASeedIsRefused();
  void aSecondRunReusesTheFirstRunsMemory();
  void keyedRandomNumbersAreChosenBesideTheSeedAndNamedAfterTheRun();
};

// With the seed box empty, runs take the window's seeds in turn (1, 2, ...
// here), each the seed of a single run anyone can repeat.
void WindowRunsTest::eachRunTakesTheNextSeedAndShowsIt() {
  WindowUnderTest w(true, 1);
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  const Fields fields = ReadFields(*w.Window);
  QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), u"none yet"_s);
  for (uint32_t seed : {1u, 2u}) {
    QVERIFY(RunAndWait(w));
    QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), QString::number(seed));
    const ResultGrids expected = GridsOfSeed(fields, seed);
    QVERIFY(ShownCalibration(w) == expected.flxCalibration);
    QVERIFY(ShownStats(w) == expected.flxOutputStats);
  }
}

void WindowRunsTest::aSeedInTheBoxRepeatsTheSameRun() {
  WindowUnderTest w(true, 1);
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  w.Find<QLineEdit>("edtSeed")->setText(u" 4294967295 "_s);
  QVERIFY(RunAndWait(w));
  const TextGrid first = ShownStats(w);
  QVERIFY(RunAndWait(w));
  QVERIFY(ShownStats(w) == first);
  QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), u"4294967295"_s);
  QVERIFY(first == GridsOfSeed(ReadFields(*w.Window), 4294967295u).flxOutputStats);
  // The box emptied, the window's own seeds go on from where they were.
  w.Find<QLineEdit>("edtSeed")->clear();
  QVERIFY(RunAndWait(w));
  QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), u"1"_s);
  // The seed is the window's, not the scenario's.
  QVERIFY(!ReadFields(*w.Window).Text.contains("edtSeed"));
}

void WindowRunsTest::seedBoxTextThatIsNotASeedIsRefused_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("word") << u"abc"_s;
  QTest::newRow("negative") << u"-1"_s;
  QTest::newRow("past 32 bits") << u"4294967296"_s;
  QTest::newRow("fraction") << u"1.5"_s;
}

void WindowRunsTest::seedBoxTextThatIsNotASeedIsRefused() {
  QFETCH(QString, text);
  WindowUnderTest w(true, 1);
  LOAD_EXAMPLE(w);
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  w.Find<QTabWidget>("tabTORVMain")->setCurrentIndex(0);
  auto* box = w.Find<QLineEdit>("edtSeed");
  box->setText(text);
  const size_t before = w.Dialogs.Messages.size();
  // Refused before any run starts: the run command ends at once.
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  w.Find<QPushButton>("cmdRunModel")->click();
  QCOMPARE(finished.count(), 1);
  QCOMPARE(w.Dialogs.Messages.size(), before + 1);
  const QString message = w.Dialogs.Messages.back().Text;
  QVERIFY2(message.contains(u"\"Seed:\" on the Simulation page"_s), qPrintable(message));
  QVERIFY2(message.contains(text), qPrintable(message));
  QCOMPARE(QApplication::focusWidget(), box);
  QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), u"none yet"_s);
  QVERIFY(!w.Window->RunInProgress());
}

// Run Model draws sequentially unless "Random numbers:" says Keyed; a keyed
// run is the keyed run of its seed outside the window, and the seed shown and
// its replay hint name the scheme.
void WindowRunsTest::keyedRandomNumbersAreChosenBesideTheSeedAndNamedAfterTheRun() {
  WindowUnderTest w(true, 1);
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  const Fields fields = ReadFields(*w.Window);
  auto* draws = w.Find<QComboBox>("cboDraws");
  QCOMPARE(draws->currentText(), u"Sequential"_s);
  QVERIFY2(draws->toolTip().contains(u"model's own order"_s) && draws->toolTip().contains(u"its own stream"_s),
           qPrintable(draws->toolTip()));
  w.Find<QLineEdit>("edtSeed")->setText(u"7"_s);

  draws->setCurrentIndex(draws->findText(u"Keyed"_s));
  QVERIFY(RunAndWait(w));
  QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), u"7, keyed draws"_s);
  const QString hint = w.Find<QLabel>("lblLastSeed")->toolTip();
  QVERIFY2(hint.contains(u"torv-run SCENARIO.dat --seed 7 --draws keyed"_s), qPrintable(hint));
  const ResultGrids keyed = GridsOfSeed(fields, 7, DrawScheme::Keyed);
  QVERIFY(ShownCalibration(w) == keyed.flxCalibration);
  QVERIFY(ShownStats(w) == keyed.flxOutputStats);
  // The record of the run says how to repeat it.
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"record.csv"_s));
  MenuItem(w, "mnuExportResults")->trigger();
  QFile record(w.Folder.filePath(u"record.csv"_s));
  QVERIFY(record.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(record.readAll()).split(u"\r\n"_s);
  QVERIFY(lines.contains(u"Random seed,7"_s));
  QVERIFY(lines.contains(u"Random numbers,keyed"_s));
  QVERIFY(lines.contains(u"Replayed by torv-run SCENARIO.dat,--seed 7 --draws keyed"_s));

  draws->setCurrentIndex(draws->findText(u"Sequential"_s));
  QVERIFY(RunAndWait(w));
  QCOMPARE(w.Find<QLabel>("lblLastSeed")->text(), u"7"_s);
  QVERIFY2(w.Find<QLabel>("lblLastSeed")->toolTip().endsWith(u"--seed 7."_s),
           qPrintable(w.Find<QLabel>("lblLastSeed")->toolTip()));
  QVERIFY(ShownStats(w) == GridsOfSeed(fields, 7).flxOutputStats);
  QVERIFY(!(ShownCalibration(w) == keyed.flxCalibration));
}

// A run writes into the arrays the last one left rather than beside them:
// the second run of the same size moves no array and adds nothing to the
// process's peak memory, which two whole states would nearly double.
void WindowRunsTest::aSecondRunReusesTheFirstRunsMemory() {
  WindowUnderTest w(true, 1);
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"300000"_s);
  w.Find<QLineEdit>("txtOutputFile")->clear();
  QVERIFY(RunAndWait(w));
  const PlantLots& large = w.Window->Runs().Workspace().Arrays.Lots[Large];
  const double* lm = large.LM.data();
  const int32_t* day = large.Day.data();
  const long afterFirst = PeakResidentKiB();
  QVERIFY(RunAndWait(w));
  QVERIFY(w.Window->Runs().Shown());
  QCOMPARE(w.Window->Runs().Shown()->RunNumber, 2);
  QCOMPARE(large.LM.data(), lm);
  QCOMPARE(large.Day.data(), day);
  // The three plants' arrays of 300,000 lots take some 115 MB.
  const long grownKiB = PeakResidentKiB() - afterFirst;
  QVERIFY2(grownKiB < 20 * 1024, qPrintable(u"peak memory grew by %1 KiB"_s.arg(grownKiB)));
}

}  // namespace torv::ui::testing

QTEST_MAIN(torv::ui::testing::WindowRunsTest)
#include "window_runs_test.moc"
