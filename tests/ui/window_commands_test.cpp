// The window's commands through its own controls and menus: Example Data,
// Run Model on the worker thread, the calibration and graph options, New,
// Open, Save, Save As, Print, Overview and Exit. Message boxes and file
// dialogs are answered by the test's script.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "inputs/parameter_fields.h"
#include "results/grid_captions.h"
#include "run/run_model.h"
#include "tests/support/write_failure.h"
#include "ui/field_binding.h"
#include "ui/run/graph_chart.h"
#include "ui/run/result_grid.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::kRunTimeoutMs;
using torv::ui::testing::MenuItem;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

// Every body cell of the four grids and the log SSR label, as on screen.
struct Shown {
  // The grids are kept as text, so two snapshots are equal only when every cell reads the same on
  // screen.
  TextGrid Calibration, OutputStats, Contingency, ContingencyLag;
  QString LogSSR;
  QList<QPointF> Points;
  // Memberwise comparison: one differing cell, label or curve point makes two snapshots unequal.
  // The points go through QPointF's own equality, which allows for rounding in the last digits.
  bool operator==(const Shown&) const = default;
};

// The values fill Shown by position. The first four members have the same type, so swapping two
// grids here or in the struct still compiles and puts each under the wrong name.
Shown ShownResults(const WindowUnderTest& w) {
  return {w.Find<ResultGrid>("flxCalibration")->Texts(), w.Find<ResultGrid>("flxOutputStats")->Texts(),
          w.Find<ResultGrid>("flxContingency")->Texts(), w.Find<ResultGrid>("flxContingencyLag")->Texts(),
          w.Find<QLabel>("lblLogSSR")->text(),           w.Find<GraphChart>("grfOutput")->Points()};
}

QString TextOf(const WindowUnderTest& w, const char* box) { return w.Find<QLineEdit>(box)->text(); }

}  // namespace

// Qt Test calls the private slots in the order declared. Each slot builds its own WindowUnderTest,
// so no scenario, result or message passes from one test to the next. LOAD_EXAMPLE leaves its one
// warning in Dialogs.Messages, which is why later counts start from 1: a size of 2 means one
// further message.
class WindowCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void exampleDataAnsweredYesThenRun();
  void exampleDataAnsweredNoChangesNothing();
  void missingExampleGivesAClearMessage();
  void secondRunReplacesTheFirst();
  void refusedRunLeavesThePreviousResults();
  void lotFileThatCannotBeWrittenIsReportedAfterTheDisplays();
  void saveThatFailsIsReported();
  void lotFileOverTheCurrentScenarioIsRefused();
  void resultsThatAreNotFiniteAreReported();
  void openRefusesWhatIsNotAScenarioFile();
  void windowRefusesToCloseDuringARun();
  void graphOptionsRedrawFromTheSameRun();
  void calibrationOptionsWriteTargetsAndBlankTheLabel();
  void aLargeRunIsDrawnThinnedAndTheNoteGoesWithIt();
  // Qt Test pairs this with newScenario() by the _data suffix and does not run it as a test of its
  // own.
  void newScenario_data();
  void newScenario();
  void saveAsThenOpenRestoresTheScenario();
  void saveWritesToTheCurrentFile();
  void cancelledDialogsChangeNothing();
  void damagedFileUnderOpenIsNamedAndChangesNothing();
  void printShowsAndPrintsSixPages();
  void overviewMessage();
  void exitClosesAtOnce();
};

// Follows one run from loading the example to the filled displays, then repeats the run directly
// through RunModel and compares the texts of the two.
void WindowCommandsTest::exampleDataAnsweredYesThenRun() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const MessageRequest& warning = w.Dialogs.Messages.front();
  QCOMPARE(warning.Text, u"WARNING! You are about to erase all existing data.  Continue?"_s);
  QCOMPARE(warning.Title, u"Torv"_s);
  QCOMPARE(warning.Buttons, MessageButtons::YesNo);
  QCOMPARE(warning.Icon, MessageIcon::None);
  QCOMPARE(warning.Default, MessageAnswer::Yes);
  QCOMPARE(TextOf(w, "txtNLots"), u"10000"_s);
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());  // the example is not the current file
  // Read before the run starts, because the direct run at the end must be given the same inputs as
  // the window's run.
  const Fields fields = ReadFields(*w.Window);

  // While the run is under way the window takes no input and shows its progress.
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  // The spy exists before the click, so no finish can slip past it. The checks that follow look at
  // the state the click leaves behind; the event loop turns again only in finished.wait().
  w.Find<QPushButton>("cmdRunModel")->click();
  QVERIFY(w.Window->RunInProgress());
  QVERIFY(!w.Window->centralWidget()->isEnabled());
  QVERIFY(!w.Window->menuBar()->isEnabled());
  // isHidden() reads the widget's own flag, so it gives an answer even while the window has not
  // been shown; isVisible() would be false for every child until then.
  QVERIFY(!w.Find<QWidget>("fraRunProgress")->isHidden());
  QVERIFY(!w.Find<QLabel>("lblRunStage")->text().isEmpty());
  // overrideCursor() returns null when no override is set, so this check has to come before the
  // shape is read through the pointer.
  QVERIFY(QApplication::overrideCursor());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QVERIFY(finished.wait(kRunTimeoutMs));
  // Override cursors form a stack. Null here means that each one set for the run was also
  // restored.
  QVERIFY(!QApplication::overrideCursor());
  QVERIFY(!w.Window->RunInProgress());
  QVERIFY(w.Window->centralWidget()->isEnabled());
  QVERIFY(w.Window->menuBar()->isEnabled());
  QVERIFY(w.Find<QWidget>("fraRunProgress")->isHidden());
  QCOMPARE(w.Dialogs.Beeps, 1);
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});  // nothing more was asked or reported

  // Every display is filled.
  const Shown shown = ShownResults(w);
  // Columns 2 and 3 hold what the run produced. Column 1 holds the targets, which
  // calibrationOptionsWriteTargetsAndBlankTheLabel covers.
  for (int r = 1; r <= 9; ++r) {
    QVERIFY(!shown.Calibration.Text(r, 2).empty());
    QVERIFY(!shown.Calibration.Text(r, 3).empty());
  }
  QVERIFY(!shown.LogSSR.isEmpty());
  for (int c = 1; c <= 3; ++c) {
    // Row 1 shows the number of lots, the 10000 read from txtNLots above, in each of the three
    // columns.
    QCOMPARE(shown.OutputStats.Text(1, c), std::string("10000"));
    for (int r : {2, 3, 4, 5, 6, 11, 12}) QVERIFY(!shown.OutputStats.Text(r, c).empty());
    // Rows 8 to 10 stay blank in columns 1 to 3 and are filled in column 4, as the comparisons
    // below show.
    for (int r : {8, 9, 10}) QVERIFY(shown.OutputStats.Text(r, c).empty());
  }
  // The "Selected" quantiles are the calibration's retail texts.
  QCOMPARE(shown.OutputStats.Text(8, 4), shown.Calibration.Text(3, 2));
  // Output row r takes its text from calibration row r - 5: 8 from 3, 9 from 4, 10 from 5.
  QCOMPARE(shown.OutputStats.Text(9, 4), shown.Calibration.Text(4, 2));
  QCOMPARE(shown.OutputStats.Text(10, 4), shown.Calibration.Text(5, 2));
  int simultaneous = 0;
  // Every lot must fall into exactly one of the nine cells, so they add up to the 10000 lots; a
  // lot dropped or counted twice would shift the sum. std::stoi throws on a blank cell, which
  // fails the test as well.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) simultaneous += std::stoi(shown.Contingency.Text(r, c));
  QCOMPARE(simultaneous, 10000);
  // The retail graph is selected and drawn.
  QVERIFY(w.Find<QRadioButton>("optGraphLMRetail")->isChecked());
  QVERIFY(!shown.Points.isEmpty());
  QCOMPARE(w.Find<GraphChart>("grfOutput")->XTitle(), u"log10 Lm Conc (cfu/gm) at Retail"_s);
  QCOMPARE(w.Find<GraphChart>("grfOutput")->YTitle(), u"Cumulative Probability"_s);
  // The lot file lies in the program's folder.
  QVERIFY(QFile::exists(w.Folder.filePath(u"Base_listeria_lots.csv"_s)));

  // The run on the worker thread gives exactly what the same run gives here.
  RandomSource rng(1);
  // The generator starts from 1 and is new, so it can match only the first run of a window: a
  // second run in the same window goes on with the stream where the first one stopped.
  ModelState model;
  ResultGrids grids = StartUpGrids();
  QTemporaryDir elsewhere;
  // The lot file of this run goes to a temporary folder of its own, so it does not replace the one
  // the window has just written.
  const RunReport report = RunModel(fields, LotFilePlacement{Std(elsewhere.path()), std::nullopt}, rng, model, grids);
  QVERIFY(!report.Refused());
  // These are comparisons of formatted text, so a difference in number formatting fails them as
  // much as a difference in the results.
  QVERIFY(shown.Calibration == grids.flxCalibration);
  QVERIFY(shown.OutputStats == grids.flxOutputStats);
  QVERIFY(shown.Contingency == grids.flxContingency);
  QVERIFY(shown.ContingencyLag == grids.flxContingencyLag);
  QCOMPARE(shown.LogSSR, Qs(grids.lblLogSSR));
}

// The No answer must end the command after its single question, with the text boxes as they were
// when the window opened.
void WindowCommandsTest::exampleDataAnsweredNoChangesNothing() {
  WindowUnderTest w;
  w.Dialogs.Answers.push_back(MessageAnswer::No);
  const Fields before = ReadFields(*w.Window);
  w.Find<QPushButton>("cmdExampleData")->click();
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
  QVERIFY(ReadFields(*w.Window).Text == before.Text);
}

void WindowCommandsTest::missingExampleGivesAClearMessage() {
  WindowUnderTest w(/*withExample=*/false);
  const Fields before = ReadFields(*w.Window);
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  w.Find<QPushButton>("cmdExampleData")->click();
  // First the usual warning, then the report: the missing file comes up only after the question
  // has been answered Yes.
  QCOMPARE(w.Dialogs.Messages.size(), size_t{2});
  const MessageRequest& report = w.Dialogs.Messages.back();
  QVERIFY2(report.Text.contains(u"Base_listeria.dat"_s), qPrintable(report.Text));
  QCOMPARE(report.Buttons, MessageButtons::Ok);
  QVERIFY(ReadFields(*w.Window).Text == before.Text);
}

void WindowCommandsTest::secondRunReplacesTheFirst() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  const Shown first = ShownResults(w);
  QVERIFY(RunAndWait(w));
  const Shown second = ShownResults(w);
  // The random stream goes on from run to run, so the results differ.
  QVERIFY(!(first.Calibration == second.Calibration));
  QVERIFY(!(first.OutputStats == second.OutputStats));
  // One beep for each run that is carried out. A refused run gives none, as
  // refusedRunLeavesThePreviousResults checks.
  QCOMPARE(w.Dialogs.Beeps, 2);
}

// Makes one good run first, so that there are results on screen which the refused second run could
// wrongly clear or overwrite.
void WindowCommandsTest::refusedRunLeavesThePreviousResults() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  const Shown before = ShownResults(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"5"_s);
  // RunAndWait is true here although the run is refused, so true means that the run came to an
  // end, not that it gave results. The message and the beep count tell the two apart.
  QVERIFY(RunAndWait(w));
  QCOMPARE(w.Dialogs.Messages.size(), size_t{2});
  const MessageRequest& refusal = w.Dialogs.Messages.back();
  // The message names the box by its caption, never by its internal name.
  QVERIFY2(refusal.Text.contains(u"\"No. Lots to Simulate:\" on the Simulation page"_s), qPrintable(refusal.Text));
  QVERIFY2(!refusal.Text.contains(u"txtNLots"_s), qPrintable(refusal.Text));
  QCOMPARE(refusal.Buttons, MessageButtons::Ok);
  QVERIFY(ShownResults(w) == before);
  // The single beep belongs to the first run.
  QCOMPARE(w.Dialogs.Beeps, 1);
  QVERIFY(w.Window->centralWidget()->isEnabled());
}

// A lot file in a folder that does not exist is refused before the run,
// naming the field; a disk that fills part way is found only while writing,
// and is reported after every display has appeared.
void WindowCommandsTest::lotFileThatCannotBeWrittenIsReportedAfterTheDisplays() {
  {
    // This window has its own scope and is gone before the second case starts, so the counts of
    // messages and beeps begin afresh there.
    WindowUnderTest w;
    LOAD_EXAMPLE(w);
    w.Find<QLineEdit>("txtOutputFile")->setText(u"no such folder/lots.csv"_s);
    QVERIFY(RunAndWait(w));
    QCOMPARE(w.Dialogs.Messages.size(), size_t{2});
    const MessageRequest& refusal = w.Dialogs.Messages.back();
    QVERIFY2(refusal.Text.contains(u"lots.csv"_s) && refusal.Text.contains(u"does not exist"_s),
             qPrintable(refusal.Text));
    QVERIFY2(refusal.Text.contains(u"on the Simulation page"_s), qPrintable(refusal.Text));
    // No run came before this one, so an empty label shows that the model's results never reached
    // the screen.
    QVERIFY(ShownResults(w).LogSSR.isEmpty());
  }
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  {
    // The limit holds only inside this block. The lot file outgrows it during the run, and the
    // brace lifts it again before the checks.
    testing_support::FileSizeLimit limit(4096);
    QVERIFY(RunAndWait(w));
  }
  QCOMPARE(w.Dialogs.Messages.size(), size_t{2});
  const MessageRequest& report = w.Dialogs.Messages.back();
  QVERIFY2(report.Text.contains(u"lots.csv"_s), qPrintable(report.Text));
  QCOMPARE(report.Buttons, MessageButtons::Ok);
  // The beep shows that the run counts as carried out even though its lot file could not be
  // completed.
  QCOMPARE(w.Dialogs.Beeps, 1);
  const Shown shown = ShownResults(w);
  QVERIFY(!shown.LogSSR.isEmpty());
  QVERIFY(!shown.OutputStats.Text(1, 1).empty());
  QVERIFY(!shown.Contingency.Text(1, 1).empty());
  QVERIFY(!shown.Points.isEmpty());
}

void WindowCommandsTest::saveThatFailsIsReported() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const QString path = w.Folder.filePath(u"no such folder/scenario.dat"_s);
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuSaveAs")->trigger();
  QCOMPARE(w.Dialogs.Messages.size(), size_t{2});
  QVERIFY2(w.Dialogs.Messages.back().Text.contains(u"scenario.dat"_s), qPrintable(w.Dialogs.Messages.back().Text));
  // A path becomes the current file only after a successful save. If it were taken over here, the
  // next Save would go to a file that was never written.
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());
}

// The output-file name of the scenario just saved would replace it: the run
// is refused, naming both, and the file stays as saved.
void WindowCommandsTest::lotFileOverTheCurrentScenarioIsRefused() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const QString path = w.Folder.filePath(u"current.dat"_s);
  // Given without a folder, the name is taken relative to the program's folder, which is also
  // where the scenario is saved below, so both names lead to one file.
  w.Find<QLineEdit>("txtOutputFile")->setText(u"current.dat"_s);
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuSaveAs")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), path);
  QFile saved(path);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  // Closed so that the same QFile can be opened again after the run; the second open then reads
  // from the start of the file.
  saved.close();
  QVERIFY(RunAndWait(w));
  const MessageRequest& refusal = w.Dialogs.Messages.back();
  QVERIFY2(refusal.Text.contains(u"is the scenario file"_s) && refusal.Text.contains(path), qPrintable(refusal.Text));
  // Refused before anything was simulated, hence no beep at all. The comparison below then shows
  // that the file was not even rewritten.
  QCOMPARE(w.Dialogs.Beeps, 0);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), before);
}

void WindowCommandsTest::resultsThatAreNotFiniteAreReported() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  // Still a finite double, as the largest is about 1.8e308, so the box holds a valid number.
  // Multiplying it by 2 already overflows to infinity, so the trouble shows up in the results and
  // not in the input.
  w.Find<QLineEdit>("txtGrowth")->setText(u"1e308"_s);
  QVERIFY(RunAndWait(w));
  QCOMPARE(w.Dialogs.Messages.size(), size_t{2});
  const MessageRequest& report = w.Dialogs.Messages.back();
  QVERIFY2(report.Text.contains(u"not finite"_s) && report.Text.contains(u"Growth factor"_s), qPrintable(report.Text));
  QCOMPARE(report.Buttons, MessageButtons::Ok);
  const QString label = w.Find<QLabel>("lblLogSSR")->text();
  QVERIFY2(!label.contains(u"are 0"_s), qPrintable(label));
}

void WindowCommandsTest::openRefusesWhatIsNotAScenarioFile() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const Fields before = ReadFields(*w.Window);
  // /dev/zero never reaches an end of file, so the kind of file has to be checked before reading:
  // a reader that first took in the whole file would not return.
  w.Dialogs.Paths.push_back(u"/dev/zero"_s);
  MenuItem(w, "mnuOpen")->trigger();
  QVERIFY2(w.Dialogs.Messages.back().Text.contains(u"it is a device"_s), qPrintable(w.Dialogs.Messages.back().Text));
  QVERIFY(ReadFields(*w.Window).Text == before.Text);
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());
}

void WindowCommandsTest::windowRefusesToCloseDuringARun() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Window->show();
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  w.Find<QPushButton>("cmdRunModel")->click();
  // close() returns false when the window ignores the close event. After the run the same call
  // must succeed, which shows that the refusal lasts only as long as the run.
  QVERIFY(!w.Window->close());
  QVERIFY(w.Window->isVisible());
  QVERIFY(finished.wait(kRunTimeoutMs));
  QVERIFY(w.Window->close());
}

void WindowCommandsTest::graphOptionsRedrawFromTheSameRun() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  // A copy of the curve, so redrawing the chart does not change what the last check compares
  // against.
  const QList<QPointF> retail = chart->Points();
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  QCOMPARE(chart->XTitle(), u"log10 Lspp Conc (cfu/cm^2) on FCS"_s);
  QCOMPARE(chart->YTitle(), u"Cumulative Probability"_s);
  QVERIFY(!chart->Points().isEmpty());
  QVERIFY(chart->Points() != retail);
  // A cumulative curve has to climb: each point must lie strictly above the one before, so two
  // points of equal probability fail too. The loop starts at 1 because it looks back to i - 1.
  for (qsizetype i = 1; i < chart->Points().size(); ++i) QVERIFY(chart->Points()[i - 1].y() < chart->Points()[i].y());
  w.Find<QRadioButton>("optGraphLMRetail")->click();
  QCOMPARE(chart->XTitle(), u"log10 Lm Conc (cfu/gm) at Retail"_s);
  // Going back gives the first curve again without another run, so the options draw from stored
  // results and do not use them up.
  QCOMPARE(chart->Points(), retail);
}

// A surface curve of more lots than the chart draws point for point is drawn
// thinned and says so; that of a smaller run is drawn whole and the note goes.
void WindowCommandsTest::aLargeRunIsDrawnThinnedAndTheNoteGoesWithIt() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  // The option is clicked again after every run, so the curve under test is the surface one
  // whichever graph the run itself leaves selected.
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  QVERIFY(!chart->Points().isEmpty());
  QCOMPARE(chart->Note(), QString());
  w.Find<QLineEdit>("txtNLots")->setText(u"40000"_s);
  QVERIFY(RunAndWait(w));
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  QVERIFY(!chart->Points().isEmpty());
  const QLocale locale;
  // The expected note takes its second number from the points actually drawn, so the test does not
  // fix the thinned count. Both numbers go through the default locale, as in 40,000 for US
  // English.
  QCOMPARE(chart->Note(), u"%1 values, thinned to %2 points for display"_s.arg(
                              locale.toString(40000), locale.toString(chart->Points().size())));
  // Back to the small run in the same window: the note was empty at the start, and only this step
  // shows that a note once set is also cleared.
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  QVERIFY(RunAndWait(w));
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  QVERIFY(!chart->Points().isEmpty());
  QCOMPARE(chart->Note(), QString());
}

void WindowCommandsTest::calibrationOptionsWriteTargetsAndBlankTheLabel() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  auto* grid = w.Find<ResultGrid>("flxCalibration");
  auto* label = w.Find<QLabel>("lblLogSSR");
  QVERIFY(!label->text().isEmpty());
  // Kept to show that changing the targets leaves the simulated columns 2 and 3 alone.
  const TextGrid before = grid->Texts();

  w.Find<QRadioButton>("optCalibrateFrankfurters")->click();
  const QStringList frankfurters{u"1.1E-05"_s, u"7.9E-05"_s, u"9.3E-04"_s, u"3.6E-02"_s,
                                 u"3.4E+00"_s, u"4.2E+02"_s, u"7.4E+04"_s, u"4.1E+07"_s};
  // The list counts from 0 and the grid's targets from row 1, hence r - 1: row 1 shows 1.1E-05 and
  // row 8 shows 4.1E+07. Row 9 has no target and must stay blank.
  for (int r = 1; r <= 8; ++r) QCOMPARE(grid->Text(r, 1), frankfurters[r - 1]);
  QCOMPARE(grid->Text(9, 1), QString());
  QCOMPARE(label->text(), QString());
  for (int r = 1; r <= 9; ++r)
    for (int c : {2, 3}) QCOMPARE(Std(grid->Text(r, c)), before.Text(r, c));

  w.Find<QRadioButton>("optCalibrateDeliMeats")->click();
  const QStringList deli{u"7.4E-06"_s, u"3.7E-05"_s, u"2.7E-04"_s, u"5.5E-03"_s,
                         u"1.5E+00"_s, u"1.1E+01"_s, u"7.9E+02"_s, u"1.4E+05"_s};
  // All eight rows are checked again, so a frankfurter target left standing in any of them would
  // be found.
  for (int r = 1; r <= 8; ++r) QCOMPARE(grid->Text(r, 1), deli[r - 1]);
}

void WindowCommandsTest::newScenario_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("answered Yes") << true;
  QTest::newRow("answered No") << false;
}

// Runs once for each row of newScenario_data(). Both rows check the warning; after that, No must
// leave everything alone and Yes must blank the inputs but keep the heading texts and the options.
void WindowCommandsTest::newScenario() {
  QFETCH(bool, yes);
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtRunName")->setText(u"Kept"_s);
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"kept.dat"_s));  // saved, so the warning is the only question
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(!w.Window->isWindowModified());
  const Fields before = ReadFields(*w.Window);
  w.Dialogs.Answers.push_back(yes ? MessageAnswer::Yes : MessageAnswer::No);
  MenuItem(w, "mnuNew")->trigger();
  const MessageRequest& warning = w.Dialogs.Messages.back();
  QCOMPARE(warning.Text, u"Warning.  You are about to delete all current data.  Continue?"_s);
  QCOMPARE(warning.Icon, MessageIcon::Exclamation);
  // No is the default here, while the Example Data warning defaults to Yes.
  QCOMPARE(warning.Default, MessageAnswer::No);
  QCOMPARE(warning.Buttons, MessageButtons::YesNo);
  QCOMPARE(warning.Title, u"Torv"_s);
  const Fields after = ReadFields(*w.Window);
  // The No row ends here, since the checks below describe a blanked scenario.
  if (!yes) {
    QVERIFY(after.Text == before.Text);
    QVERIFY(after.Check == before.Check);
    QVERIFY(after.Option == before.Option);
    return;
  }
  ParameterSet scratch;
  // The bindings supply the names of the input boxes, so a newly bound text box is covered without
  // a change here. The scratch set only gives them something to bind to; its values are not read.
  // The four heading boxes checked below cannot be among these bindings, because New keeps their
  // text.
  for (const FieldBinding& binding : BindFields(scratch)) {
    const std::string name(binding.Control);
    if (name.starts_with("txt")) QVERIFY2(after.TextOf(name).empty(), name.c_str());
  }
  for (const char* box : {"chkHoldFCSLarge", "chkHoldFCSSmall", "chkHoldFCSVerySmall", "chkFCSPositiveActionTestLot",
                          "chkFCSPositiveActionClean"})
    QCOMPARE(after.CheckOf(box), 0);
  // Blanking does not clear every check box: this one must end up checked.
  QCOMPARE(after.CheckOf("chkLotPositiveActionDispose"), 1);
  for (const char* kept : {"txtRunName", "txtAuthors", "txtDate", "txtDescription"})
    QCOMPARE(after.TextOf(kept), before.TextOf(kept));
  QVERIFY(after.Option == before.Option);
}

void WindowCommandsTest::saveAsThenOpenRestoresTheScenario() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtRunName")->setText(u"Round trip"_s);
  // The line break and the comma are there on purpose: either one would split the text if the file
  // format took it for a separator.
  w.Find<QPlainTextEdit>("txtDescription")->setPlainText(u"A description\non two lines, with a comma"_s);
  w.Find<QRadioButton>("optCalibrateFrankfurters")->click();
  // Taken before the save and compared after the file is opened again, so it covers both writing
  // and reading.
  const Fields saved = ReadFields(*w.Window);
  const QString path = w.Folder.filePath(u"saved scenario.dat"_s);

  // Save with no current file behaves as Save As.
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuSave")->trigger();
  QCOMPARE(w.Dialogs.FileRequests.size(), size_t{1});
  QCOMPARE(w.Dialogs.FileRequests[0].Kind, FileDialogKind::Save);
  QCOMPARE(w.Dialogs.FileRequests[0].Title, u"Save As"_s);
  QCOMPARE(w.Dialogs.FileRequests[0].Filter, u"Data Files (*.dat)|*.dat|All Files (*.*)|*.*"_s);
  QVERIFY(QFile::exists(path));
  QCOMPARE(w.Window->CurrentScenarioPath(), path);

  // Blank the scenario and go back to deli meats, then open the file.
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  MenuItem(w, "mnuNew")->trigger();
  // New keeps the run name, so without this edit the box would still read "Round trip" and the
  // comparison after Open could not tell whether the name had been loaded.
  w.Find<QLineEdit>("txtRunName")->setText(u"Changed"_s);
  w.Find<QRadioButton>("optCalibrateDeliMeats")->click();
  w.Dialogs.Answers.push_back(MessageAnswer::Discard);  // the changes since New
  // Answers and paths are scripted apart: Open first asks about the unsaved changes, and after
  // Discard it takes this path for its file dialog.
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuOpen")->trigger();
  QCOMPARE(w.Dialogs.Messages.back().Buttons, MessageButtons::SaveDiscardCancel);
  QCOMPARE(w.Dialogs.FileRequests.back().Kind, FileDialogKind::Open);
  QCOMPARE(w.Dialogs.FileRequests.back().Title, u"Open File"_s);
  QCOMPARE(w.Dialogs.FileRequests.back().Filter, u"Data Files (*.dat)|*.dat|All Files (*.*)|*.*"_s);
  const Fields opened = ReadFields(*w.Window);
  QVERIFY(opened.Text == saved.Text);
  QVERIFY(opened.Check == saved.Check);
  QVERIFY(opened.Option == saved.Option);
  // The stored product is selected as the user would: its targets are shown.
  QCOMPARE(w.Find<ResultGrid>("flxCalibration")->Text(1, 1), u"1.1E-05"_s);
  QCOMPARE(w.Window->CurrentScenarioPath(), path);
  // Zero shows that the script had an answer ready for every question the window asked.
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowCommandsTest::saveWritesToTheCurrentFile() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const QString path = w.Folder.filePath(u"current.dat"_s);
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuSaveAs")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), path);
  w.Find<QLineEdit>("txtRunName")->setText(u"Second save"_s);
  MenuItem(w, "mnuSave")->trigger();
  QCOMPARE(w.Dialogs.FileRequests.size(), size_t{1});  // no dialog the second time
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The run name is the first thing in the file, in quotes, so its first line is enough to tell
  // the second save from the first.
  QVERIFY(file.readLine().startsWith("\"Second save\""));
}

void WindowCommandsTest::cancelledDialogsChangeNothing() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const Fields before = ReadFields(*w.Window);
  // An empty path stands for a cancelled dialog, one for Open and one for Save As.
  w.Dialogs.Paths = {QString(), QString()};
  MenuItem(w, "mnuOpen")->trigger();
  MenuItem(w, "mnuSaveAs")->trigger();
  QCOMPARE(w.Dialogs.FileRequests.size(), size_t{2});
  QVERIFY(ReadFields(*w.Window).Text == before.Text);
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});  // the example's warning only
  // The example file alone is left in the folder, so the cancelled Save As did not create even an
  // empty file.
  QCOMPARE(QDir(w.Folder.path()).entryList(QDir::Files), QStringList{u"Base_listeria.dat"_s});
}

void WindowCommandsTest::damagedFileUnderOpenIsNamedAndChangesNothing() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  const QString good = w.Folder.filePath(u"good.dat"_s);
  // A good file is made current first. Only then can the last check show that a failed Open keeps
  // the former path.
  w.Dialogs.Paths.push_back(good);
  MenuItem(w, "mnuSaveAs")->trigger();
  const Fields before = ReadFields(*w.Window);

  const QString damaged = w.Folder.filePath(u"damaged.dat"_s);
  QFile file(damaged);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The first five lines are well-formed quoted texts and the sixth breaks off the reading. A
  // reader that filled the window line by line would already have replaced the run name by then,
  // so this shows that the file is read through before any box changes.
  file.write("\"Run\"\r\n\"Authors\"\r\n\"Date\"\r\n\"Description\"\r\n\"Fraction\"\r\nnot a number\r\n");
  file.close();
  w.Dialogs.Paths.push_back(damaged);
  MenuItem(w, "mnuOpen")->trigger();
  const MessageRequest& report = w.Dialogs.Messages.back();
  QVERIFY2(report.Text.contains(u"damaged.dat"_s), qPrintable(report.Text));
  QCOMPARE(report.Buttons, MessageButtons::Ok);
  const Fields after = ReadFields(*w.Window);
  QVERIFY(after.Text == before.Text);
  QVERIFY(after.Option == before.Option);
  QCOMPARE(w.Window->CurrentScenarioPath(), good);
}

void WindowCommandsTest::printShowsAndPrintsSixPages() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  auto* tab = w.Find<QTabWidget>("tabTORVMain");
  // Selected before the spy is made, so this change is not among the recorded ones. Starting on
  // the last page also makes the return to it visible.
  tab->setCurrentIndex(7);
  QSignalSpy shownPages(tab, &QTabWidget::currentChanged);
  QTemporaryDir folder;
  const QString pdfFile = folder.filePath(u"pages.pdf"_s);
  // The item is disabled as it comes; the command runs once it is enabled.
  QAction* print = MenuItem(w, "mnuPrint");
  QVERIFY(!print->isEnabled());
  print->setEnabled(true);
  // Cancelled: nothing printed, no page shown.
  w.Dialogs.PrintTo.push_back(QString());
  print->trigger();
  QCOMPARE(w.Dialogs.PrintRequests, 1);
  QVERIFY(shownPages.isEmpty());
  QVERIFY(!QFile::exists(pdfFile));
  w.Dialogs.PrintTo.push_back(pdfFile);
  print->trigger();
  QCOMPARE(w.Dialogs.PrintRequests, 2);

  QList<int> order;
  for (const QList<QVariant>& signal : shownPages) order << signal.at(0).toInt();
  // Seven changes for six printed pages: 0 to 4 and 6 are shown in turn, 5 is passed over, and the
  // closing 7 is the return to the page the user was on.
  QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 6, 7}));
  QCOMPARE(tab->currentIndex(), 7);
  QFile pdf(pdfFile);
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  const QString content = QString::fromLatin1(pdf.readAll());
  // Counts the page objects in the PDF. The lookahead (?!s) leaves out the /Pages node, which
  // would otherwise add to the count. Latin-1 maps each byte to one character, so the binary parts
  // of the file do no harm to the search.
  QCOMPARE(content.count(QRegularExpression(u"/Type\\s*/Page(?!s)"_s)), 6);
}

void WindowCommandsTest::overviewMessage() {
  WindowUnderTest w;
  w.Dialogs.Answers.push_back(MessageAnswer::Ok);
  MenuItem(w, "mnuOverview")->trigger();
  // No example is loaded in this test, so the overview is the only message.
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
  const MessageRequest& overview = w.Dialogs.Messages.front();
  QCOMPARE(
      overview.Text,
      u"This model performs a risk assessment for Listeria monocytogenes based on food contact surface testing at the RTE processing line."_s);
  QCOMPARE(overview.Buttons, MessageButtons::Ok);
  QCOMPARE(overview.Title, u"Torv"_s);
}

// Without unsaved changes; with them Exit asks first (window_scenario_test).
void WindowCommandsTest::exitClosesAtOnce() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));  // a run changes no input
  w.Window->show();
  // Waits until the window is really on screen; otherwise the isVisible() check after Exit could
  // pass for a window that had never appeared.
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  MenuItem(w, "mnuExit")->trigger();
  QVERIFY(!w.Window->isVisible());
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});  // nothing asked
  QCOMPARE(w.Dialogs.FileRequests.size(), size_t{0});
}

}  // namespace torv::ui

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(torv::ui::WindowCommandsTest)
#include "window_commands_test.moc"
