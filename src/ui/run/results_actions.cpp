/*
 * Saves a run's results as CSV and its chart as a picture, both from what the window holds at that
 * moment. RunRecorded supplies the facts that name the files and the caption, and it enables the
 * export, which needs them; the chart can be saved without. Grids, chart and label are looked up
 * in the window by object name when needed. Both commands end quietly if the user cancels, in a
 * message box on an error, and in a status line on success.
 */
#include "ui/run/results_actions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStatusBar>

#include "ui/run/chart_image.h"
#include "ui/run/graph_chart.h"
#include "ui/run/result_grid.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The grids in the order the pages show them, under the captions beside them.
constexpr struct {
  // Must equal the object name the ResultGrid was created with, or the grid is left out of the
  // export.
  const char* Grid;
  const char* Title;
} kExportedGrids[] = {{"flxCalibration", "Calibration Basics - Retail LM/g"},
                      {"flxOutputStats", "Output Stats"},
                      {"flxContingency", "Large Plant Results.  Simulataneous tests."},
                      {"flxContingencyLag", "Large Plant Results.  Lagged tests."}};

// Each run of other characters becomes one underscore, so "Base listeria (2)" gives
// "Base_listeria_2_". Only a blank name falls back to "torv".
QString FileStem(const QString& name) {
  QString stem = name.trimmed();
  stem.replace(QRegularExpression(u"[^A-Za-z0-9_.-]+"_s), u"_"_s);
  return stem.isEmpty() ? u"torv"_s : stem;
}

}  // namespace

ResultsActions::ResultsActions(QMainWindow& window, UserDialogs& dialogs, QAction& exportAction)
    : QObject(&window), window_(window), dialogs_(dialogs), export_(exportAction) {
  export_.setEnabled(false);
  connect(&export_, &QAction::triggered, this, &ResultsActions::ExportResults);
  // The chart must already be in the window at this point, or its save request is never connected.
  if (auto* chart = window.findChild<GraphChart*>(u"grfOutput"_s))
    connect(chart, &GraphChart::saveImageRequested, this, &ResultsActions::SaveChartImage);
}

void ResultsActions::RunRecorded(const RunFacts& facts) {
  facts_ = facts;
  export_.setEnabled(true);
}

// The callers take an empty result as a cancelled dialog.
QString ResultsActions::AskSavePath(const QString& title, const QString& filter, const QString& name,
                                    const QString& suffix) {
  const QString folder = folder_ ? folder_() : QString();
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  return WithSuffix(dialogs_.AskPath(&window_, {FileDialogKind::Save, title, filter, start, suffix}), suffix);
}

void ResultsActions::Report(const QString& error) {
  dialogs_.ShowMessage(&window_, {AppTitle(), error, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok});
}

void ResultsActions::ExportResults() {
  if (!facts_) return;
  const QString path = AskSavePath(u"Export Results"_s, u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"_s,
                                   FileStem(facts_->ScenarioName) + u"_results.csv"_s, u"csv"_s);
  if (path.isEmpty()) return;
  std::vector<TitledGrid> grids;
  // Texts() reads the cells as they stand, so values cut or pasted after the run are exported as
  // edited. A grid that is not found is skipped.
  for (const auto& exported : kExportedGrids)
    if (auto* grid = window_.findChild<ResultGrid*>(QLatin1String(exported.Grid)))
      grids.push_back({QString::fromUtf8(exported.Title), grid->Texts(), exported.Grid});
  const auto* logSSR = window_.findChild<QLabel*>(u"lblLogSSR"_s);
  const QString error = WriteTextFile(path, ResultsCsv(*facts_, logSSR ? logSSR->text() : QString(), grids));
  if (!error.isEmpty()) {
    Report(error);
    return;
  }
  window_.statusBar()->showMessage(u"Results exported to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void ResultsActions::SaveChartImage() {
  auto* chart = window_.findChild<GraphChart*>(u"grfOutput"_s);
  if (!chart) return;
  // Before a run the chart can still be saved, as "graph.png" with a caption that says so. After
  // one, "Base listeria" offers "Base_listeria_graph.png".
  const QString caption =
      facts_ ? ChartCaption(facts_->ScenarioName, u"seed %1"_s.arg(facts_->Seed), facts_->Draws) : u"No run yet"_s;
  const ChartSaveOutcome saved =
      AskAndSaveChart(dialogs_, &window_, *chart, folder_ ? folder_() : QString(),
                      facts_ ? FileStem(facts_->ScenarioName) + u"_graph.png"_s : u"graph.png"_s, caption);
  // The path is tested first: when it is empty the user cancelled and there is no outcome to
  // report.
  if (saved.Path.isEmpty()) return;
  if (!saved.Error.isEmpty()) {
    Report(saved.Error);
    return;
  }
  window_.statusBar()->showMessage(u"Graph saved to %1"_s.arg(QDir::toNativeSeparators(saved.Path)));
}

}  // namespace torv::ui
