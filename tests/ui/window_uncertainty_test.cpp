// The Uncertainty view: what it shows is the analysis library's for the same
// plan, a refused input is named before anything runs, Cancel leaves it as
// it was and ready to run again, its inputs file loads back into the
// table, its exports are the command's and its charts fit a small screen.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "analysis/statistic_table.h"
#include "analysis/uncertain_inputs.h"
#include "analysis/uncertainty.h"
#include "inputs/run_inputs.h"
#include "report/report_csv.h"
#include "report/uncertainty_report.h"
#include "results/calibration.h"
#include "results/result_grids.h"
#include "ui/analysis/uncertainty_view.h"
#include "ui/field_binding.h"
#include "ui/ui_text.h"
#include "ui/window_geometry.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

namespace torv::ui::testing {

namespace {

constexpr int kJobTimeoutMs = 300000;

using analysis::Distribution;
using analysis::UncertainInput;

// The example at 1,000 lots per plant size, so each run takes a moment.
QString SmallExample(WindowUnderTest& w) {
  const QString problem = LoadExample(w);
  if (!problem.isEmpty()) return problem;
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  return {};
}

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

UncertaintyView* OpenView(WindowUnderTest& w) {
  QAction* item = MenuItem(w, "mnuUncertainty");
  if (!item) return nullptr;
  item->trigger();
  return w.Window->findChild<UncertaintyView*>();
}

// Samples, R and the base seed of the view.
void SetPlan(UncertaintyView& view, int samples, int replications, const QString& seed) {
  view.findChild<QSpinBox*>(u"spnUncertaintySamples"_s)->setValue(samples);
  view.findChild<QSpinBox*>(u"spnUncertaintyReplications"_s)->setValue(replications);
  view.findChild<QLineEdit*>(u"edtUncertaintySeed"_s)->setText(seed);
}

bool RunAndWait(UncertaintyView& view) {
  QSignalSpy done(&view, &UncertaintyView::analysisFinished);
  view.findChild<QPushButton*>(u"cmdRunUncertainty"_s)->click();
  return done.count() > 0 || done.wait(kJobTimeoutMs);
}

UncertainInput Uniform(const char* control, double low, double high) {
  UncertainInput in;
  in.Control = control;
  in.Kind = Distribution::Uniform;
  in.Low = low;
  in.High = high;
  return in;
}

UncertainInput Triangular(const char* control, double low, double mode, double high) {
  UncertainInput in = Uniform(control, low, high);
  in.Kind = Distribution::Triangular;
  in.Mode = mode;
  return in;
}

// A cell's exact number, none for an empty cell.
std::optional<double> CellValue(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  if (!item || !item->data(Qt::UserRole).isValid()) return std::nullopt;
  return item->data(Qt::UserRole).toDouble();
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class WindowUncertaintyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void menuOpensTheViewAfterSensitivity();
  void viewEqualsTheLibrarysAnalysisOfThePlan();
  void posteriorEqualsTheLibrarysAbc();
  void refusedInputIsNamedAndNothingRuns_data();
  void refusedInputIsNamedAndNothingRuns();
  void abcBaseSeedLeavesRoomForEverySample();
  void resultsNotFiniteAreNamedAfterTheRun();
  void cancelLeavesTheViewUsable();
  void savedInputsLoadBackIntoTheTable();
  void exportsNameTheScenarioFile();
  void fitsSmallScreens_data();
  void fitsSmallScreens();
};

void WindowUncertaintyTest::menuOpensTheViewAfterSensitivity() {
  WindowUnderTest w;
  auto* menu = w.Window->findChild<QMenu*>(u"mnuAnalysis"_s);
  QVERIFY(menu);
  QStringList names;
  for (QAction* action : menu->actions()) names << action->objectName();
  QCOMPARE(names.indexOf(u"mnuUncertainty"_s), names.indexOf(u"mnuSensitivity"_s) + 1);
  QCOMPARE(MenuItem(w, "mnuUncertainty")->text(), u"&Uncertainty\u2026"_s);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view && view->isVisible());
  QCOMPARE(view->objectName(), u"dlgUncertainty"_s);
  // Opened again, it is the same view.
  QCOMPARE(OpenView(w), view);
}

// Two inputs over 6 samples of R = 2: the samples, every statistic's
// spread, the envelope, the tornado and the JSON are those of the library's
// analysis of the same plan, bit for bit.
void WindowUncertaintyTest::viewEqualsTheLibrarysAnalysisOfThePlan() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  QVERIFY(view->Inputs().Add(Uniform("txtCEAddMean", -4.5, -2.5)));
  QVERIFY(view->Inputs().Add(Triangular("txtGrowth", -0.5, 0.1, 0.5)));
  SetPlan(*view, 6, 2, u"8"_s);
  QVERIFY(view->SelectTornadoOutput(u"Retail 99th"_s));
  QVERIFY(RunAndWait(*view));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  const report::UncertaintyOutcome* shown = view->Outcome();
  QVERIFY(shown);

  analysis::UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -4.5, -2.5), Triangular("txtGrowth", -0.5, 0.1, 0.5)};
  plan.Samples = 6;
  plan.Replications = 2;
  plan.BaseSeed = 8;
  plan.Threads = 1;
  const RunInputs inputs = InputsOf(w);
  QVERIFY(analysis::CheckUncertaintyPlan(inputs, plan).empty());
  report::UncertaintyOutcome expected;
  expected.Plan = plan;
  expected.Prior = analysis::RunSamples(inputs, plan, analysis::PriorPoints(plan));
  QVERIFY(expected.Prior.Complete());
  expected.Summary = analysis::Summarise(plan, expected.Prior);

  QVERIFY(shown->Plan.Inputs == plan.Inputs);
  QCOMPARE(shown->Prior.Seeds, (std::vector<uint32_t>{8, 9}));
  QVERIFY(shown->Prior.Points == expected.Prior.Points);
  QCOMPARE(shown->Summary.Statistics.size(), expected.Summary.Statistics.size());

  // The Statistics tab: every statistic's points over the samples.
  auto* table = view->findChild<QTableWidget*>(u"tblUncertaintyStatistics"_s);
  QCOMPARE(table->rowCount(), static_cast<int>(expected.Summary.Statistics.size()));
  int defined = 0;
  for (int r = 0; r < table->rowCount(); ++r) {
    const analysis::Spread& s = expected.Summary.Statistics[r];
    QCOMPARE(table->item(r, 0)->text(), Qs(s.Name));
    QCOMPARE(CellValue(*table, r, 1), std::optional<double>(s.Defined));
    const std::optional<double> points[] = {s.Median, s.P025, s.P25, s.P75, s.P975};
    for (int k = 0; k < 5; ++k) QCOMPARE(CellValue(*table, r, k + 2), points[k]);
    if (s.Median) ++defined;
  }
  QVERIFY2(defined > 10, "most statistics should have a median over the samples");
  // A concentration in E notation, as the other views write them.
  const int retail99 = static_cast<int>(analysis::IndexOfStatistic(*analysis::StatisticNamed("Retail 99th")));
  QVERIFY(expected.Summary.Statistics[retail99].Median);
  QVERIFY2(table->item(retail99, 2)->text().contains(u'E'), qPrintable(table->item(retail99, 2)->text()));

  // The envelope: the median line at log10 of each concentration.
  const analysis::EcdfEnvelope& ecdf = expected.Summary.Ecdf;
  QVERIFY(!ecdf.X.empty());
  const QList<QPointF> median = view->Ecdf().Median();
  QCOMPARE(median.size(), static_cast<qsizetype>(ecdf.X.size()));
  for (qsizetype k = 0; k < median.size(); ++k) {
    QCOMPARE(median[k].x(), std::log10(ecdf.X[k]));
    QCOMPARE(median[k].y(), ecdf.Median[k]);
    QVERIFY(view->Ecdf().Outer(false)[k].y() <= view->Ecdf().Inner(false)[k].y());
    QVERIFY(view->Ecdf().Inner(true)[k].y() <= view->Ecdf().Outer(true)[k].y());
  }

  // The tornado of the chosen output, strongest first, with its intervals.
  std::vector<analysis::TornadoEntry> entries;
  for (const analysis::TornadoEntry& e : expected.Summary.Tornado)
    if (e.Output == "Retail 99th") entries.push_back(e);
  QVERIFY(!entries.empty());
  QCOMPARE(view->Tornado().Bars().size(), static_cast<qsizetype>(entries.size()));
  for (size_t k = 0; k < entries.size(); ++k) {
    QCOMPARE(view->Tornado().Inputs()[k], Qs(entries[k].Input));
    QCOMPARE(view->Tornado().Bars()[k], entries[k].Correlation.Rho);
    QCOMPARE(view->Tornado().Whiskers()[k], QPointF(entries[k].Correlation.Low, entries[k].Correlation.High));
  }
  // No posterior without ABC.
  auto* tabs = view->findChild<QTabWidget*>(u"tabUncertaintyResults"_s);
  QVERIFY(!tabs->isTabVisible(3) && !tabs->isTabVisible(4));

  // Export JSON writes what the report gives for the library's analysis.
  expected.Scenario = shown->Scenario;
  expected.InputsFile = shown->InputsFile;
  const QString json = w.Folder.filePath(u"uncertainty.json"_s);
  w.Dialogs.Paths.push_back(json);
  view->findChild<QPushButton*>(u"cmdExportUncertaintyJson"_s)->click();
  QCOMPARE(ReadAll(json), QByteArray::fromStdString(report::UncertaintyJson(expected)));

  // Export Table: the Log SSR's median with every digit.
  const QString csv = w.Folder.filePath(u"uncertainty.csv"_s);
  w.Dialogs.Paths.push_back(csv);
  view->findChild<QPushButton*>(u"cmdExportUncertainty"_s)->click();
  const analysis::Spread& logSsr = expected.Summary.Statistics[analysis::IndexOfStatistic(analysis::kLogSSRStatistic)];
  QVERIFY(logSsr.Median);
  const QByteArray table_csv = ReadAll(csv);
  QVERIFY2(table_csv.contains(("Log SSR," + std::to_string(logSsr.Defined)).c_str()), table_csv.constData());
  QVERIFY(table_csv.contains(ExactNumber(*logSsr.Median).toUtf8()));

  // Export Samples: the command's CSV, a line per sample after the headings,
  // the same bytes for the view's outcome as for the library's.
  const QString samplesCsv = w.Folder.filePath(u"samples.csv"_s);
  w.Dialogs.Paths.push_back(samplesCsv);
  view->findChild<QPushButton*>(u"cmdExportUncertaintySamples"_s)->click();
  const QByteArray samples = ReadAll(samplesCsv);
  QCOMPARE(samples, QByteArray::fromStdString(report::ReportCsv(report::UncertaintyReport(*shown))));
  QCOMPARE(samples, QByteArray::fromStdString(report::ReportCsv(report::UncertaintyReport(expected))));
  QCOMPARE(samples.count("\r\n"), 1 + 6);
  QVERIFY2(samples.contains(ExactNumber(expected.Prior.Points[5][1]).toUtf8()), samples.constData());

  // Export Report writes the PDF of the report.
  const QString pdf = w.Folder.filePath(u"uncertainty.pdf"_s);
  w.Dialogs.Paths.push_back(pdf);
  view->findChild<QPushButton*>(u"cmdExportUncertaintyReport"_s)->click();
  QVERIFY(ReadAll(pdf).startsWith("%PDF"));

  // Save Chart writes the tab's chart.
  tabs->setCurrentIndex(2);
  const QString svg = w.Folder.filePath(u"tornado.svg"_s);
  w.Dialogs.Paths.push_back(svg);
  view->findChild<QPushButton*>(u"cmdSaveUncertaintyChart"_s)->click();
  QVERIFY(ReadAll(svg).contains("<svg"));
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

// With ABC the posterior and the predictive are the library's, and the
// predictive stands beside the product's targets.
void WindowUncertaintyTest::posteriorEqualsTheLibrarysAbc() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  QVERIFY(view->Inputs().Add(Uniform("txtCEAddMean", -5, -2)));
  QVERIFY(view->Inputs().Add(Uniform("txtGrowth", -0.5, 0.5)));
  SetPlan(*view, 10, 1, u"3"_s);
  view->findChild<QCheckBox*>(u"chkUncertaintyAbc"_s)->setChecked(true);
  view->findChild<QSpinBox*>(u"spnUncertaintyGenerations"_s)->setValue(1);
  view->findChild<QDoubleSpinBox*>(u"spnUncertaintyKeep"_s)->setValue(0.3);
  QVERIFY(RunAndWait(*view));
  QCOMPARE(w.Dialogs.Unanswered, 0);
  const report::UncertaintyOutcome* shown = view->Outcome();
  QVERIFY(shown && shown->AbcSettings);

  analysis::UncertaintyPlan plan;
  plan.Inputs = {Uniform("txtCEAddMean", -5, -2), Uniform("txtGrowth", -0.5, 0.5)};
  plan.Samples = 10;
  plan.Replications = 1;
  plan.BaseSeed = 3;
  const analysis::AbcResult expected = analysis::RunAbc(InputsOf(w), plan, analysis::AbcPlan{1, 0.3});
  QVERIFY(expected.Problems.empty() && !expected.Cancelled);
  QCOMPARE(shown->Abc.Generations.size(), expected.Generations.size());
  QVERIFY(shown->Abc.Generations.back().Weights == expected.Generations.back().Weights);
  const analysis::Posterior& p = expected.Result;
  QCOMPARE(p.Inputs.size(), size_t{2});

  auto* tabs = view->findChild<QTabWidget*>(u"tabUncertaintyResults"_s);
  QVERIFY(tabs->isTabVisible(3) && tabs->isTabVisible(4));
  auto* posterior = view->findChild<QTableWidget*>(u"tblUncertaintyPosterior"_s);
  QCOMPARE(posterior->rowCount(), 2);
  for (int r = 0; r < 2; ++r) {
    QCOMPARE(posterior->item(r, 0)->data(Qt::UserRole).toString(), Qs(p.Inputs[r].Control));
    QCOMPARE(CellValue(*posterior, r, 1), p.Inputs[r].Median);
    QCOMPARE(CellValue(*posterior, r, 2), p.Inputs[r].P025);
    QCOMPARE(CellValue(*posterior, r, 3), p.Inputs[r].P975);
  }
  // The first input's histogram with its median and interval, and the kept
  // samples of the two inputs.
  QVERIFY(p.Inputs[0].Median && p.Inputs[0].P025 && p.Inputs[0].P975);
  QCOMPARE(view->Histogram().Marks(), (QList<qreal>{*p.Inputs[0].Median, *p.Inputs[0].P025, *p.Inputs[0].P975}));
  QCOMPARE(view->Histogram().Outline().size(), static_cast<qsizetype>(2 * p.Inputs[0].Shape.Density.size()));
  const analysis::AbcGeneration& last = expected.Generations.back();
  QList<QPointF> kept;
  for (size_t i = 0; i < last.Weights.size(); ++i)
    if (last.Weights[i] > 0) kept << QPointF(last.Set.Points[i][0], last.Set.Points[i][1]);
  QCOMPARE(view->Scatter().Points(), kept);
  QCOMPARE(static_cast<int>(kept.size()), p.Kept);

  // Export JSON: the statistics, envelope and tornado are the last
  // generation's, weighted.
  report::UncertaintyOutcome outcome;
  outcome.Plan = plan;
  outcome.AbcSettings = analysis::AbcPlan{1, 0.3};
  outcome.Abc = expected;
  outcome.Summary = analysis::Summarise(plan, last.Set, last.Weights);
  outcome.Targets = analysis::RetailTargets(CalibrationProduct::DeliMeats);  // the example's product
  outcome.Scenario = shown->Scenario;
  const QString json = w.Folder.filePath(u"posterior.json"_s);
  w.Dialogs.Paths.push_back(json);
  view->findChild<QPushButton*>(u"cmdExportUncertaintyJson"_s)->click();
  QCOMPARE(ReadAll(json), QByteArray::fromStdString(report::UncertaintyJson(outcome)));

  // Predictive: each retail percentile's posterior predictive beside its target.
  ResultGrids grids;
  SelectCalibrationProduct(grids, InputsOf(w).Product);
  const TargetTexts targets = TargetsOnScreen(grids.flxCalibration);
  auto* predictive = view->findChild<QTableWidget*>(u"tblUncertaintyPredictive"_s);
  QCOMPARE(predictive->rowCount(), 9);
  for (int r = 0; r < 8; ++r) {
    const QString name = predictive->item(r, 0)->text();
    QCOMPARE(CellValue(*predictive, r, 1), analysis::CellNumber(targets[r + 1]));
    const auto spread = std::find_if(p.Predictive.begin(), p.Predictive.end(),
                                     [&](const analysis::Spread& s) { return Qs(s.Name) == name; });
    QVERIFY2(spread != p.Predictive.end(), qPrintable(name));
    QCOMPARE(CellValue(*predictive, r, 2), spread->Median);
    QCOMPARE(CellValue(*predictive, r, 3), spread->P025);
    QCOMPARE(CellValue(*predictive, r, 4), spread->P975);
  }

  // The chart beside the table: a column per retail percentile, its median
  // and its target at log10 of the concentration, its 95% interval a whisker.
  const PredictiveChart& chart = view->Predictive();
  QCOMPARE(chart.Columns().size(), qsizetype{9});
  QList<QPointF> medians, targetMarks;
  QList<QLineF> whiskers;
  qsizetype intervals = 0;
  for (int r = 0; r < 9; ++r) {
    const QString name = predictive->item(r, 0)->text();
    QCOMPARE(chart.Columns()[r], name);
    const analysis::Spread& spread = *std::find_if(p.Predictive.begin(), p.Predictive.end(),
                                                   [&](const analysis::Spread& s) { return Qs(s.Name) == name; });
    if (spread.Median && *spread.Median > 0) medians << QPointF(r, std::log10(*spread.Median));
    const std::optional<double> target = CellValue(*predictive, r, 1);
    if (target && *target > 0) targetMarks << QPointF(r, std::log10(*target));
    if (spread.P975 && *spread.P975 > 0) ++intervals;
    if (spread.P025 && *spread.P025 > 0 && spread.P975)
      whiskers << QLineF(r, std::log10(*spread.P025), r, std::log10(*spread.P975));
  }
  QVERIFY2(medians.size() >= 5, "most retail percentiles should have a median above 0");
  QCOMPARE(targetMarks.size(), qsizetype{8});
  QCOMPARE(chart.Medians(), medians);
  QCOMPARE(chart.Targets(), targetMarks);
  QCOMPARE(chart.Whiskers().size(), intervals);
  for (const QLineF& whisker : whiskers) QVERIFY(chart.Whiskers().contains(whisker));

  // Save Chart on the Predictive tab saves that chart, as PNG and as SVG.
  tabs->setCurrentIndex(4);
  const QString png = w.Folder.filePath(u"predictive.png"_s);
  w.Dialogs.Paths.push_back(png);
  w.Dialogs.PictureSizes.push_back(QSize(900, 600));
  view->findChild<QPushButton*>(u"cmdSaveUncertaintyChart"_s)->click();
  QVERIFY2(w.Dialogs.FileRequests.back().StartIn.endsWith(u"uncertainty_predictive.png"_s),
           qPrintable(w.Dialogs.FileRequests.back().StartIn));
  const QImage image = QImage::fromData(ReadAll(png), "PNG");
  QVERIFY(!image.isNull());
  QCOMPARE(image.size(), QSize(900, 600));
  const QString svg = w.Folder.filePath(u"predictive.svg"_s);
  w.Dialogs.Paths.push_back(svg);
  view->findChild<QPushButton*>(u"cmdSaveUncertaintyChart"_s)->click();
  const QByteArray drawn = ReadAll(svg);
  QVERIFY(drawn.contains("<svg") && drawn.contains("Calibration target") && drawn.contains("Retail percentile"));

  // Export Samples: every generation's samples, with distance, weight and kept.
  const QString samplesCsv = w.Folder.filePath(u"posterior_samples.csv"_s);
  w.Dialogs.Paths.push_back(samplesCsv);
  view->findChild<QPushButton*>(u"cmdExportUncertaintySamples"_s)->click();
  const QByteArray samples = ReadAll(samplesCsv);
  QCOMPARE(samples, QByteArray::fromStdString(report::ReportCsv(report::UncertaintyReport(*shown))));
  QCOMPARE(samples, QByteArray::fromStdString(report::ReportCsv(report::UncertaintyReport(outcome))));
  QCOMPARE(samples.count("\r\n"), 1 + 2 * 10);
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowUncertaintyTest::refusedInputIsNamedAndNothingRuns_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("member");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("says");
  QTest::newRow("normal with sd 0") << static_cast<int>(Distribution::Normal) << u"sd"_s << u"0"_s << u"sd"_s;
  QTest::newRow("uniform low above high")
      << static_cast<int>(Distribution::Uniform) << u"low"_s << u"0.9"_s << u"low"_s;
  QTest::newRow("triangular mode beyond high")
      << static_cast<int>(Distribution::Triangular) << u"mode"_s << u"3"_s << u"mode"_s;
  QTest::newRow("mean not a number") << static_cast<int>(Distribution::Normal) << u"mean"_s << u"abc"_s
                                     << u"must be a number"_s;
}

// The input is named by its caption and control, with what is wrong; no job
// starts and nothing is on show.
void WindowUncertaintyTest::refusedInputIsNamedAndNothingRuns() {
  QFETCH(int, kind);
  QFETCH(QString, member);
  QFETCH(QString, text);
  QFETCH(QString, says);
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  QVERIFY(view->Inputs().Add(Uniform("txtGrowth", -0.5, 0.5)));
  QVERIFY(view->Inputs().SetKind("txtGrowth", static_cast<Distribution>(kind)));
  QVERIFY(view->Inputs().SetMember("txtGrowth", u"high"_s, u"0.5"_s));
  QVERIFY(view->Inputs().SetMember("txtGrowth", member, text));
  SetPlan(*view, 4, 1, u"1"_s);
  QSignalSpy done(view, &UncertaintyView::analysisFinished);
  const size_t asked = w.Dialogs.Messages.size();
  view->findChild<QPushButton*>(u"cmdRunUncertainty"_s)->click();
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString message = w.Dialogs.Messages.back().Text;
  QVERIFY2(message.contains(u"(txtGrowth)"_s) && message.contains(says), qPrintable(message));
  QVERIFY(!view->Job().Running());
  QCOMPARE(done.count(), 0);
  QVERIFY(!view->Outcome());
  QVERIFY(view->findChild<QPushButton*>(u"cmdRunUncertainty"_s)->isEnabled());
}

// With ABC every sample of every generation takes R seeds of its own, so a
// base seed must leave room for all of them: 2 generations x 4 samples x 2.
void WindowUncertaintyTest::abcBaseSeedLeavesRoomForEverySample() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  SetPlan(*view, 4, 2, u"4294967285"_s);
  view->findChild<QCheckBox*>(u"chkUncertaintyAbc"_s)->setChecked(true);
  view->findChild<QSpinBox*>(u"spnUncertaintyGenerations"_s)->setValue(1);
  const size_t asked = w.Dialogs.Messages.size();
  view->findChild<QPushButton*>(u"cmdRunUncertainty"_s)->click();
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString message = w.Dialogs.Messages.back().Text;
  QVERIFY2(message.contains(u"4294967280"_s), qPrintable(message));  // the largest base allowed
  QVERIFY(!view->Job().Running());
  QVERIFY(!view->Outcome());
}

// A growth factor of 1000 takes every retail value past the largest double:
// the analysis finishes and a message names the samples and seeds.
void WindowUncertaintyTest::resultsNotFiniteAreNamedAfterTheRun() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  UncertainInput growth;
  growth.Control = "txtGrowth";
  growth.Kind = Distribution::Fixed;
  growth.Value = 1000;
  view->Inputs().SetInputs({growth});
  SetPlan(*view, 2, 1, u"4"_s);
  const size_t asked = w.Dialogs.Messages.size();
  QVERIFY(RunAndWait(*view));
  QVERIFY(view->Outcome());
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  const QString message = w.Dialogs.Messages.back().Text;
  QVERIFY2(message.contains(u"not finite numbers"_s) && message.contains(u"sample 0, seed 4"_s) &&
               message.contains(u"sample 1, seed 4"_s),
           qPrintable(message));
  QCOMPARE(view->findChild<QLabel*>(u"lblUncertaintyStatus"_s)->text(),
           u"Analysis finished, but some results are not finite numbers."_s);
}

// Cancel part way leaves the analysis on show and the view ready: the next
// run finishes.
void WindowUncertaintyTest::cancelLeavesTheViewUsable() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  SetPlan(*view, 4, 1, u"5"_s);
  QVERIFY(RunAndWait(*view));
  QVERIFY(view->Outcome());
  const std::vector<std::vector<double>> points = view->Outcome()->Prior.Points;
  auto* table = view->findChild<QTableWidget*>(u"tblUncertaintyStatistics"_s);
  const std::optional<double> median = CellValue(*table, 0, 2);
  const QString facts = view->findChild<QLabel*>(u"lblUncertaintyFacts"_s)->text();

  // The job waits at its start until Cancel has been pressed.
  QSemaphore pressed;
  view->Job().SetBeforeWork([&pressed] { pressed.acquire(); });
  SetPlan(*view, 5, 1, u"900"_s);
  QSignalSpy done(view, &UncertaintyView::analysisFinished);
  auto* run = view->findChild<QPushButton*>(u"cmdRunUncertainty"_s);
  run->click();
  QVERIFY(view->Job().Running());
  QVERIFY(!run->isEnabled());
  auto* cancel = view->findChild<QPushButton*>(u"cmdCancelUncertainty"_s);
  QVERIFY(cancel && cancel->isEnabled());
  cancel->click();
  pressed.release();
  QVERIFY(done.count() > 0 || done.wait(kJobTimeoutMs));
  QVERIFY(view->Outcome()->Prior.Points == points);
  QCOMPARE(CellValue(*table, 0, 2), median);
  QCOMPARE(view->findChild<QLabel*>(u"lblUncertaintyFacts"_s)->text(), facts);
  QCOMPARE(view->findChild<QLabel*>(u"lblUncertaintyStatus"_s)->text(),
           u"Analysis cancelled; the results on show are as they were."_s);
  QVERIFY(run->isEnabled());
  QVERIFY(!cancel->isEnabled());

  view->Job().SetBeforeWork({});
  QVERIFY(RunAndWait(*view));
  QCOMPARE(view->Outcome()->Prior.Seeds, std::vector<uint32_t>{900});
  QCOMPARE(view->Outcome()->Prior.Points.size(), size_t{5});
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

// Save writes the table's inputs as the inputs file; Load in a fresh window
// gives the table the same inputs, every member bit for bit; a bad file is
// refused with its error and leaves the table as it was.
void WindowUncertaintyTest::savedInputsLoadBackIntoTheTable() {
  // As a file gives them: the normal and log-normal cut to their fields' allowed values.
  const analysis::UncertainInputsRead given = analysis::ParseUncertainInputs(
      R"({"inputs": [{"control": "txtCEAddMean", "distribution": "fixed", "value": -3.25},
                     {"control": "txtTCMean", "distribution": "normal", "mean": 0.1, "sd": 0.3},
                     {"control": "txtLotMassMeanLarge", "distribution": "lognormal", "meanlog": 8.5, "sdlog": 0.25},
                     {"control": "txtGrowth", "distribution": "pert", "low": -0.4, "mode": -0.1, "high": 0.7}]})",
      "inputs.json");
  QVERIFY2(given.Error.empty(), given.Error.c_str());
  QCOMPARE(given.Inputs.size(), size_t{4});
  QString saved;
  std::vector<UncertainInput> written;
  {
    WindowUnderTest w;
    UncertaintyView* view = OpenView(w);
    QVERIFY(view);
    view->Inputs().SetInputs(given.Inputs);
    QString problem;
    written = view->Inputs().Inputs(&problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(written == given.Inputs);
    saved = w.Folder.filePath(u"inputs.json"_s);
    w.Dialogs.Paths.push_back(saved);
    view->findChild<QPushButton*>(u"cmdSaveUncertainInputs"_s)->click();
    QCOMPARE(ReadAll(saved), QByteArray::fromStdString(analysis::UncertainInputsJson(written)));
    const QString copy = QDir::temp().filePath(u"torv_uncertainty_test_inputs.json"_s);
    QFile::remove(copy);
    QVERIFY(QFile::copy(saved, copy));
    saved = copy;
  }
  WindowUnderTest w;
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  QCOMPARE(view->Inputs().Rows(), 1);  // the added mean to begin with
  w.Dialogs.Paths.push_back(saved);
  view->findChild<QPushButton*>(u"cmdLoadUncertainInputs"_s)->click();
  QFile::remove(saved);
  QCOMPARE(view->Inputs().Rows(), 4);
  QString problem;
  QVERIFY(view->Inputs().Inputs(&problem) == written);
  QVERIFY(problem.isEmpty());

  const QString bad = w.Folder.filePath(u"bad.json"_s);
  QFile file(bad);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(R"({"inputs": [{"control": "txtGrowth", "distribution": "normal", "mean": 0, "sd": 0}]})");
  file.close();
  const size_t asked = w.Dialogs.Messages.size();
  w.Dialogs.Paths.push_back(bad);
  view->findChild<QPushButton*>(u"cmdLoadUncertainInputs"_s)->click();
  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  QVERIFY2(w.Dialogs.Messages.back().Text.contains(u"txtGrowth"_s), qPrintable(w.Dialogs.Messages.back().Text));
  QVERIFY(view->Inputs().Inputs(&problem) == written);
}

// The JSON names the scenario by its file once it has one,
// noting changes made since it was saved; before, by its run name.
void WindowUncertaintyTest::exportsNameTheScenarioFile() {
  WindowUnderTest w;
  SMALL_EXAMPLE(w);
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  SetPlan(*view, 2, 1, u"6"_s);
  int exports = 0;
  auto scenarioInJson = [&]() -> QString {
    if (!RunAndWait(*view)) return u"(the analysis did not finish)"_s;
    if (view->Outcome()->Scenario.empty()) return u"(no scenario in the outcome)"_s;
    const QString json = w.Folder.filePath(u"scenario%1.json"_s.arg(++exports));
    w.Dialogs.Paths.push_back(json);
    view->findChild<QPushButton*>(u"cmdExportUncertaintyJson"_s)->click();
    return QJsonDocument::fromJson(ReadAll(json)).object().value(u"scenario"_s).toString();
  };
  const QString runName = w.Find<QLineEdit>("txtRunName")->text().trimmed();
  QVERIFY(!runName.isEmpty());
  QCOMPARE(scenarioInJson(), runName);

  const QString file = w.Folder.filePath(u"saved scenario.dat"_s);
  w.Dialogs.Paths.push_back(file);
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(QFile::exists(file));
  QCOMPARE(scenarioInJson(), QDir::toNativeSeparators(file));

  w.Find<QLineEdit>("txtNLots")->setText(u"999"_s);
  const QString changed = QDir::toNativeSeparators(file) + u" (with changes not saved)"_s;
  QCOMPARE(scenarioInJson(), changed);
  QCOMPARE(Qs(view->Outcome()->Scenario), changed);
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowUncertaintyTest::fitsSmallScreens_data() {
  QTest::addColumn<QSize>("room");
  QTest::addColumn<int>("chartHeight");  // the least height of a chart
  // The room on a 1366x768 screen, and on 1600x1000 at 2x, less a desktop
  // panel, the title bar and the window's frame.
  QTest::newRow("1366x768") << QSize(1366, 768 - 40 - kFrameRoom) << 270;
  QTest::newRow("1600x1000 at 2x") << QSize(800, 500 - 20 - kFrameRoom) << 140;
}

// The view opens no larger than its screen, and however small the room its
// export buttons and Close stay in view while the inputs and settings
// scroll. The charts stay in view too, whole, at a height to read them by.
void WindowUncertaintyTest::fitsSmallScreens() {
  QFETCH(QSize, room);
  QFETCH(int, chartHeight);
  WindowUnderTest w;
  UncertaintyView* view = OpenView(w);
  QVERIFY(view);
  QVERIFY(view->size().width() <= RoomOnScreen(*view).width() && view->size().height() <= RoomOnScreen(*view).height());
  view->resize(room);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QVERIFY2(view->width() <= room.width() && view->height() <= room.height(),
           qPrintable(u"%1x%2"_s.arg(view->width()).arg(view->height())));
  auto* close = view->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
  for (QWidget* button : {static_cast<QWidget*>(close), view->findChild<QWidget*>(u"cmdExportUncertainty"_s),
                          view->findChild<QWidget*>(u"cmdExportUncertaintySamples"_s),
                          view->findChild<QWidget*>(u"cmdSaveUncertaintyChart"_s)}) {
    QVERIFY(button && button->isVisibleTo(view));
    for (QWidget* above = button->parentWidget(); above && above != view; above = above->parentWidget())
      QVERIFY2(!qobject_cast<QScrollArea*>(above), qPrintable(button->objectName()));
    const QRect place(button->mapTo(view, QPoint(0, 0)), button->size());
    QVERIFY2(view->rect().contains(place), qPrintable(button->objectName()));
  }
  auto* tabs = view->findChild<QTabWidget*>(u"tabUncertaintyResults"_s);
  for (const int tab : {1, 2}) {
    tabs->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    QWidget* chart = tab == 1 ? static_cast<QWidget*>(&view->Ecdf()) : &view->Tornado();
    QVERIFY(chart->isVisible());
    for (QWidget* above = chart->parentWidget(); above && above != view; above = above->parentWidget())
      QVERIFY2(!qobject_cast<QScrollArea*>(above), qPrintable(chart->objectName()));
    const QRect place(chart->mapTo(view, QPoint(0, 0)), chart->size());
    QVERIFY2(view->rect().contains(place) && chart->height() >= chartHeight,
             qPrintable(u"%1 at %2,%3 %4x%5"_s.arg(chart->objectName())
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())));
  }
  // The Run button is reached by scrolling.
  auto* run = view->findChild<QPushButton*>(u"cmdRunUncertainty"_s);
  auto* area = view->findChild<QScrollArea*>();
  QVERIFY(run && area);
  area->ensureWidgetVisible(run);
  const QRect shown(run->mapTo(area->viewport(), QPoint(0, 0)), run->size());
  QVERIFY(area->viewport()->rect().contains(shown));
}

}  // namespace torv::ui::testing

QTEST_MAIN(torv::ui::testing::WindowUncertaintyTest)
#include "window_uncertainty_test.moc"
