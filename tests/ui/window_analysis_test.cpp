// The window's many-run analyses: the Replications page (statistics, band
// chart, comparison, export, stale marker, Cancel), the Calibrate dialog and
// the Sensitivity view, each checked against the analysis library run on the
// same inputs and seeds outside the window.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "analysis/comparison.h"
#include "analysis/parameter_fit.h"
#include "analysis/replications.h"
#include "analysis/sensitivity.h"
#include "analysis/statistic_table.h"
#include "inputs/run_inputs.h"
#include "report/fit_reports.h"
#include "report/replication_reports.h"
#include "report/report_csv.h"
#include "report/report_json.h"
#include "report/sensitivity_report.h"
#include "scenario/parameter_display.h"
#include "support/number_text.h"
#include "ui/analysis/calibrate_dialog.h"
#include "ui/analysis/replications_page.h"
#include "ui/analysis/running_mean_chart.h"
#include "ui/analysis/sensitivity_view.h"
#include "ui/field_binding.h"
#include "ui/pages/parameter_table.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

namespace torv::ui::testing {

namespace {

constexpr int kJobTimeoutMs = 300000;

// The example at 1,000 lots per plant size, so each run takes a moment.
QString SmallExample(WindowUnderTest& w) {
  const QString problem = LoadExample(w);
  if (!problem.isEmpty()) return problem;
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  return {};
}

// Clicks an Export JSON button of `view`, answering the save dialog with
// `file` in the test's folder: the bytes written.
QByteArray ExportedJson(WindowUnderTest& w, QWidget& view, const char* button, const QString& file) {
  const QString path = w.Folder.filePath(file);
  w.Dialogs.Paths.push_back(path);
  auto* exportJson = view.findChild<QPushButton*>(QString::fromUtf8(button));
  if (!exportJson || !exportJson->isEnabled()) return {};
  exportJson->click();
  QFile written(path);
  return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

#define SMALL_EXAMPLE(w)                              \
  do {                                                \
    const QString problem = SmallExample(w);          \
    QVERIFY2(problem.isEmpty(), qPrintable(problem)); \
  } while (false)

RunInputs InputsOf(const WindowUnderTest& w) {
  const ParsedRunInputs parsed = ParseRunInputs(ReadFields(*w.Window));
  if (!parsed.Ok()) qWarning("%s", ShownProblemsText(parsed.Problems).c_str());
  return parsed.Inputs;
}

ReplicationsPage* Page(const WindowUnderTest& w) { return w.Window->findChild<ReplicationsPage*>(); }

// Sets R and the base seed on the page and runs; true once the page is done.
bool RunOnPage(WindowUnderTest& w, int replications, const QString& seed) {
  ReplicationsPage* page = Page(w);
  w.Find<QSpinBox>("spnReplications")->setValue(replications);
  w.Find<QLineEdit>("edtReplicationsSeed")->setText(seed);
  QSignalSpy done(page, &ReplicationsPage::replicationsFinished);
  w.Find<QPushButton>("cmdRunReplications")->click();
  return done.count() > 0 || done.wait(kJobTimeoutMs);
}

// Every cell text of a table, row by row.
QStringList TableTexts(const QTableWidget& table) {
  QStringList out;
  for (int r = 0; r < table.rowCount(); ++r)
    for (int c = 0; c < table.columnCount(); ++c) out << (table.item(r, c) ? table.item(r, c)->text() : QString());
  return out;
}

int RowOf(const QTableWidget& table, const QString& name) {
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.item(r, 0) && table.item(r, 0)->text() == name) return r;
  return -1;
}

bool StaleShown(const WindowUnderTest& w) { return !w.Find<QLabel>("lblReplicationsInputsChanged")->isHidden(); }

}  // namespace

class WindowAnalysisTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pageIsTheNinthTabWithItsMenu();
  void replicationsEqualTheLibrarysForTheSameSeed();
  void replicationsDrawAsTheRandomNumbersChoiceSays_data();
  void replicationsDrawAsTheRandomNumbersChoiceSays();
  void cancelLeavesThePreviousResults();
  void untilHalfwidthRunsTheRuleAndSaysWhereItStopped();
  void changedInputsMarkTheResultsStale_data();
  void changedInputsMarkTheResultsStale();
  void comparingTheScenarioWithItselfGivesNoDifference();
  void runningMeanIsDrawnWithItsIntervalOrANote_data();
  void runningMeanIsDrawnWithItsIntervalOrANote();
  void exportsTheTableAndTheChart_data();
  void exportsTheTableAndTheChart();
  void calibrationEqualsTheLibrarysAndLoadsIntoTheFields();
  void cancelledCalibrationKeepsTheBestPointSoFar();
  void calibrationWithoutUncertaintyRunsNoMore();
  void loadingTheFitKeepsTheDescription();
  void sensitivityIsSortedByLargestChangeAndDrawnAsBars();
  void calibrateAndSensitivityDrawAsTheirChoiceSays_data();
  void calibrateAndSensitivityDrawAsTheirChoiceSays();
};

void WindowAnalysisTest::pageIsTheNinthTabWithItsMenu() {
  WindowUnderTest w;
  auto* tab = w.Find<QTabWidget>("tabTORVMain");
  QCOMPARE(tab->count(), 9);
  QCOMPARE(tab->tabText(7), u"&Output Stats"_s);
  QCOMPARE(tab->tabText(8), u"Replica&tions"_s);
  QCOMPARE(tab->widget(8), static_cast<QWidget*>(Page(w)));
  tab->setCurrentIndex(0);
  MenuItem(w, "mnuReplications")->trigger();
  QCOMPARE(tab->currentIndex(), 8);
  MenuItem(w, "mnuCalibrate")->trigger();
  QVERIFY(Page(w)->Calibrate() && Page(w)->Calibrate()->isVisible());
  MenuItem(w, "mnuSensitivity")->trigger();
  QVERIFY(Page(w)->Sensitivity() && Page(w)->Sensitivity()->isVisible());
}

// The page's set is the library's set for the same inputs and seeds, and the
// table and chart show its summaries.
void WindowAnalysisTest::replicationsEqualTheLibrarysForTheSameSeed() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  QVERIFY(RunOnPage(w, 3, u"77"_s));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  const analysis::ReplicationSet* shown = Page(w)->ShownSet();
  QVERIFY(shown);

  analysis::ReplicationPlan plan;
  plan.Replications = 3;
  plan.BaseSeed = 77;
  plan.Threads = 1;
  plan.CurvePoints = kBandCurvePoints;
  const analysis::ReplicationSet expected = analysis::RunReplications(InputsOf(w), plan);
  QVERIFY(expected.Complete());
  QCOMPARE(shown->Seeds, (std::vector<uint32_t>{77, 78, 79}));
  QVERIFY(shown->Values == expected.Values);
  QVERIFY(shown->RetailCurves == expected.RetailCurves);

  auto* table = w.Find<QTableWidget>("tblReplicationStatistics");
  const std::vector<std::string>& names = analysis::StatisticNames();
  QCOMPARE(table->rowCount(), static_cast<int>(names.size()));
  for (const char* name : {"Log SSR", "Retail 99th", "Q95 (cfu/gm)"}) {
    const int row = RowOf(*table, QString::fromUtf8(name));
    QVERIFY2(row >= 0, name);
    const size_t s = std::find(names.begin(), names.end(), name) - names.begin();
    const analysis::Summary summary = analysis::Summarize(expected.Values[s]);
    const std::optional<double> cells[] = {summary.Mean, summary.Sd,   summary.Median,
                                           summary.Q025, summary.Q975, summary.Se};
    for (int c = 0; c < 6; ++c) {
      const QVariant value = table->item(row, c + 1)->data(Qt::UserRole);
      QCOMPARE(value.isValid(), cells[c].has_value());
      if (cells[c]) QCOMPARE(value.toDouble(), *cells[c]);
    }
    QCOMPARE(table->item(row, 7)->text(), QString::number(summary.Undefined));
    // A concentration's figures all read alike ("2.886E-04"), whatever
    // their size; the log SSR keeps its short form.
    const QRegularExpression eNotation(u"^-?\\d\\.\\d{3}E[-+]\\d{2}$"_s);
    for (int c = 0; c < 6; ++c) {
      const QString text = table->item(row, c + 1)->text();
      if (!cells[c] || *cells[c] == 0) continue;
      QVERIFY2(eNotation.match(text).hasMatch() == (std::string_view(name) != "Log SSR"),
               qPrintable(QString::fromUtf8(name) + u": "_s + text));
    }
  }
  const QString facts = w.Find<QLabel>("lblReplicationsFacts")->text();
  QVERIFY2(facts.contains(u"3 replications"_s) && facts.contains(u"base seed 77"_s), qPrintable(facts));
  // Export JSON writes what torv-run replicate --json writes for the set.
  QCOMPARE(ExportedJson(w, *Page(w), "cmdExportReplicationsJson", u"set.json"_s),
           Bytes(report::ReportJson(report::ReplicationsReport(*shown))));

  // The band: the median of the three curves at each probability, drawn on
  // log10, thinned to the points each replication kept.
  const analysis::CurveBand band = analysis::RetailCurveBand(expected);
  const QList<QPointF> median = w.Find<CurveBandChart>("grfReplicationsBand")->Median();
  QVERIFY(!median.isEmpty());
  QVERIFY(median.size() <= kBandCurvePoints);
  int k = 0;
  while (band.Median[k] <= 0) ++k;
  QCOMPARE(median.first(), QPointF(std::log10(band.Median[k]), band.Probability[k]));
  QCOMPARE(median.last(), QPointF(std::log10(band.Median.back()), band.Probability.back()));
}

void WindowAnalysisTest::replicationsDrawAsTheRandomNumbersChoiceSays_data() {
  QTest::addColumn<int>("choice");  // the index chosen; -1 leaves the page's default
  QTest::addColumn<int>("draws");
  QTest::newRow("keyed by default") << -1 << static_cast<int>(DrawScheme::Keyed);
  QTest::newRow("sequential chosen") << 0 << static_cast<int>(DrawScheme::Sequential);
}

// The page's choice reaches the runs: the set is the library's for that
// scheme, and the facts and the exported table name it.
void WindowAnalysisTest::replicationsDrawAsTheRandomNumbersChoiceSays() {
  QFETCH(int, choice);
  QFETCH(int, draws);
  const DrawScheme scheme = static_cast<DrawScheme>(draws);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  auto* box = w.Find<QComboBox>("cboReplicationsDraws");
  QCOMPARE(box->currentText(), u"Keyed"_s);
  QVERIFY(box->toolTip().contains(u"Sequential:"_s) && box->toolTip().contains(u"Keyed:"_s));
  if (choice >= 0) box->setCurrentIndex(choice);
  QVERIFY(RunOnPage(w, 2, u"31"_s));
  const analysis::ReplicationSet* shown = Page(w)->ShownSet();
  QVERIFY(shown);
  QCOMPARE(shown->Draws, scheme);

  analysis::ReplicationPlan plan;
  plan.Replications = 2;
  plan.BaseSeed = 31;
  plan.Draws = scheme;
  plan.CurvePoints = kBandCurvePoints;
  const analysis::ReplicationSet expected = analysis::RunReplications(InputsOf(w), plan);
  QVERIFY(shown->Values == expected.Values);
  plan.Draws = scheme == DrawScheme::Keyed ? DrawScheme::Sequential : DrawScheme::Keyed;
  QVERIFY(shown->Values != analysis::RunReplications(InputsOf(w), plan).Values);

  const QString name = Qs(DrawSchemeName(scheme));
  const QString facts = w.Find<QLabel>("lblReplicationsFacts")->text();
  QVERIFY2(facts.contains(u"(seeds 31 to 32), %1 draws."_s.arg(name)), qPrintable(facts));
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"table.csv"_s));
  w.Find<QPushButton>("cmdExportReplications")->click();
  QFile written(w.Folder.filePath(u"table.csv"_s));
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(written.readAll()).split(u"\r\n"_s);
  QVERIFY2(lines.contains(u"Random numbers,%1"_s.arg(name)), qPrintable(lines.join(u'\n')));
}

// "Until the 95% half-width is at most": R doubles from the page's R up to
// the most allowed; the set shown is the library's for the R it stopped at,
// and the line beside the rule says R and that the target was not met.
void WindowAnalysisTest::untilHalfwidthRunsTheRuleAndSaysWhereItStopped() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  auto* until = w.Find<QCheckBox>("chkUntilHalfwidth");
  QVERIFY(!w.Find<QLineEdit>("edtUntilHalfwidth")->isEnabled());
  until->setChecked(true);
  QVERIFY(w.Find<QLineEdit>("edtUntilHalfwidth")->isEnabled());
  QCOMPARE(w.Find<QComboBox>("cboUntilStatistic")->currentText(), u"Log SSR"_s);
  w.Find<QLineEdit>("edtUntilHalfwidth")->setText(u"1e-12"_s);
  w.Find<QSpinBox>("spnUntilMaxReplications")->setValue(3);
  QVERIFY(RunOnPage(w, 2, u"40"_s));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  const analysis::ReplicationSet* shown = Page(w)->ShownSet();
  QVERIFY(shown);
  QCOMPARE(shown->Seeds, (std::vector<uint32_t>{40, 41, 42}));
  analysis::ReplicationPlan plan;
  plan.Replications = 3;
  plan.BaseSeed = 40;
  plan.CurvePoints = kBandCurvePoints;
  QVERIFY(shown->Values == analysis::RunReplications(InputsOf(w), plan).Values);
  const QString said = w.Find<QLabel>("lblStoppingRule")->text();
  QVERIFY2(said.startsWith(u"R = 3: the 95% half-width of the mean of Log SSR is "_s), qPrintable(said));
  QVERIFY2(said.endsWith(u"not met within 3 replications."_s), qPrintable(said));

  // Unchecked, R is run as it is and the line is cleared.
  until->setChecked(false);
  QVERIFY(RunOnPage(w, 2, u"40"_s));
  QCOMPARE(Page(w)->ShownSet()->Seeds.size(), size_t{2});
  QVERIFY(w.Find<QLabel>("lblStoppingRule")->text().isEmpty());
}

// Cancel part way: the table, the facts and the set stay those of the run
// before, and the page says the run was cancelled.
void WindowAnalysisTest::cancelLeavesThePreviousResults() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  QVERIFY(RunOnPage(w, 2, u"5"_s));
  const std::vector<uint32_t> seeds = Page(w)->ShownSet()->Seeds;
  const std::vector<analysis::MaybeValues> values = Page(w)->ShownSet()->Values;
  auto* table = w.Find<QTableWidget>("tblReplicationStatistics");
  const QStringList texts = TableTexts(*table);
  const QString facts = w.Find<QLabel>("lblReplicationsFacts")->text();

  // The job waits at its start until Cancel has been pressed.
  QSemaphore pressed;
  Page(w)->Job().SetBeforeWork([&pressed] { pressed.acquire(); });
  w.Find<QSpinBox>("spnReplications")->setValue(4);
  w.Find<QLineEdit>("edtReplicationsSeed")->setText(u"900"_s);
  QSignalSpy done(Page(w), &ReplicationsPage::replicationsFinished);
  w.Find<QPushButton>("cmdRunReplications")->click();
  QVERIFY(Page(w)->Job().Running());
  QVERIFY(!w.Find<QPushButton>("cmdRunReplications")->isEnabled());
  auto* cancel = w.Find<QPushButton>("cmdCancelReplications");
  QVERIFY(cancel->isEnabled());
  cancel->click();
  pressed.release();
  QVERIFY(done.wait(kJobTimeoutMs));

  QCOMPARE(Page(w)->ShownSet()->Seeds, seeds);
  QVERIFY(Page(w)->ShownSet()->Values == values);
  QCOMPARE(TableTexts(*table), texts);
  QCOMPARE(w.Find<QLabel>("lblReplicationsFacts")->text(), facts);
  QCOMPARE(w.Find<QLabel>("lblReplicationsStatus")->text(),
           u"Replications cancelled; the results on show are as they were."_s);
  QVERIFY(w.Find<QPushButton>("cmdRunReplications")->isEnabled());
  QVERIFY(!cancel->isEnabled());
}

void WindowAnalysisTest::changedInputsMarkTheResultsStale_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");  // typed into a text box; empty: the option is selected
  QTest::addColumn<bool>("stale");
  QTest::newRow("lot count") << u"txtNLots"_s << u"1200"_s << true;
  QTest::newRow("growth") << u"txtGrowth"_s << u"0.25"_s << true;
  QTest::newRow("sampling option") << u"optLotSystematic"_s << QString() << true;
  // The log SSR is measured against the product's targets.
  QTest::newRow("calibration product") << u"optCalibrateFrankfurters"_s << QString() << true;
  QTest::newRow("run name") << u"txtRunName"_s << u"Another name"_s << false;
}

void WindowAnalysisTest::changedInputsMarkTheResultsStale() {
  QFETCH(QString, control);
  QFETCH(QString, text);
  QFETCH(bool, stale);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  QVERIFY(!StaleShown(w));
  QVERIFY(RunOnPage(w, 1, u"3"_s));
  QVERIFY(!StaleShown(w));
  if (text.isEmpty()) {
    w.Window->findChild<QRadioButton*>(control)->click();
  } else {
    auto* box = w.Window->findChild<QLineEdit*>(control);
    const QString before = box->text();
    box->setText(text);
    QCOMPARE(StaleShown(w), stale);
    // Typed back, the inputs are the ones the results came from again.
    box->setText(before);
    QVERIFY(!StaleShown(w));
    box->setText(text);
  }
  QCOMPARE(StaleShown(w), stale);
  if (stale) {
    QVERIFY(RunOnPage(w, 1, u"3"_s));
    QVERIFY(!StaleShown(w));
  }
}

// A scenario against its own file over the same seeds: every paired
// difference is 0, B is never lower, and the words say so.
void WindowAnalysisTest::comparingTheScenarioWithItselfGivesNoDifference() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  const QString saved = w.Folder.filePath(u"same.dat"_s);
  w.Dialogs.Paths.push_back(saved);
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(QFile::exists(saved));
  w.Dialogs.Paths.push_back(saved);
  w.Find<QPushButton>("cmdChooseAlternative")->click();
  w.Find<QSpinBox>("spnReplications")->setValue(3);
  w.Find<QLineEdit>("edtReplicationsSeed")->setText(u"40"_s);
  QSignalSpy done(Page(w), &ReplicationsPage::comparisonFinished);
  w.Find<QPushButton>("cmdCompare")->click();
  QVERIFY(done.count() > 0 || done.wait(kJobTimeoutMs));
  QCOMPARE(w.Dialogs.Unanswered, 0);

  const analysis::Comparison* c = Page(w)->ShownComparison();
  QVERIFY(c);
  QCOMPARE(c->A.Seeds, (std::vector<uint32_t>{40, 41, 42}));
  QCOMPARE(c->Differences.size(), analysis::StatisticNames().size());
  int compared = 0;
  for (const analysis::Difference& d : c->Differences) {
    if (!d.MeanDiff) continue;
    ++compared;
    QCOMPARE(*d.MeanDiff, 0.0);
    QCOMPARE(*d.MeanA, *d.MeanB);
    QCOMPARE(*d.ShareBLower, 0.0);
    QCOMPARE(d.Judged, analysis::Verdict::Identical);
  }
  QVERIFY(compared > 10);
  auto* table = w.Find<QTableWidget>("tblComparison");
  QCOMPARE(table->rowCount(), static_cast<int>(c->Differences.size() + c->Undefined.size()));
  const int row = RowOf(*table, u"Retail 99th"_s);
  QVERIFY(row >= 0);
  QCOMPARE(table->item(row, 3)->text(), u"0"_s);
  QCOMPARE(table->item(row, 7)->text(), u"identical"_s);
  QCOMPARE(ExportedJson(w, *Page(w), "cmdExportComparisonJson", u"comparison.json"_s),
           Bytes(report::ReportJson(report::ComparisonReport(*c))));
  const QString facts = w.Find<QLabel>("lblComparisonFacts")->text();
  QVERIFY2(facts.contains(u"\"Base listeria\""_s) && facts.contains(u"same.dat"_s) && facts.contains(u"base seed 40"_s),
           qPrintable(facts));
  QVERIFY(w.Find<QTextEdit>("edtComparisonInWords")
              ->toPlainText()
              .endsWith(Qs(analysis::ComparisonInWords(analysis::ShownDifferences(*c)))));
  QVERIFY(!w.Find<QTextEdit>("edtComparisonInWords")->toPlainText().isEmpty());
}

void WindowAnalysisTest::runningMeanIsDrawnWithItsIntervalOrANote_data() {
  QTest::addColumn<QString>("statistic");  // chosen after the run
  QTest::addColumn<QString>("ceMean");     // typed into txtCEMean before it; empty keeps the example's
  QTest::addColumn<bool>("defined");       // whether the statistic has a value in some replication
  QTest::newRow("log SSR, the default") << u"Log SSR"_s << QString() << true;
  QTest::newRow("another statistic chosen") << u"Retail 99th"_s << QString() << true;
  QTest::newRow("log SSR undefined in every replication") << u"Log SSR"_s << u"1.0"_s << false;
}

// The Running Mean tab draws, at each r, the mean of the statistic's values
// among the first r replications and the ends of its 95% t interval; at r = R
// they are the table's mean and interval. A statistic with no value at all
// gets a note, not an empty chart.
void WindowAnalysisTest::runningMeanIsDrawnWithItsIntervalOrANote() {
  QFETCH(QString, statistic);
  QFETCH(QString, ceMean);
  QFETCH(bool, defined);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  if (!ceMean.isEmpty()) w.Find<QLineEdit>("txtCEMean")->setText(ceMean);
  auto* box = w.Find<QComboBox>("cboRunningMeanStatistic");
  const std::vector<std::string>& names = analysis::StatisticNames();
  QCOMPARE(box->count(), static_cast<int>(names.size()));
  QCOMPARE(box->currentText(), u"Log SSR"_s);
  constexpr int kR = 6;
  QVERIFY(RunOnPage(w, kR, u"40"_s));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  box->setCurrentText(statistic);
  QCOMPARE(box->currentText(), statistic);
  const size_t s = std::find(names.begin(), names.end(), statistic.toStdString()) - names.begin();
  const analysis::MaybeValues& values = Page(w)->ShownSet()->Values[s];
  auto* chart = w.Find<RunningMeanChart>("grfRunningMean");
  if (!defined) {
    QVERIFY(std::none_of(values.begin(), values.end(), [](const std::optional<double>& v) { return v.has_value(); }));
    QVERIFY(chart->Mean().isEmpty() && chart->High().isEmpty());
    QVERIFY2(chart->Note().contains(u"undefined in every one of the 6 replications"_s), qPrintable(chart->Note()));
    return;
  }
  QVERIFY(chart->Note().isEmpty());
  QList<QPointF> mean, low, high;
  for (const analysis::RunningPoint& p : analysis::RunningMean(values)) {
    if (p.Mean) mean.append({static_cast<double>(p.Replications), *p.Mean});
    if (p.Band) {
      low.append({static_cast<double>(p.Replications), p.Band->Low});
      high.append({static_cast<double>(p.Replications), p.Band->High});
    }
  }
  QCOMPARE(chart->Mean(), mean);
  QCOMPARE(chart->Low(), low);
  QCOMPARE(chart->High(), high);
  // The last point is the summary of all R: its mean and t interval.
  const analysis::Summary all = analysis::Summarize(values);
  QVERIFY(all.Defined >= 2 && all.Sd);
  const std::optional<analysis::Interval> interval = analysis::MeanInterval(*all.Mean, *all.Sd, all.Defined);
  QCOMPARE(chart->Mean().last().x(), double(kR));
  QVERIFY(std::abs(chart->Mean().last().y() - *all.Mean) <= 1e-12 * std::max(1.0, std::abs(*all.Mean)));
  QVERIFY(std::abs(chart->Low().last().y() - interval->Low) <= 1e-9 * std::max(1.0, std::abs(interval->Low)));
  QVERIFY(std::abs(chart->High().last().y() - interval->High) <= 1e-9 * std::max(1.0, std::abs(interval->High)));
}

void WindowAnalysisTest::exportsTheTableAndTheChart_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("axis");  // a title an SVG chart holds
  QTest::newRow("table as CSV") << u"cmdExportReplications"_s << u"table.csv"_s << QString();
  QTest::newRow("chart as PNG") << u"cmdSaveBandChart"_s << u"band.png"_s << QString();
  QTest::newRow("chart as SVG") << u"cmdSaveBandChart"_s << u"band.svg"_s << u"Cumulative Probability"_s;
  QTest::newRow("running mean as PNG") << u"cmdSaveRunningMeanChart"_s << u"running.png"_s << QString();
  QTest::newRow("running mean as SVG") << u"cmdSaveRunningMeanChart"_s << u"running.svg"_s << u"Replications"_s;
}

void WindowAnalysisTest::exportsTheTableAndTheChart() {
  QFETCH(QString, button);
  QFETCH(QString, file);
  QFETCH(QString, axis);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  QVERIFY(!w.Window->findChild<QPushButton*>(button)->isEnabled());
  QVERIFY(RunOnPage(w, 2, u"12"_s));
  const QString path = w.Folder.filePath(file);
  w.Dialogs.Paths.push_back(path);
  w.Window->findChild<QPushButton*>(button)->click();
  QCOMPARE(w.Dialogs.Unanswered, 0);
  QCOMPARE(w.Dialogs.Messages.size(), size_t(1));  // the example's question only
  QFile written(path);
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  if (file.endsWith(u".png"_s)) {
    const QImage image = QImage::fromData(bytes, "PNG");
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 100 && image.height() > 100);
  } else if (file.endsWith(u".svg"_s)) {
    QVERIFY(bytes.contains("<svg"));
    QVERIFY(bytes.contains(axis.toUtf8()));
    QVERIFY(bytes.contains("seeds 12 to 13"));  // the caption
  } else {
    const QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_s);
    QCOMPARE(lines.mid(0, 2), (QStringList{u"Torv replications"_s, u"Item,Value"_s}));
    QCOMPARE(lines.mid(4, 3), (QStringList{u"Replications,2"_s, u"Base seed,12"_s, u"Random numbers,keyed"_s}));
    QVERIFY(
        lines.contains(u"Statistic,Mean,SD,Median,2.5% of runs,97.5% of runs,SEM,Undefined,Mean 95% low (t),"
                       u"Mean 95% high (t),Mean 95% low (bootstrap),Mean 95% high (bootstrap)"_s));
    // Each statistic's row holds the exact mean.
    const std::vector<std::string>& names = analysis::StatisticNames();
    const analysis::ReplicationSet& set = *Page(w)->ShownSet();
    const size_t s = std::find(names.begin(), names.end(), "Retail 95th") - names.begin();
    const std::optional<double> mean = analysis::Summarize(set.Values[s]).Mean;
    QVERIFY(mean);
    bool found = false;
    for (const QString& line : lines)
      if (line.startsWith(u"Retail 95th,"_s)) {
        found = true;
        QCOMPARE(line.section(u',', 1, 1).toDouble(), *mean);
        QCOMPARE(line.count(u','), 11);
      }
    QVERIFY(found);
  }
}

// A fit of one input with a few evaluations gives what the library gives for
// the same plan; Load Fitted Scenario types the fitted value into its field.
void WindowAnalysisTest::calibrationEqualsTheLibrarysAndLoadsIntoTheFields() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  MenuItem(w, "mnuCalibrate")->trigger();
  CalibrateDialog* dialog = Page(w)->Calibrate();
  QVERIFY(dialog);
  QCOMPARE(dialog->Parameters().Rows(), 1);  // txtCEAddMean, offered to start with
  QString problem;
  analysis::FitPlan plan;
  plan.Parameters = dialog->Parameters().Parameters(&problem);
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  QCOMPARE(plan.Parameters.size(), size_t(1));
  QCOMPARE(plan.Parameters[0].Control, std::string("txtCEAddMean"));
  dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s)->setValue(2);
  dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s)->setText(u"21"_s);
  dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(5);
  plan.Replications = 2;
  plan.BaseSeed = 21;
  plan.MaxEvaluations = 5;
  plan.Tolerance = dialog->findChild<QDoubleSpinBox*>(u"spnTolerance"_s)->value();
  plan.MaxSeconds = 0;
  const RunInputs inputs = InputsOf(w);

  QSignalSpy done(dialog, &CalibrateDialog::fitFinished);
  dialog->findChild<QPushButton*>(u"cmdCalibrate"_s)->click();
  QVERIFY(done.count() > 0 || done.wait(kJobTimeoutMs));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  const analysis::FitResult* fit = dialog->Result();
  QVERIFY(fit);
  const analysis::FitResult expected = analysis::FitParameters(inputs, plan);
  QVERIFY(expected.Problems.empty());
  QCOMPARE(fit->Evaluations, expected.Evaluations);
  QCOMPARE(fit->Best.Values, expected.Best.Values);
  QCOMPARE(fit->Start.Objective, expected.Start.Objective);
  QCOMPARE(fit->Best.Objective, expected.Best.Objective);
  QCOMPARE(fit->HeldOut.Seeds, expected.HeldOut.Seeds);
  QCOMPARE(fit->HeldOut.Mean, expected.HeldOut.Mean);
  const double best = expected.Best.Values[0];
  QVERIFY(best >= plan.Parameters[0].Low && best <= plan.Parameters[0].High);

  // The result table shows the fitted value and the log SSR before and after.
  auto* table = dialog->findChild<QTableWidget*>(u"tblFitResult"_s);
  QCOMPARE(table->item(0, 2)->text(), Qs(FormatRoundTrip(best)));
  int logSSRRow = -1;
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0)->text().startsWith(u"Mean log SSR, fitting seeds"_s)) logSSRRow = r;
  QVERIFY(logSSRRow > 0);
  QVERIFY(expected.Start.Mean && expected.Best.Mean);
  QCOMPARE(expected.Start.Undefined + expected.Best.Undefined, 0);
  QCOMPARE(table->item(logSSRRow, 1)->text(), ShortNumber(*expected.Start.Mean));
  QCOMPARE(table->item(logSSRRow, 2)->text(), ShortNumber(*expected.Best.Mean));
  // The fitted value's sd, when the fit could estimate it, and every warning.
  QCOMPARE(expected.Spread.Sd.size(), size_t(1));
  if (expected.Spread.Sd[0]) {
    QVERIFY(table->item(1, 0)->text().startsWith(u"sd of "_s));
    QCOMPARE(table->item(1, 2)->text(), ShortNumber(*expected.Spread.Sd[0]));
  }
  const QString summary = dialog->findChild<QLabel*>(u"lblFitSummary"_s)->text();
  for (const std::string& warning : expected.Warnings)
    QVERIFY2(summary.contains(u"Warning: "_s + Qs(warning)), qPrintable(summary));

  // Saved first, so the loaded values are the only unsaved change.
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"before_fit.dat"_s));
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(!w.Window->isWindowModified());

  // Exported as CSV and JSON: the bytes the runner's --csv and --json write
  // for the same calibration, offered in the scenario's folder.
  const report::Report fitReport = report::CalibrationReport(plan, expected);
  for (const auto& [button, name, bytes] :
       {std::tuple{"cmdExportCalibrationCsv", u"fit.csv"_s, report::ReportCsv(fitReport)},
        std::tuple{"cmdExportCalibrationJson", u"fit.json"_s, report::ReportJson(fitReport)}}) {
    w.Dialogs.Paths.push_back(w.Folder.filePath(name));
    auto* exportButton = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(exportButton && exportButton->isEnabled());
    exportButton->click();
    QCOMPARE(QFileInfo(w.Dialogs.FileRequests.back().StartIn).absolutePath(), w.Folder.path());
    QFile file(w.Folder.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(bytes));
  }
  QCOMPARE(w.Dialogs.Unanswered, 0);
  Fields display;
  ShowParameters(expected.Fitted.Params, display);
  dialog->findChild<QPushButton*>(u"cmdLoadFitted"_s)->click();
  QCOMPARE(w.Find<QLineEdit>("txtCEAddMean")->text(), Qs(display.TextOf("txtCEAddMean")));
  QCOMPARE(analysis::ValueOf(InputsOf(w), "txtCEAddMean"), analysis::ValueOf(expected.Fitted, "txtCEAddMean"));
  QVERIFY(w.Window->isWindowModified());
  // The dialog's list of parameters shows the value the field holds now.
  QCOMPARE(dialog->findChild<QTableWidget*>(u"tblCalibrateParameters"_s)->item(0, 1)->text(),
           Qs(display.TextOf("txtCEAddMean")));
  // Nothing else of the run's inputs moved.
  RunInputs others = InputsOf(w);
  others = analysis::WithValue(others, "txtCEAddMean", analysis::ValueOf(inputs, "txtCEAddMean"));
  QCOMPARE(analysis::ValueOf(others, "txtNLots"), 1000.0);
  QCOMPARE(analysis::ValueOf(others, "txtTCMean"), analysis::ValueOf(inputs, "txtTCMean"));
}

// Cancel once the first evaluation is reported: the fit stops early and
// shows the best of the evaluations it made, ready to load.
void WindowAnalysisTest::cancelledCalibrationKeepsTheBestPointSoFar() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  MenuItem(w, "mnuCalibrate")->trigger();
  CalibrateDialog* dialog = Page(w)->Calibrate();
  dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s)->setValue(2);
  dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s)->setText(u"21"_s);
  dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(400);
  dialog->findChild<QDoubleSpinBox*>(u"spnTolerance"_s)->setValue(0);
  auto* cancel = dialog->findChild<QPushButton*>(u"cmdCancelCalibrate"_s);
  QVERIFY(cancel && !cancel->isEnabled());
  connect(&dialog->Job(), &AnalysisJob::progress, cancel, [cancel] {
    if (cancel->isEnabled()) cancel->click();
  });
  QSignalSpy done(dialog, &CalibrateDialog::fitFinished);
  dialog->findChild<QPushButton*>(u"cmdCalibrate"_s)->click();
  QVERIFY(done.wait(kJobTimeoutMs));
  const analysis::FitResult* fit = dialog->Result();
  QVERIFY(fit);
  QVERIFY(fit->Cancelled);
  QVERIFY(fit->Evaluations >= 1 && fit->Evaluations < 400);
  QCOMPARE(static_cast<int>(fit->History.size()), fit->Evaluations);
  double lowest = fit->History.front().Objective;
  for (const analysis::FitEvaluation& e : fit->History) lowest = std::min(lowest, e.Objective);
  QCOMPARE(fit->Best.Objective, lowest);
  QVERIFY(dialog->findChild<QLabel*>(u"lblFitSummary"_s)->text().contains(u"Cancelled"_s));
  QVERIFY(dialog->findChild<QPushButton*>(u"cmdLoadFitted"_s)->isEnabled());
}

// With the uncertainty unticked the fit runs nothing after its search but
// the held-out check, and shows no sd; ticked, it evaluates the points
// around the best one (two more for one parameter, three at a bound).
void WindowAnalysisTest::calibrationWithoutUncertaintyRunsNoMore() {
  for (const bool uncertainty : {false, true}) {
    WindowUnderTest w;
    SMALL_EXAMPLE(w);
    MenuItem(w, "mnuCalibrate")->trigger();
    CalibrateDialog* dialog = Page(w)->Calibrate();
    dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s)->setValue(2);
    dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s)->setText(u"21"_s);
    dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(4);
    dialog->findChild<QCheckBox*>(u"chkFitUncertainty"_s)->setChecked(uncertainty);
    QSignalSpy done(dialog, &CalibrateDialog::fitFinished);
    dialog->findChild<QPushButton*>(u"cmdCalibrate"_s)->click();
    QVERIFY(done.count() > 0 || done.wait(kJobTimeoutMs));
    const analysis::FitResult* fit = dialog->Result();
    QVERIFY(fit);
    const int beyond = static_cast<int>(fit->History.size()) - fit->Evaluations;
    QCOMPARE(fit->Spread.Evaluations, beyond);
    if (uncertainty) QVERIFY(beyond == 2 || beyond == 3);
    else QCOMPARE(beyond, 0);
    auto* table = dialog->findChild<QTableWidget*>(u"tblFitResult"_s);
    bool sdRow = false;
    for (int r = 0; r < table->rowCount(); ++r) sdRow = sdRow || table->item(r, 0)->text().startsWith(u"sd of "_s);
    QCOMPARE(sdRow, uncertainty && fit->Spread.Sd.at(0).has_value());
  }
}

// Load Fitted Scenario keeps the user's description and adds a line on the
// fit that names the field by its caption; over unsaved changes it asks
// first, and No leaves every field as it was.
void WindowAnalysisTest::loadingTheFitKeepsTheDescription() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  auto* description = w.Find<QPlainTextEdit>("txtDescription");
  description->setPlainText(u"Our plant, line 2"_s);
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"line2.dat"_s));
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(!w.Window->isWindowModified());
  MenuItem(w, "mnuCalibrate")->trigger();
  CalibrateDialog* dialog = Page(w)->Calibrate();
  dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s)->setValue(2);
  dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s)->setText(u"21"_s);
  dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(3);
  QSignalSpy done(dialog, &CalibrateDialog::fitFinished);
  dialog->findChild<QPushButton*>(u"cmdCalibrate"_s)->click();
  QVERIFY(done.count() > 0 || done.wait(kJobTimeoutMs));
  const analysis::FitResult* fit = dialog->Result();
  QVERIFY(fit);
  Fields fitted;
  ShowParameters(fit->Fitted.Params, fitted);
  const QString fittedText = Qs(fitted.TextOf("txtCEAddMean"));
  auto* field = w.Find<QLineEdit>("txtCEAddMean");
  auto* load = dialog->findChild<QPushButton*>(u"cmdLoadFitted"_s);

  // Unsaved changes: asked first; No changes nothing.
  w.Find<QLineEdit>("txtTCMean")->setText(u"-1.5"_s);
  const Fields before = ReadFields(*w.Window);
  size_t asked = w.Dialogs.Messages.size();
  w.Dialogs.Answers.push_back(MessageAnswer::No);
  load->click();
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const MessageRequest& question = w.Dialogs.Messages.back();
  QCOMPARE(question.Buttons, MessageButtons::YesNo);
  QCOMPARE(question.Default, MessageAnswer::No);
  QVERIFY2(question.Text.contains(u"not saved"_s), qPrintable(question.Text));
  QVERIFY2(question.Detail.contains(fittedText), qPrintable(question.Detail));
  const Fields after = ReadFields(*w.Window);
  QVERIFY(after.Text == before.Text);

  // Yes: the fitted value, and the description with one line added.
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  load->click();
  QCOMPARE(field->text(), fittedText);
  QCOMPARE(w.Find<QLineEdit>("txtTCMean")->text(), u"-1.5"_s);
  const QStringList lines = description->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 2);
  QCOMPARE(lines[0], u"Our plant, line 2"_s);
  const QString note = lines[1];
  QVERIFY2(note.startsWith(u"Calibrated %1: "_s.arg(QDate::currentDate().toString(Qt::ISODate))), qPrintable(note));
  QVERIFY2(note.contains(ParameterTable::CaptionOf("txtCEAddMean") + u" = "_s + fittedText + u" (bounds "_s),
           qPrintable(note));
  QVERIFY2(note.contains(u"mean log SSR %1 over seeds 21 to 22"_s.arg(ShortNumber(fit->Best.Objective))),
           qPrintable(note));
  QVERIFY2(!note.contains(u"txt"_s), "the note names the fields as the pages do, not by control name");

  // Loaded again (the window has unsaved changes, so asked again): one note is enough.
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  load->click();
  QCOMPARE(description->toPlainText().split(QLatin1Char('\n')).size(), 2);

  // Nothing unsaved: no question.
  MenuItem(w, "mnuSave")->trigger();
  QVERIFY(!w.Window->isWindowModified());
  field->setText(u"0"_s);
  MenuItem(w, "mnuSave")->trigger();
  asked = w.Dialogs.Messages.size();
  load->click();
  QCOMPARE(w.Dialogs.Messages.size(), asked);
  QCOMPARE(field->text(), fittedText);
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

// Three inputs, one output over the same seeds: the table is the library's
// study, largest change from the base first, and the tornado has two bars
// per input.
void WindowAnalysisTest::sensitivityIsSortedByLargestChangeAndDrawnAsBars() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  MenuItem(w, "mnuSensitivity")->trigger();
  SensitivityView* view = Page(w)->Sensitivity();
  QVERIFY(view);
  ParameterTable& parameters = view->Parameters();
  QVERIFY(parameters.Add("txtCEAddMean", -4.5, -2.5));
  QVERIFY(parameters.Add("txtTCMean", -0.6, 0.4));
  QVERIFY(parameters.Add("txtGrowth", -0.5, 0.5));
  QVERIFY(!parameters.Add("optLotRandom", 0, 1));
  QCOMPARE(parameters.Rows(), 3);
  QVERIFY(view->SelectOutput(u"Retail 99th"_s));
  view->findChild<QSpinBox*>(u"spnSensitivityReplications"_s)->setValue(2);
  view->findChild<QLineEdit*>(u"edtSensitivitySeed"_s)->setText(u"8"_s);
  const RunInputs inputs = InputsOf(w);

  QSignalSpy done(view, &SensitivityView::studyFinished);
  view->findChild<QPushButton*>(u"cmdRunSensitivity"_s)->click();
  QVERIFY(done.count() > 0 || done.wait(kJobTimeoutMs));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  QVERIFY(view->Result());

  analysis::SensitivityPlan plan;
  plan.Parameters = {{"txtCEAddMean", -4.5, -2.5}, {"txtTCMean", -0.6, 0.4}, {"txtGrowth", -0.5, 0.5}};
  plan.Output = "Retail 99th";
  plan.Replications = 2;
  plan.BaseSeed = 8;
  const analysis::SensitivityResult expected = analysis::RunSensitivity(inputs, plan);
  QVERIFY(expected.Problems.empty());
  QVERIFY(expected.Base);

  auto* table = view->findChild<QTableWidget*>(u"tblSensitivity"_s);
  QCOMPARE(table->rowCount(), 3);
  double previous = std::numeric_limits<double>::infinity();
  int positive = 0;
  for (int r = 0; r < 3; ++r) {
    const analysis::Effect& e = expected.Effects[r];
    QCOMPARE(table->item(r, 0)->data(Qt::UserRole).toString(), Qs(e.Param));
    QVERIFY(e.AtLow && e.AtHigh);
    QCOMPARE(table->item(r, 3)->data(Qt::UserRole).toDouble(), *expected.Base);
    QCOMPARE(table->item(r, 4)->data(Qt::UserRole).toDouble(), *e.AtLow);
    QCOMPARE(table->item(r, 5)->data(Qt::UserRole).toDouble(), *e.AtHigh);
    QCOMPARE(table->item(r, 6)->data(Qt::UserRole).toDouble(), *e.AtLow - *expected.Base);
    QCOMPARE(table->item(r, 9)->data(Qt::UserRole).toDouble(), *e.AtHigh - *expected.Base);
    // Ranked by the larger change from the base, not by |high - low|.
    const double largest = table->item(r, 12)->data(Qt::UserRole).toDouble();
    QCOMPARE(largest, std::max(std::fabs(*e.AtLow - *expected.Base), std::fabs(*e.AtHigh - *expected.Base)));
    QVERIFY(largest <= previous);
    previous = largest;
    if (largest > 0) ++positive;
  }
  QVERIFY2(positive >= 2, "the study should move the output for at least two inputs");

  // The tornado: the inputs top to bottom as in the table, each with its
  // change from the base at the low and the high value.
  TornadoChart& chart = view->Chart();
  QCOMPARE(chart.Categories().size(), 3);
  QCOMPARE(chart.LowBars().size(), 3);
  for (int r = 0; r < 3; ++r) {
    const analysis::Effect& e = expected.Effects[r];
    QVERIFY(chart.Categories()[r].startsWith(ParameterTable::CaptionOf(e.Param).left(12)));
    QCOMPARE(chart.LowBars()[r], *e.AtLow - *expected.Base);
    QCOMPARE(chart.HighBars()[r], *e.AtHigh - *expected.Base);
    // Each bar's whisker: the 95% interval of its paired change.
    QVERIFY(e.PairedLow.Band && e.PairedHigh.Band);
    QCOMPARE(chart.LowWhiskers()[r], QPointF(e.PairedLow.Band->Low, e.PairedLow.Band->High));
    QCOMPARE(chart.HighWhiskers()[r], QPointF(e.PairedHigh.Band->Low, e.PairedHigh.Band->High));
  }

  plan.Draws = DrawScheme::Keyed;  // the view's default
  QCOMPARE(ExportedJson(w, *view, "cmdExportSensitivityJson", u"sensitivity.json"_s),
           Bytes(report::ReportJson(report::SensitivityReport(plan, *view->Result()))));

  // The chart saves as SVG.
  const QString svg = w.Folder.filePath(u"tornado.svg"_s);
  w.Dialogs.Paths.push_back(svg);
  view->findChild<QPushButton*>(u"cmdSaveTornado"_s)->click();
  QFile saved(svg);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().contains("<svg"));
}

void WindowAnalysisTest::calibrateAndSensitivityDrawAsTheirChoiceSays_data() {
  QTest::addColumn<int>("choice");  // the index chosen; -1 leaves the dialog's default
  QTest::addColumn<int>("draws");
  QTest::newRow("keyed by default") << -1 << static_cast<int>(DrawScheme::Keyed);
  QTest::newRow("sequential chosen") << 0 << static_cast<int>(DrawScheme::Sequential);
}

// Each dialog's "Random numbers" reaches its runs: the fit and the study are
// the library's under that scheme, and what they show names it.
void WindowAnalysisTest::calibrateAndSensitivityDrawAsTheirChoiceSays() {
  QFETCH(int, choice);
  QFETCH(int, draws);
  const DrawScheme scheme = static_cast<DrawScheme>(draws);
  const QString name = Qs(DrawSchemeName(scheme));
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  const RunInputs inputs = InputsOf(w);

  MenuItem(w, "mnuCalibrate")->trigger();
  CalibrateDialog* dialog = Page(w)->Calibrate();
  QVERIFY(dialog);
  auto* fitDraws = dialog->findChild<QComboBox*>(u"cboCalibrateDraws"_s);
  QCOMPARE(fitDraws->currentText(), u"Keyed"_s);
  if (choice >= 0) fitDraws->setCurrentIndex(choice);
  dialog->findChild<QSpinBox*>(u"spnCalibrateReplications"_s)->setValue(1);
  dialog->findChild<QLineEdit*>(u"edtCalibrateSeed"_s)->setText(u"5"_s);
  dialog->findChild<QSpinBox*>(u"spnMaxEvaluations"_s)->setValue(3);
  QSignalSpy fitted(dialog, &CalibrateDialog::fitFinished);
  dialog->findChild<QPushButton*>(u"cmdCalibrate"_s)->click();
  QVERIFY(fitted.count() > 0 || fitted.wait(kJobTimeoutMs));
  QVERIFY(dialog->Result());
  analysis::FitPlan fitPlan;
  QString problem;
  fitPlan.Parameters = dialog->Parameters().Parameters(&problem);
  fitPlan.Replications = 1;
  fitPlan.BaseSeed = 5;
  fitPlan.MaxEvaluations = 3;
  fitPlan.Tolerance = dialog->findChild<QDoubleSpinBox*>(u"spnTolerance"_s)->value();
  fitPlan.Draws = scheme;
  const analysis::FitResult expected = analysis::FitParameters(inputs, fitPlan);
  QCOMPARE(dialog->Result()->Start.Objective, expected.Start.Objective);
  QCOMPARE(dialog->Result()->Best.Values, expected.Best.Values);
  const QStringList shown = TableTexts(*dialog->findChild<QTableWidget*>(u"tblFitResult"_s));
  QVERIFY2(shown.contains(u"Mean log SSR, fitting seeds 5 (%1 draws)"_s.arg(name)), qPrintable(shown.join(u'|')));

  MenuItem(w, "mnuSensitivity")->trigger();
  SensitivityView* view = Page(w)->Sensitivity();
  QVERIFY(view);
  auto* studyDraws = view->findChild<QComboBox*>(u"cboSensitivityDraws"_s);
  QCOMPARE(studyDraws->currentText(), u"Keyed"_s);
  if (choice >= 0) studyDraws->setCurrentIndex(choice);
  QVERIFY(view->Parameters().Add("txtGrowth", -0.5, 0.5));
  QVERIFY(view->SelectOutput(u"Retail 99th"_s));
  view->findChild<QSpinBox*>(u"spnSensitivityReplications"_s)->setValue(2);
  view->findChild<QLineEdit*>(u"edtSensitivitySeed"_s)->setText(u"8"_s);
  QSignalSpy studied(view, &SensitivityView::studyFinished);
  view->findChild<QPushButton*>(u"cmdRunSensitivity"_s)->click();
  QVERIFY(studied.count() > 0 || studied.wait(kJobTimeoutMs));
  QVERIFY(view->Result());
  analysis::SensitivityPlan studyPlan;
  studyPlan.Parameters = view->Parameters().Parameters(&problem);
  studyPlan.Output = "Retail 99th";
  studyPlan.Replications = 2;
  studyPlan.BaseSeed = 8;
  studyPlan.Draws = scheme;
  const analysis::SensitivityResult study = analysis::RunSensitivity(inputs, studyPlan);
  QVERIFY(study.Base);
  QCOMPARE(view->Result()->Base, study.Base);
  const QString facts = view->findChild<QLabel*>(u"lblSensitivityFacts"_s)->text();
  QVERIFY2(facts.contains(u"(seeds 8 to 9), %1 draws,"_s.arg(name)), qPrintable(facts));
}

}  // namespace torv::ui::testing

QTEST_MAIN(torv::ui::testing::WindowAnalysisTest)
#include "window_analysis_test.moc"
