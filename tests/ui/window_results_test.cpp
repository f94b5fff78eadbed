// What a run leaves on the result pages and what the user can do with it:
// the marker that the inputs changed since, cancelling a run, exporting and
// copying the results, and the graph.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>
#include <array>
#include <bit>

#include "inputs/control_catalogue.h"
#include "results/scientific_format.h"
#include "ui/field_binding.h"
#include "ui/output_folder.h"
#include "ui/run/graph_chart.h"
#include "ui/run/result_grid.h"
#include "ui/run/stale_results.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::MenuItem;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

// The marker of each result page: Simulation, Graphs, Output Stats.
QList<QLabel*> StaleMarkers(const WindowUnderTest& w) {
  // The lookup goes by object name, so the markers must all carry kStaleMarkerName. An empty list
  // would make MarkerShown answer false, which is why staleMarkerOnEveryResultPage checks the
  // count separately.
  return w.Window->findChildren<QLabel*>(QLatin1String(kStaleMarkerName));
}

// Whether every result page shows the marker (true), none does (false), or
// the pages disagree (the test fails).
bool MarkerShown(const WindowUnderTest& w) {
  const QList<QLabel*> markers = StaleMarkers(w);
  int shown = 0;
  // isHidden() is asked instead of isVisible() because most tests never show the window, and a
  // child of an unshown window is not visible even when its own state says it should be.
  for (const QLabel* marker : markers) shown += marker->isHidden() ? 0 : 1;
  // With three markers, 0 or 3 shown is an answer, while 1 or 2 ends the whole test program here.
  // QVERIFY cannot be used in a function that returns a value.
  if (shown != 0 && shown != markers.size()) qFatal("the result pages disagree about the marker");
  return shown > 0;
}

// Every body cell of the four grids, the log SSR label and the curve, as on screen.
struct Shown {
  // ShownResults fills these members by position, and the four grids have the same type, so a
  // changed order here would still compile there.
  TextGrid Calibration, OutputStats, Contingency, ContingencyLag;
  QString LogSSR;
  QList<QPointF> Points;
  // The curve's points are compared with QPointF's own equality, which allows a tiny tolerance;
  // the text members must match exactly.
  bool operator==(const Shown&) const = default;
};

// cancelKeepsThePreviousResults compares a snapshot taken before a cancelled run with later ones:
// equal after the cancel, different once another run has completed.
Shown ShownResults(const WindowUnderTest& w) {
  return {w.Find<ResultGrid>("flxCalibration")->Texts(), w.Find<ResultGrid>("flxOutputStats")->Texts(),
          w.Find<ResultGrid>("flxContingency")->Texts(), w.Find<ResultGrid>("flxContingencyLag")->Texts(),
          w.Find<QLabel>("lblLogSSR")->text(),           w.Find<GraphChart>("grfOutput")->Points()};
}

// Searches only the actions attached to the widget itself; those of the menu bar are fetched with
// MenuItem. Callers use the result without a null check, so the name must be one the widget has.
QAction* ActionOf(const QWidget* widget, const char* name) {
  for (QAction* action : widget->actions())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

// Nothing is quoted here, so a cell holding a comma must be passed with its quotes already in
// place, as the scenario name in exportWritesTheRunAndEveryGrid is.
QString CsvLine(const QStringList& cells) { return cells.join(QLatin1Char(',')) + u"\r\n"_s; }

// A file that cannot be opened gives the same empty array as an empty file, so a test that needs
// the file to exist has to check for bytes first.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records of a CSV text: fields split at commas outside quotes, records
// at CR LF outside quotes, doubled quotes inside quotes read as one.
QList<QStringList> CsvRecords(const QString& csv) {
  // For example a,"b,""c""" followed by CR LF gives one record of two fields: a and b,"c". The
  // comma inside the quotes stays in the field, and each doubled quote is read as one.
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < csv.size(); ++i) {
    const QChar c = csv[i];
    if (quoted) {
      // The doubled quote has to be tested before the closing one, and the extra ++i steps over
      // its second half; otherwise that half would be taken as the end of the quoted field.
      if (c == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"') field += c, ++i;
      else if (c == u'"') quoted = false;
      else field += c;
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      record << field, field.clear();
    } else if (c == u'\r' && i + 1 < csv.size() && csv[i + 1] == u'\n') {
      // An empty line therefore becomes a record of one empty field, not an empty record, and that
      // is what Block looks for as the end of a block.
      record << field, field.clear();
      records << record, record.clear();
      ++i;
    } else {
      field += c;
    }
  }
  // A record is added only at its CR LF, so text after the last line ending is not returned.
  return records;
}

// The records of a block: those after the line holding only `title` (and
// its heading line) up to the next empty line.
QList<QStringList> Block(const QList<QStringList>& records, const QString& title) {
  QList<QStringList> block;
  // The whole record is compared, so only a line with the title as its single field matches. With
  // the title at index 5 and its headings at 6, the block starts at 7. A missing title gives an
  // empty block.
  qsizetype i = records.indexOf(QStringList{title});
  if (i < 0) return block;
  for (i += 2; i < records.size() && records[i] != QStringList{QString()}; ++i) block << records[i];
  return block;
}

// The record of a block whose first fields are `start`.
QStringList RecordStarting(const QList<QStringList>& block, const QStringList& start) {
  // mid() stops at the end of the record, so a record shorter than `start` cannot match. The first
  // match wins.
  for (const QStringList& record : block)
    if (record.mid(0, start.size()) == start) return record;
  // value(n) on this empty list gives an empty string, so a missing record fails a comparison with
  // an expected text without reading out of range.
  return {};
}

}  // namespace

// Qt Test runs the private slots as tests, except those ending in _data, which fill the table of
// rows for the slot of the same name. The class has no fields: each test that needs a window
// builds its own fixture, so no window state passes from one test to the next.
class WindowResultsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void staleMarkerOnEveryResultPage();
  void staleMarkerFollowsTheRunInputs();
  void staleMarkerAfterNewOpenAndExampleData();
  void cancelKeepsThePreviousResults_data();
  void cancelKeepsThePreviousResults();
  void exportWritesTheRunAndEveryGrid();
  void exportIsARecordOfTheRunAsItRan();
  void gridContextMenuCopiesWithHeadings();
  void chartSavesAndCopiesItsPicture_data();
  void chartSavesAndCopiesItsPicture();
  void defaultOutputFolder_data();
  void defaultOutputFolder();
  void outputFolderIsChosenAndRemembered();
  void filesGoToTheScenariosFolder_data();
  void filesGoToTheScenariosFolder();
  void chartPictureHasTheChosenSizeAndACaption_data();
  void chartPictureHasTheChosenSizeAndACaption();
  void statusBarNamesTheLotFile_data();
  void statusBarNamesTheLotFile();
};

void WindowResultsTest::staleMarkerOnEveryResultPage() {
  WindowUnderTest w;
  const QList<QLabel*> markers = StaleMarkers(w);
  QCOMPARE(markers.size(), 3);
  QStringList pages;
  for (const QLabel* marker : markers) {
    QCOMPARE(marker->text(), u"Inputs changed since this run"_s);
    // The marker may sit several layouts deep, so the walk goes up to the nearest ancestor whose
    // name starts with "ela". Without one, page ends as null and the check below fails.
    QWidget* page = marker->parentWidget();
    while (page && !page->objectName().startsWith(u"ela"_s)) page = page->parentWidget();
    QVERIFY(page);
    pages << page->objectName();
  }
  // Sorting makes the comparison independent of the order in which the widgets were created. The
  // expected list is in character-code order: '5' before 'S' before 'T'.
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
  // Read after the run, so that putting it back restores exactly what was run. The marker has to
  // go again then, which shows that it depends on comparing inputs and not on an edit having been
  // made.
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
  // Clicking a radio button that is already checked changes nothing, so the test clicks whichever
  // of the two is not selected.
  auto* random = w.Find<QRadioButton>("optFCSRandom");
  (random->isChecked() ? w.Find<QRadioButton>("optFCSSystematic") : random)->click();
  QVERIFY(MarkerShown(w));

  // A refused run leaves the previous results, and the marker, in place.
  lots->setText(u"5"_s);
  // RunAndWait succeeds for a refused run as well, so the proof is the marker: had 5 lots been
  // run, the results would match the inputs and the marker would be gone.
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
  // Scripted answers are queued before the action that asks for them, because the question is put
  // and answered inside trigger().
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
  // Saving the changed inputs is not running them, so the marker stays.
  QVERIFY(MarkerShown(w));
  LOAD_EXAMPLE(w);
  // The marker has to be gone at this point, so that the one seen after the open below can only
  // come from the opened file's 3000 lots.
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
  // The semaphore starts with no permits and each run takes one, so each of the three runs here
  // needs its own release(). It is declared before the fixture so that it outlives the window
  // whose run waits on it.
  WindowUnderTest w(true, 1, [&gate] { gate.acquire(); });
  LOAD_EXAMPLE(w);
  // The permit is given before the run starts, because RunAndWait does not return until the run
  // has ended.
  gate.release();
  QVERIFY(RunAndWait(w));
  const Shown before = ShownResults(w);
  const QString lotFile = w.Folder.filePath(u"Base_listeria_lots.csv"_s);
  const QByteArray lots = Bytes(lotFile);
  // Without this check, a lot file that was never written would equal itself in the comparison
  // after the cancel.
  QVERIFY(!lots.isEmpty());
  w.Window->show();
  // The window has to be shown for the Cancel button's isVisible() to be true, and active for the
  // Escape key to be handled as it is for a user.
  QVERIFY(QTest::qWaitForWindowActive(w.Window.get()));

  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  // The spy is in place before the click, and the run is held at the gate until just before the
  // wait, so its end cannot slip past unseen.
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  w.Find<QPushButton>("cmdRunModel")->click();
  QVERIFY(w.Window->RunInProgress());
  auto* cancel = w.Find<QPushButton>("cmdCancelRun");
  QVERIFY(cancel->isVisible());
  QVERIFY(cancel->isEnabled());
  if (escape) QTest::keyClick(w.Window.get(), Qt::Key_Escape);
  else cancel->click();
  // Cancelling is only a request at this point: the run is still held at the gate, while the
  // button is already disabled and the stage text changed, so that a second press has no effect.
  QVERIFY(!cancel->isEnabled());
  QCOMPARE(w.Find<QLabel>("lblRunStage")->text(), u"Cancelling\u2026"_s);
  // Cancelling does not wake a thread blocked in acquire(). The run needs its permit to go on,
  // notice the request and finish.
  gate.release();
  QVERIFY(finished.wait(testing::kRunTimeoutMs));

  QVERIFY(!w.Window->RunInProgress());
  QVERIFY(w.Find<QWidget>("fraRunProgress")->isHidden());
  QVERIFY(w.Window->centralWidget()->isEnabled());
  // The grids, the curve and the lot file must all still be those of the first run; a cancelled
  // run may not leave a partial update in any of them.
  QVERIFY(ShownResults(w) == before);
  QCOMPARE(Bytes(lotFile), lots);
  // The counts of beeps and messages run from the creation of the fixture, so they take in the
  // first, completed run as well as the cancelled one.
  QCOMPARE(w.Dialogs.Beeps, 1);
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});  // the example's warning only
  QVERIFY2(w.Window->statusBar()->currentMessage().contains(u"cancelled"_s),
           qPrintable(w.Window->statusBar()->currentMessage()));
  QVERIFY(MarkerShown(w));  // 2000 lots were asked for; the results are of 10000

  // The next run goes through as usual.
  gate.release();
  QVERIFY(RunAndWait(w));
  QVERIFY(!(ShownResults(w) == before));
  // Row 0 and column 0 hold the headings, so (1, 1) is the first body cell: the number of lots
  // produced for large plants.
  QCOMPARE(w.Find<ResultGrid>("flxOutputStats")->Text(1, 1), u"2000"_s);
  QVERIFY(!MarkerShown(w));
  // The cancelled run had disabled the button; left that way, a later run could not be cancelled.
  QVERIFY(cancel->isEnabled());
}

void WindowResultsTest::exportWritesTheRunAndEveryGrid() {
  WindowUnderTest w;
  QAction* exportResults = MenuItem(w, "mnuExportResults");
  QVERIFY(exportResults);
  QVERIFY(!exportResults->isEnabled());  // nothing to export before a run
  LOAD_EXAMPLE(w);
  // The comma in the name makes the export quote the field. The output-file name does not follow
  // the new run name: the lot file below is still Base_listeria_lots.csv.
  w.Find<QLineEdit>("txtRunName")->setText(u"Deli, base case"_s);
  QVERIFY(RunAndWait(w));
  QVERIFY(exportResults->isEnabled());

  // The answer has no extension, yet the file is read back as results.csv, so the default suffix
  // has to be added on the way.
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"results"_s));
  exportResults->trigger();
  const FileRequest& asked = w.Dialogs.FileRequests.back();
  QCOMPARE(asked.Kind, FileDialogKind::Save);
  QCOMPARE(asked.Title, u"Export Results"_s);
  QCOMPARE(asked.DefaultSuffix, u"csv"_s);
  const QString csv = QString::fromUtf8(Bytes(w.Folder.filePath(u"results.csv"_s)));
  QVERIFY(!csv.isEmpty());

  QVERIFY(csv.startsWith(CsvLine({u"Torv results"_s}) + CsvLine({u"Item"_s, u"Value"_s})));
  QVERIFY(csv.contains(CsvLine({u"Scenario"_s, u"\"Deli, base case\""_s})));
  QVERIFY(csv.contains(CsvLine({u"Lots simulated per plant size"_s, u"10000"_s})));
  QVERIFY(csv.contains(CsvLine({u"Random seed"_s, u"1"_s})));
  QVERIFY(csv.contains(CsvLine({u"Random numbers"_s, u"sequential"_s})));
  QVERIFY(csv.contains(CsvLine({u"Replayed by torv-run SCENARIO.dat"_s, u"--seed 1"_s})));
  QVERIFY(csv.contains(CsvLine({u"Run number since program start"_s, u"1"_s})));
  QVERIFY(csv.contains(CsvLine({u"Log SSR"_s, w.Find<QLabel>("lblLogSSR")->text()})));
  QVERIFY(csv.contains(CsvLine({u"Lot file"_s, w.Folder.filePath(u"Base_listeria_lots.csv"_s)})));
  // Times differ from run to run, so only their form is checked. The leading CR LF ties the match
  // to the start of a line.
  QVERIFY(csv.contains(QRegularExpression(u"\r\nFinished,\\d{4}-\\d\\d-\\d\\dT"_s)));
  QVERIFY(csv.contains(QRegularExpression(u"\r\nRun time \\(s\\),\\d+\\.\\d\\d\r\n"_s)));
  // Each grid as on screen, under its title, headings first.
  for (const char* name : {"flxCalibration", "flxOutputStats", "flxContingency", "flxContingencyLag"}) {
    const auto* grid = w.Find<ResultGrid>(name);
    QString block;
    // The rows are joined into one text and looked for as a whole, so they must follow each other
    // in the file without gaps. CsvLine does not quote, so this holds as long as no grid text
    // contains a comma or a quote.
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid->columnCount(); ++c) cells << grid->Text(r, c);
      block += CsvLine(cells);
    }
    QVERIFY2(csv.contains(block), name);
  }
  // The empty line before each title matters as well: it separates the blocks, and Block reads up
  // to it.
  QVERIFY(
      csv.contains(u"\r\n\r\nCalibration Basics - Retail LM/g\r\nPercentile,FDA,Retail,PP Large\r\n80th,7.4E-06,"_s));
  QVERIFY(csv.contains(u"\r\n\r\nLarge Plant Results.  Lagged tests.\r\n,Lot pos,Lot neg,Lot not tested\r\n"_s));
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

// Inputs changed and a cell pasted over after the run: the export holds the
// inputs the run read, says they were not saved, marks the pasted cell and
// gives the run's figures at full precision beside the rounded texts.
void WindowResultsTest::exportIsARecordOfTheRunAsItRan() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);  // not saved
  // Taken after the last edit before the run and before the edits that follow it. The export is
  // compared with this copy, since the window's fields show something else by then.
  const Fields asRun = ReadFields(*w.Window);
  QVERIFY(RunAndWait(w));
  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  w.Find<QLineEdit>("txtRunName")->setText(u"Renamed after the run"_s);
  auto* stats = w.Find<ResultGrid>("flxOutputStats");
  // Makes (1, 1) the cell that the paste replaces. The run left 1000 there, which the tool tip and
  // the export must still give beside the pasted 5.
  stats->setCurrentCell(1, 1);
  stats->ReplaceSelectedRange(u"5"_s);
  // The window marks the pasted cell too.
  QVERIFY(stats->item(1, 1)->font().italic());
  QVERIFY2(stats->item(1, 1)->toolTip().contains(u"\u201c1000\u201d"_s), qPrintable(stats->item(1, 1)->toolTip()));
  QVERIFY(!stats->item(1, 2)->font().italic());
  QVERIFY(stats->item(1, 2)->toolTip().isEmpty());

  w.Dialogs.Paths.push_back(w.Folder.filePath(u"record.csv"_s));
  MenuItem(w, "mnuExportResults")->trigger();
  const QList<QStringList> csv = CsvRecords(QString::fromUtf8(Bytes(w.Folder.filePath(u"record.csv"_s))));
  QVERIFY(!csv.isEmpty());
  const QList<QStringList> facts = Block(csv, u"Torv results"_s);
  QCOMPARE(RecordStarting(facts, {u"Unsaved changes when run"_s}).value(1), u"yes"_s);
  QCOMPARE(RecordStarting(facts, {u"Scenario"_s}).value(1), Qs(asRun.TextOf("txtRunName")));
  QCOMPARE(RecordStarting(facts, {u"Random seed"_s}).value(1), u"1"_s);
  QCOMPARE(RecordStarting(facts, {u"Result cells changed after the run"_s}).value(1), u"1"_s);

  // Every field as the run read it, once.
  const QList<QStringList> inputs = Block(csv, u"Inputs as run"_s);
  QCOMPARE(RecordStarting(inputs, {u"Simulation"_s, Qs(FindControl("txtNLots")->Caption()), u"txtNLots"_s}).value(3),
           u"1000"_s);
  QCOMPARE(RecordStarting(inputs, {u"Project"_s, u"Run Name:"_s, u"txtRunName"_s}).value(3),
           Qs(asRun.TextOf("txtRunName")));
  QStringList controls;
  // Both lists are filled in the same order, so a control's index in `controls` is also the index
  // of its record in `inputs`.
  for (const QStringList& record : inputs) controls << record.value(2);
  int fields = 0;
  for (const auto& [name, text] : asRun.Text) {
    ++fields;
    // A count of exactly 1 rules out a field left out or written twice, and also guarantees that
    // indexOf below finds a valid index.
    QVERIFY2(controls.count(Qs(name)) == 1, name.c_str());
    QCOMPARE(inputs[controls.indexOf(Qs(name))].value(3), Qs(text));
  }
  for (const auto& [name, state] : asRun.Check) {
    ++fields;
    QVERIFY2(controls.count(Qs(name)) == 1, name.c_str());
    QCOMPARE(inputs[controls.indexOf(Qs(name))].value(3), QString::number(state));
  }
  for (const auto& [name, selected] : asRun.Option) {
    ++fields;
    QVERIFY2(controls.count(Qs(name)) == 1, name.c_str());
    QCOMPARE(inputs[controls.indexOf(Qs(name))].value(3), selected ? u"selected"_s : u"not selected"_s);
  }
  // Each field the run read was found once above, so equal totals mean that the block holds no
  // further records.
  QCOMPARE(inputs.size(), fields);

  // The pasted cell is marked and keeps the run's text beside it; its neighbour is not.
  const QList<QStringList> cells = Block(csv, u"Result cells"_s);
  // The fields are the grid, the row heading, the column heading, the text now on screen, the
  // mark, the run's text and the run's figure at full precision.
  QCOMPARE(
      RecordStarting(cells, {u"Output Stats"_s, u"No. Lots Produced"_s, u"Large"_s}),
      (QStringList{u"Output Stats"_s, u"No. Lots Produced"_s, u"Large"_s, u"5"_s, u"changed"_s, u"1000"_s, u"1000"_s}));
  QCOMPARE(RecordStarting(cells, {u"Output Stats"_s, u"No. Lots Produced"_s, u"Small"_s}).value(4), QString());

  // The run's figures at full precision, which the cells show rounded.
  const ResultGrids& run = w.Window->Runs().Shown()->Grids;
  const auto* calibration = w.Find<ResultGrid>("flxCalibration");
  int finer = 0;
  // Column 2 is Retail, after the percentile names in column 0 and the FDA figures in column 1.
  for (int r = 1; r <= 9; ++r) {
    const QStringList cell =
        RecordStarting(cells, {u"Calibration Basics - Retail LM/g"_s, calibration->Text(r, 0), u"Retail"_s});
    const std::optional<double> figure = run.FigureAt("flxCalibration", r, 2);
    QVERIFY(figure);
    QCOMPARE(cell.value(3), calibration->Text(r, 2));
    QCOMPARE(cell.value(4), QString());
    const double exact = cell.value(6).toDouble();
    // Compared bit by bit because QCOMPARE on doubles accepts nearly equal values, while the
    // exported text must read back as the very same number.
    QCOMPARE(std::bit_cast<uint64_t>(exact), std::bit_cast<uint64_t>(*figure));
    // Rounding the exported figure again has to give the text on screen, which ties the two
    // columns of the record together.
    QCOMPARE(Qs(FormatScientific(exact)), cell.value(3));
    // Some figures may happen to be short, so one that is longer than its rounded text is enough
    // to show that the export does not just repeat the grid.
    if (cell.value(6).size() > cell.value(3).size()) ++finer;
  }
  QVERIFY2(finer > 0, "the figures carry more digits than the grid shows");
  // The same percentile appears in two grids, and the export must give the same figure in both,
  // down to the last digit.
  const QStringList q95 = RecordStarting(cells, {u"Output Stats"_s, u"Q95 (cfu/gm)"_s, u"Selected"_s});
  QCOMPARE(q95.value(6),
           RecordStarting(cells, {u"Calibration Basics - Retail LM/g"_s, u"95th"_s, u"Retail"_s}).value(6));
  // The log SSR is a label and not a grid; its figure is kept under the label's name at row 0,
  // column 0.
  const std::optional<double> logSSR = run.FigureAt("lblLogSSR", 0, 0);
  QVERIFY(logSSR);
  const QString exactLogSSR = RecordStarting(facts, {u"Log SSR, full precision"_s}).value(1);
  QCOMPARE(exactLogSSR.toDouble(), *logSSR);
  QCOMPARE(Qs(FormatScientific(exactLogSSR.toDouble())), w.Find<QLabel>("lblLogSSR")->text());
  QCOMPARE(w.Dialogs.Unanswered, 0);

  // Other targets are a change since the run as well; the next run clears every mark.
  w.Find<QRadioButton>("optCalibrateFrankfurters")->click();
  // Choosing the other product replaces the FDA targets in column 1, which therefore count as
  // changed. The retail figures in column 2 still come from the run.
  QVERIFY(calibration->ChangedSinceRun(1, 1));
  QVERIFY(!calibration->ChangedSinceRun(1, 2));
  QVERIFY(RunAndWait(w));
  for (const char* name : {"flxCalibration", "flxOutputStats"}) {
    const auto* grid = w.Find<ResultGrid>(name);
    // Heading cells are left out; body rows and columns start at 1.
    for (int r = 1; r < grid->rowCount(); ++r)
      for (int c = 1; c < grid->columnCount(); ++c) {
        QVERIFY(!grid->ChangedSinceRun(r, c));
        QVERIFY(!grid->item(r, c)->font().italic());
      }
  }
}

void WindowResultsTest::gridContextMenuCopiesWithHeadings() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  auto* grid = w.Find<ResultGrid>("flxCalibration");
  // With this policy Qt builds the context menu from the widget's own actions, the same list
  // ActionOf searches, so triggering one here does what choosing it in the menu would.
  QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
  // The range is given as top, left, bottom, right: rows 2 to 3 of columns 2 to 3. The copy adds
  // the heading row and the row names, so the four cells become three lines of three fields.
  grid->setRangeSelected(QTableWidgetSelectionRange(2, 2, 3, 3), true);
  ActionOf(grid, "actGridCopyWithHeadings")->trigger();
  const QString expected = u"Percentile\tRetail\tPP Large\n85th\t%1\t%2\n90th\t%3\t%4"_s.arg(
      grid->Text(2, 2), grid->Text(2, 3), grid->Text(3, 2), grid->Text(3, 3));
  QCOMPARE(QApplication::clipboard()->text(), expected);

  auto* stats = w.Find<ResultGrid>("flxOutputStats");
  ActionOf(stats, "actGridSelectAll")->trigger();
  // Select All leaves out the heading row and column, and the copy brings them back: the text
  // below has as many lines as the grid has rows.
  QCOMPARE(stats->selectedItems().size(), (stats->rowCount() - 1) * (stats->columnCount() - 1));
  ActionOf(stats, "actGridCopyWithHeadings")->trigger();
  const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), stats->rowCount());
  QCOMPARE(lines.front(), u"Statistic\tLarge\tSmall\tVery Small\tSelected"_s);
  QVERIFY(lines[1].startsWith(u"No. Lots Produced\t10000\t"_s));
}

void WindowResultsTest::chartSavesAndCopiesItsPicture_data() {
  // `name` is the path answered in the dialog and `saved` the file expected on disk; they differ
  // only where the extension is left out.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("saved");
  QTest::newRow("PNG") << u"graph.png"_s << u"graph.png"_s;
  QTest::newRow("no extension: PNG") << u"graph"_s << u"graph.png"_s;
  QTest::newRow("SVG") << u"graph.svg"_s << u"graph.svg"_s;
}

void WindowResultsTest::chartSavesAndCopiesItsPicture() {
  QFETCH(QString, name);
  QFETCH(QString, saved);
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  // A size unlike the 1600 by 1000 offered for a PNG, so that the checks can tell the size on
  // screen from the size of the picture.
  chart->resize(480, 320);
  w.Dialogs.Paths.push_back(w.Folder.filePath(name));
  ActionOf(chart, "actChartSaveImage")->trigger();
  QCOMPARE(w.Dialogs.FileRequests.back().Filter, u"PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg"_s);
  const QByteArray bytes = Bytes(w.Folder.filePath(saved));
  if (saved.endsWith(u".svg"_s)) {
    QVERIFY(bytes.contains("<svg"));
    // The chart's width on screen, and a caption line below its height.
    const QRegularExpressionMatch box =
        QRegularExpression(u"viewBox=\"0 0 480 (\\d+)\""_s).match(QString::fromUtf8(bytes));
    QVERIFY2(box.hasMatch(), bytes.left(400).constData());
    QVERIFY(box.captured(1).toInt() > 320);
  } else {
    QImage image;
    QVERIFY(image.loadFromData(bytes, "PNG"));
    QCOMPARE(image.size(), QSize(1600, 1000));  // the size offered, taken
  }
  ActionOf(chart, "actChartCopyImage")->trigger();
  // Copying takes the chart as it is on screen, unlike saving: 480 by 320 at a device pixel ratio
  // of 2 gives an image of 960 by 640.
  QCOMPARE(QApplication::clipboard()->image().size(), chart->size() * chart->devicePixelRatio());
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowResultsTest::defaultOutputFolder_data() {
  QTest::addColumn<QString>("scenario");  // under the temporary folder; empty: untitled
  QTest::addColumn<bool>("inScenarioFolder");
  QTest::newRow("untitled: documents") << QString() << false;
  QTest::newRow("a scenario: its folder") << u"a.dat"_s << true;
  QTest::newRow("a scenario whose folder has gone: documents") << u"gone/a.dat"_s << false;
}

void WindowResultsTest::defaultOutputFolder() {
  QFETCH(QString, scenario);
  QFETCH(bool, inScenarioFolder);
  QTemporaryDir folder;
  const QString documents = u"/documents"_s;
  const QString path = scenario.isEmpty() ? QString() : folder.filePath(scenario);
  // a.dat itself is never created, only its folder exists, so it is the folder's presence that
  // decides. In the last row the folder "gone" is missing, and documents is the answer.
  QCOMPARE(DefaultOutputFolder(path, documents), inScenarioFolder ? QFileInfo(path).absolutePath() : documents);
  const QString system = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The home folder stands in where the system names no documents folder.
  QCOMPARE(DocumentsFolder(), system.isEmpty() ? QDir::homePath() : system);
}

void WindowResultsTest::outputFolderIsChosenAndRemembered() {
  WindowUnderTest w;
  auto* shown = w.Find<QLabel>("lblOutputFolder");
  // Only the end of the tool tip is compared, because the path may follow other text; it is shown
  // with the platform's separators.
  QVERIFY(shown->toolTip().endsWith(QDir::toNativeSeparators(w.Folder.path())));
  QCOMPARE(w.Find<QLabel>("lblOutputFileNote")->text(), u"An empty name writes no lot file."_s);

  // Cancelling the folder dialog changes nothing.
  w.Dialogs.Paths.push_back(QString());
  // The empty path queued above plays the part of a cancelled dialog.
  w.Find<QPushButton>("cmdBrowseOutputFolder")->click();
  QCOMPARE(w.Dialogs.FileRequests.back().Kind, FileDialogKind::Folder);
  QCOMPARE(w.Dialogs.FileRequests.back().StartIn, w.Folder.path());
  QVERIFY(shown->toolTip().endsWith(QDir::toNativeSeparators(w.Folder.path())));

  QTemporaryDir chosen;
  w.Dialogs.Paths.push_back(chosen.path());
  w.Find<QPushButton>("cmdBrowseOutputFolder")->click();
  QVERIFY(shown->toolTip().endsWith(QDir::toNativeSeparators(chosen.path())));
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  QVERIFY(QFile::exists(QDir(chosen.path()).filePath(u"Base_listeria_lots.csv"_s)));
  QVERIFY(!QFile::exists(w.Folder.filePath(u"Base_listeria_lots.csv"_s)));

  // The next session starts with the folder chosen.
  testing::ScriptedDialogs dialogs;
  // A second window on the same settings file. Its documents folder is the fixture's, so the
  // chosen folder can only have come from the stored settings.
  MainWindow again(dialogs, WindowOptions{1, w.Folder.path(), {}, w.SettingsFile(), w.Folder.path()});
  QVERIFY(again.findChild<QLabel*>(u"lblOutputFolder"_s)->toolTip().endsWith(QDir::toNativeSeparators(chosen.path())));
}

void WindowResultsTest::statusBarNamesTheLotFile_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");  // a pattern
  QTest::newRow("a lot file")
      << u"lots.csv"_s
      << u"^Run finished in \\d+\\.\\d s\\. Lot file lots\\.csv written \\(\\d+(\\.\\d)? [kMG]?B\\) in .+\\.$"_s;
  QTest::newRow("no name")
      << QString() << u"^Run finished in \\d+\\.\\d s\\. No lot file was written: the output-file name is empty\\.$"_s;
}

void WindowResultsTest::statusBarNamesTheLotFile() {
  QFETCH(QString, name);
  QFETCH(QString, expected);
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtOutputFile")->setText(name);
  QVERIFY(RunAndWait(w));
  const QString status = w.Window->statusBar()->currentMessage();
  QVERIFY2(QRegularExpression(expected).match(status).hasMatch(), qPrintable(status));
  if (!name.isEmpty()) {
    QVERIFY(status.contains(QDir::toNativeSeparators(w.Folder.path())));
    // The size named is the file's.
    const qint64 size = QFileInfo(w.Folder.filePath(name)).size();
    // The size is formatted with one decimal in steps of 1000: 12345 bytes read 12.3 kB where the
    // locale uses a decimal point.
    QVERIFY(status.contains(QLocale().formattedDataSize(size, 1, QLocale::DataSizeSIFormat)));
  } else {
    // The scenario file must be the only one in the folder, which shows that no lot file was
    // written under some other name.
    QCOMPARE(QDir(w.Folder.path()).entryList(QDir::Files), QStringList{u"Base_listeria.dat"_s});
  }
}

// The order matters: the test data store these values as int, and filesGoToTheScenariosFolder uses
// that number as an index into its list of three folders.
enum class Place { Documents, Scenario, Chosen };

void WindowResultsTest::filesGoToTheScenariosFolder_data() {
  QTest::addColumn<bool>("open");    // a scenario file is opened (otherwise the example, untitled)
  QTest::addColumn<bool>("choose");  // the user picks a folder first
  QTest::addColumn<int>("expected");
  QTest::newRow("untitled: documents") << false << false << int(Place::Documents);
  QTest::newRow("opened: the scenario's folder") << true << false << int(Place::Scenario);
  QTest::newRow("a folder chosen stays chosen") << true << true << int(Place::Chosen);
}

// The lot file, the results export and the chart's picture are offered in
// one folder: the user's choice, else the scenario's folder, else documents.
void WindowResultsTest::filesGoToTheScenariosFolder() {
  QFETCH(bool, open);
  QFETCH(bool, choose);
  QFETCH(int, expected);
  QTemporaryDir documents;
  QTemporaryDir scenarioFolder;
  QTemporaryDir chosen;
  WindowUnderTest w;
  // The fixture's window is replaced by one with a documents folder of its own, so that documents,
  // scenario and chosen folder are three different places and a wrong one cannot pass unnoticed.
  w.Window = std::make_unique<MainWindow>(w.Dialogs,
                                          WindowOptions{1, w.Folder.path(), {}, w.SettingsFile(), documents.path()});
  const QString folder = std::array{documents.path(), scenarioFolder.path(), chosen.path()}[expected];
  QVERIFY(w.Find<QLabel>("lblOutputFolder")->toolTip().endsWith(QDir::toNativeSeparators(documents.path())));
  // The folder is chosen before the scenario is opened, so the last row shows that opening a file
  // does not override the user's choice.
  if (choose) {
    w.Dialogs.Paths.push_back(chosen.path());
    w.Find<QPushButton>("cmdBrowseOutputFolder")->click();
  }
  if (open) {
    const QString scenario = scenarioFolder.filePath(u"scenario.dat"_s);
    QVERIFY(QFile::copy(testing::ExampleSource(), scenario));
    w.Dialogs.Paths.push_back(scenario);
    MenuItem(w, "mnuOpen")->trigger();
    QCOMPARE(w.Window->CurrentScenarioPath(), scenario);
  } else {
    LOAD_EXAMPLE(w);
  }
  QVERIFY(w.Find<QLabel>("lblOutputFolder")->toolTip().endsWith(QDir::toNativeSeparators(folder)));
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  QVERIFY(RunAndWait(w));
  const QString lotFile = w.Find<QLineEdit>("txtOutputFile")->text();
  QVERIFY(!lotFile.isEmpty());
  QVERIFY2(QFile::exists(QDir(folder).filePath(lotFile)), qPrintable(folder));

  w.Dialogs.Paths.push_back(QString());  // cancelled
  MenuItem(w, "mnuExportResults")->trigger();
  w.Dialogs.Paths.push_back(QString());
  ActionOf(w.Find<GraphChart>("grfOutput"), "actChartSaveImage")->trigger();
  const size_t asked = w.Dialogs.FileRequests.size();
  // These are the last two requests, the results export and the chart's picture. Both dialogs were
  // cancelled, since only the folder they start in is of interest; StartIn also holds a file name,
  // which absolutePath() drops.
  for (size_t r = asked - 2; r < asked; ++r)
    QCOMPARE(QFileInfo(w.Dialogs.FileRequests[r].StartIn).absolutePath(), QFileInfo(folder).absoluteFilePath());
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowResultsTest::chartPictureHasTheChosenSizeAndACaption_data() {
  QTest::addColumn<QSize>("asked");  // the size answered; empty: the one offered
  QTest::addColumn<QSize>("size");
  QTest::newRow("offered size") << QSize() << QSize(1600, 1000);
  QTest::newRow("chosen size") << QSize(800, 600) << QSize(800, 600);
}

// A saved PNG is laid out at the size chosen, not the screen's, and has a
// caption line under the chart; the size chosen is offered next time.
void WindowResultsTest::chartPictureHasTheChosenSizeAndACaption() {
  QFETCH(QSize, asked);
  QFETCH(QSize, size);
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  chart->resize(480, 320);
  // QSize() counts as empty, so for that row no size is queued and the one offered is taken.
  if (!asked.isEmpty()) w.Dialogs.PictureSizes.push_back(asked);
  const QString path = w.Folder.filePath(u"graph.png"_s);
  w.Dialogs.Paths.push_back(path);
  ActionOf(chart, "actChartSaveImage")->trigger();
  QCOMPARE(w.Dialogs.PictureSizeOffers.size(), size_t(1));
  QCOMPARE(w.Dialogs.PictureSizeOffers.back(), QSize(1600, 1000));
  QImage image;
  QVERIFY(image.load(path, "PNG"));
  QCOMPARE(image.size(), size);
  QCOMPARE(chart->size(), QSize(480, 320));  // the chart on screen is as it was
  // The caption's line at the foot: text in its left part, nothing in its
  // right end.
  auto darkIn = [&image](int top, int left, int right) {
    // Counts the pixels darker than mid-grey from `top` down to the foot of the picture, in the
    // columns from `left` up to but not including `right`.
    int dark = 0;
    for (int y = top; y < image.height(); ++y)
      for (int x = left; x < right; ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  // The last twentieth of the height: from row 950 of 1000, or row 570 of 600. At a width of 1600
  // the text is looked for in columns 0 to 639, and columns 1440 to 1599 must be empty.
  const int foot = image.height() - image.height() / 20;
  QVERIFY(darkIn(foot, 0, image.width() * 2 / 5) > 0);
  QCOMPARE(darkIn(foot, image.width() * 9 / 10, image.width()), 0);
  // The caption is the run's: its scenario, seed and random numbers, in the
  // SVG as text.
  const QString svg = w.Folder.filePath(u"graph.svg"_s);
  w.Dialogs.Paths.push_back(svg);
  ActionOf(chart, "actChartSaveImage")->trigger();
  QCOMPARE(w.Dialogs.PictureSizeOffers.size(), size_t(1));  // an SVG has no size to ask
  const QString text = QString::fromUtf8(Bytes(svg));
  // The seed is read from the window instead of being written out here, so the caption is checked
  // against what the user sees for the same run.
  const QString seed = w.Find<QLabel>("lblLastSeed")->text();
  QVERIFY2(text.contains(u"Scenario: Base listeria"_s) && text.contains(u"seed "_s + seed) &&
               text.contains(u"sequential random numbers"_s),
           qPrintable(text.left(2000)));
  if (!asked.isEmpty()) {
    w.Dialogs.Paths.push_back(path);
    ActionOf(chart, "actChartSaveImage")->trigger();
    // No second size was queued, so this looks only at the offer: after 800 by 600 was chosen
    // once, it replaces 1600 by 1000. The row without a choice has nothing to remember and is left
    // out.
    QCOMPARE(w.Dialogs.PictureSizeOffers.back(), size);
  }
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

}  // namespace torv::ui

// Provides main() with a QApplication, which the widgets and the clipboard need. The .moc file is
// included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(torv::ui::WindowResultsTest)
#include "window_results_test.moc"
