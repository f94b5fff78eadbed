#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <vector>

#include "inputs/control_catalogue.h"
#include "results/grid_captions.h"
#include "ui/analysis/replications_page.h"
#include "ui/app_icon.h"
#include "ui/field_binding.h"
#include "ui/output_folder.h"
#include "ui/pages/field_hints.h"
#include "ui/pages/pages.h"
#include "ui/recent_files.h"
#include "ui/run/graph_chart.h"
#include "ui/run/result_grid.h"
#include "ui/run/results_actions.h"
#include "ui/run/run_progress_panel.h"
#include "ui/run/stale_results.h"
#include "ui/scenario_controller.h"
#include "ui/settings_file.h"
#include "ui/ui_text.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The window's font is "MS Sans Serif" where the system has it; elsewhere a
// narrow sans serif of about its width, so the captions fit as laid out. It
// is 12 pixels high, the size the pages are laid out for, or the desktop's
// own size where that is larger (a user who asked for larger text).
QFont WindowFont() {
  QFont font;
  for (const QString& family : {u"MS Sans Serif"_s, u"DejaVu Sans Condensed"_s, u"Liberation Sans Narrow"_s}) {
    if (QFontDatabase::hasFamily(family)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPixelSize(std::max(12, QFontInfo(QApplication::font()).pixelSize()));
  return font;
}

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, WindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      programFolder_(options.ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.ProgramFolder),
      settings_([this, &options] {
        OpenedSettings opened = OpenSettings(options.SettingsFile);
        settingsNote_ = opened.Note;
        return std::move(opened.Settings);
      }()),
      runs_(new RunController(options.Seed, std::move(options.BeforeRun), this)) {
  setObjectName(u"frmMain"_s);
  setWindowTitle(AppTitle());
  setFont(WindowFont());
  BuildPages();
  BuildMenus();
  BuildProgressPanel();
  ConnectControls();
  statusBar()->setObjectName(u"staStatus"_s);
  if (!settingsNote_.isEmpty()) statusBar()->showMessage(settingsNote_);
  setWindowIcon(AppIcon());
  ShowFieldHints(*tab_);
  FormLoad();
  scenario_ = new ScenarioController(
      *this, *tab_, dialogs_, programFolder_, [this](CalibrationProduct product) { SelectCalibrationOption(product); },
      [this](const std::string& control) { FocusField(control); }, this);
  stale_ = new StaleResultsMarker(scenario_->Watch(), *tab_, this);
  // The lot file and exports go to the scenario's folder until the user
  // chooses one; the label follows the scenario as the title does.
  outputFolder_ = new OutputFolder(
      *tab_, dialogs_, *settings_, [this] { return CurrentScenarioPath(); }, options.DocumentsFolder, this);
  connect(this, &QWidget::windowTitleChanged, outputFolder_, &OutputFolder::ScenarioChanged);
  results_->SetFolder([this] { return outputFolder_->Folder(); });
  recent_ = new RecentFiles(
      *recentMenu_, *settings_, dialogs_, *this, [this](const QString& path) { OpenFile(path); }, this);
  connect(scenario_, &ScenarioController::fileUsed, recent_, &RecentFiles::Add);
  // The ninth page, after the results of the single run: it reads the fields
  // as they stand and writes fitted values into them as typing would; the
  // Uncertainty view reads them alike.
  const AnalysisContext analyses{dialogs_,
                                 [this] { return CurrentFields(); },
                                 [this](const Fields& fields) { WriteFields(*tab_, fields); },
                                 scenario_->Watch(),
                                 [this] { return outputFolder_->Folder(); },
                                 [this] { return scenario_->Modified(); },
                                 [this] { return CurrentScenarioPath(); }};
  ReplicationsPage* replications = AddReplicationsPage(*tab_, analyses);
  AddAnalysisMenu(*menuBar(), *replications);
  AddUncertaintyItem(analyses);
  // The pages are laid out for a client area of 760 by 500; the remembered
  // size and place win over it.
  new WindowGeometry(*this, *settings_,
                     QSize(760, 500 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height()));
}

MainWindow::~MainWindow() = default;

// ---- Building the window --------------------------------------------------

void MainWindow::BuildPages() {
  tab_ = new QTabWidget;
  tab_->setObjectName(u"tabTORVMain"_s);
  tab_->setUsesScrollButtons(false);
  // The eight captions fit the window's width in a slightly smaller size.
  QFont tabFont = font();
  tabFont.setPixelSize(font().pixelSize() - 1);
  tab_->tabBar()->setFont(tabFont);
  project_ = new ProjectPage;
  simulation_ = new SimulationPage;
  auto* graphs = new GraphsPage;
  auto* outputStats = new OutputStatsPage;
  tab_->addTab(project_, u"&Project"_s);
  tab_->addTab(new PlantDataPage, u"P&lant Data"_s);
  tab_->addTab(new ContaminationPage, u"&Contamination Data"_s);
  tab_->addTab(new PostProcessingPage, u"P&ost-Processing Data"_s);
  tab_->addTab(new AdvancedPage, u"&Advanced Data"_s);
  tab_->addTab(simulation_, u"&Simulation"_s);
  tab_->addTab(graphs, u"&Graphs"_s);
  tab_->addTab(outputStats, u"&Output Stats"_s);
  setCentralWidget(tab_);

  flxCalibration_ = simulation_->Calibration();
  flxOutputStats_ = outputStats->OutputStats();
  flxContingency_ = outputStats->Contingency();
  flxContingencyLag_ = outputStats->ContingencyLag();
  lblLogSSR_ = simulation_->LogSSR();
  grfOutput_ = graphs->Chart();
  optGraphLMRetail_ = graphs->RetailOption();
  optGraphLsppFCS_ = graphs->SurfaceOption();
  optCalibrateDeliMeats_ = simulation_->CalibrateDeliMeats();
  optCalibrateFrankfurters_ = simulation_->CalibrateFrankfurters();
}

void MainWindow::BuildProgressPanel() {
  progress_ = new RunProgressPanel(this);
  connect(progress_, &RunProgressPanel::cancelRequested, this, [this] { runs_->Cancel(); });
}

void MainWindow::ConnectControls() {
  connect(simulation_->RunButton(), &QPushButton::clicked, this, &MainWindow::cmdRunModel_Click);
  connect(project_->ExampleDataButton(), &QPushButton::clicked, this, &MainWindow::cmdExampleData_Click);
  connect(optCalibrateDeliMeats_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) CalibrationOptionClicked(CalibrationProduct::DeliMeats);
  });
  connect(optCalibrateFrankfurters_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) CalibrationOptionClicked(CalibrationProduct::Frankfurters);
  });
  for (QRadioButton* option : {optGraphLMRetail_, optGraphLsppFCS_})
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      if (on) DrawGraph();
    });
  // Ctrl+X, Ctrl+C and Ctrl+V reach the Edit menu's commands also where a
  // text box or grid would otherwise take the keys for itself.
  for (QWidget* control : tab_->findChildren<QLineEdit*>()) control->installEventFilter(this);
  for (QWidget* control : tab_->findChildren<QPlainTextEdit*>()) control->installEventFilter(this);
  for (QWidget* control : tab_->findChildren<ResultGrid*>()) control->installEventFilter(this);
}

// ---- Start-up ---------------------------------------------------------------

void MainWindow::FormLoad() {
  connect(runs_, &RunController::progress, this, &MainWindow::ShowRunProgress);
  connect(runs_, &RunController::lotFileDone, this, [this] { dialogs_.Beep(); });
  connect(runs_, &RunController::finished, this, &MainWindow::RunFinished);
  tab_->setCurrentIndex(0);
  LayOutGrids();
  SelectCalibrationOption(CalibrationProduct::DeliMeats);
}

// ---- Fields -----------------------------------------------------------------

Fields MainWindow::CurrentFields() const { return ReadFields(*tab_); }

// ---- Run Model --------------------------------------------------------------

void MainWindow::cmdRunModel_Click() {
  if (running_) return;
  const std::optional<std::optional<uint32_t>> seed = SeedAsked();
  if (!seed) {
    Q_EMIT runFinished();
    return;
  }
  PullGridTexts();
  runFields_ = CurrentFields();
  // The lot file may not replace the scenario file the fields came from.
  const LotFilePlacement placement{std::filesystem::path(QFile::encodeName(outputFolder_->Folder()).toStdString()),
                                   std::nullopt,
                                   std::filesystem::path(QFile::encodeName(CurrentScenarioPath()).toStdString())};
  running_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetTakingInput(false);
  ShowRunProgress(Qs(stage::kPreparing), 0.0);
  runs_->Start(RunRequest{
      runFields_, grids_, placement, *seed, {CurrentScenarioPath(), scenario_->Modified()}, simulation_->Draws()});
}

// The seed box: empty takes the window's next seed, a whole number is the
// seed. None when its text is neither, which is said.
std::optional<std::optional<uint32_t>> MainWindow::SeedAsked() {
  QLineEdit* box = simulation_->SeedBox();
  const QString text = box ? box->text().trimmed() : QString();
  const SeedChoice seed = ReadSeed(text);
  if (seed.Valid) return seed.Seed;
  Message(
      u"The model cannot be run:\n\n\"Seed:\" on the Simulation page: must be empty (a new seed for each run) "
      "or a whole number from 0 to 4294967295; it is \""_s +
          text.left(40) + u"\"."_s,
      MessageButtons::Ok, MessageIcon::Exclamation, MessageAnswer::Ok);
  tab_->setCurrentWidget(simulation_);
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
  return std::nullopt;
}

void MainWindow::RunFinished(RunEnd end) {
  running_ = false;
  progress_->Finish();
  SetTakingInput(true);
  QApplication::restoreOverrideCursor();
  if (end == RunEnd::Cancelled) {
    statusBar()->showMessage(u"Run cancelled; the results on show are those of the previous run."_s);
  } else if (end == RunEnd::Refused) {
    const std::vector<Problem>& problems = runs_->LastReport().Problems;
    if (!problems.empty()) {
      Message(u"The model cannot be run:\n\n"_s + Qs(ShownProblemsText(problems)), MessageButtons::Ok,
              MessageIcon::Exclamation, MessageAnswer::Ok);
      FocusField(problems.front().Control);
    }
  } else {
    const ShownRun& run = *runs_->Shown();
    grids_ = run.Grids;
    stale_->RunSucceeded(runFields_);
    RecordRun();
    ShowCalibrationGrid();
    // The retail graph, as selecting its option draws it.
    SetOptionSelected(*optGraphLMRetail_, true);
    ShowCurve(run.RetailCurve, GraphChoice::LMRetail);
    flxOutputStats_->ShowTexts(grids_.flxOutputStats);
    flxContingency_->ShowTexts(grids_.flxContingency);
    flxContingencyLag_->ShowTexts(grids_.flxContingencyLag);
    flxCalibration_->SetRunTexts(run.Grids.flxCalibration);
    flxOutputStats_->SetRunTexts(run.Grids.flxOutputStats);
    flxContingency_->SetRunTexts(run.Grids.flxContingency);
    flxContingencyLag_->SetRunTexts(run.Grids.flxContingencyLag);
    if (const std::string warnings = run.Report.Warnings(); !warnings.empty())
      Message(Qs(warnings), MessageButtons::Ok, MessageIcon::Exclamation, MessageAnswer::Ok);
  }
  Q_EMIT runFinished();
}

// The page that holds the field comes to the front and the field takes the
// focus, its text selected for typing over.
void MainWindow::FocusField(const std::string& control) {
  const ControlSpec* spec = FindControl(control);
  auto* widget = spec ? tab_->findChild<QWidget*>(Qs(control)) : nullptr;
  if (!widget) return;
  tab_->setCurrentIndex(static_cast<int>(spec->Page));
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* box = qobject_cast<QLineEdit*>(widget)) box->selectAll();
}

void MainWindow::RecordRun() {
  const ShownRun& run = *runs_->Shown();
  RunFacts facts;
  facts.ScenarioName = Qs(run.Inputs.TextOf("txtRunName"));
  facts.ScenarioFile = run.Source.ScenarioFile;
  facts.Unsaved = run.Source.Unsaved;
  facts.Inputs = run.Inputs;
  facts.AsRun = run.Grids;
  facts.Finished = QDateTime::currentDateTime();
  facts.Seconds = run.Seconds;
  facts.Lots = run.Lots;
  facts.Seed = run.Seed;
  facts.Draws = run.Draws;
  facts.RunNumber = run.RunNumber;
  if (run.Report.LotFile) facts.LotFile = QFile::decodeName(run.Report.LotFile->string().c_str());
  results_->RunRecorded(facts);
  simulation_->LastSeed()->setText(LastSeedText(run.Seed, run.Draws));
  simulation_->LastSeed()->setToolTip(ReplayHint(run.Seed, run.Draws));
  statusBar()->showMessage(RunStatus(facts, !run.Report.LotFileError.empty()));
}

void MainWindow::ShowRunProgress(const QString& stage, double fraction) {
  if (!running_) return;
  const int seconds = static_cast<int>(runs_->ElapsedSeconds());
  progress_->ShowProgress(
      u"%1\n%2:%3 elapsed"_s.arg(stage).arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')), fraction,
      tab_->geometry());
}

void MainWindow::SetTakingInput(bool taking) {
  tab_->setEnabled(taking);
  menuBar()->setEnabled(taking);
}

bool MainWindow::RunInProgress() const { return running_; }

MessageAnswer MainWindow::Message(const QString& text, MessageButtons buttons, MessageIcon icon,
                                  MessageAnswer defaultAnswer) {
  return dialogs_.ShowMessage(this, MessageRequest{AppTitle(), text, buttons, icon, defaultAnswer});
}

QString MainWindow::CurrentScenarioPath() const { return scenario_->CurrentPath(); }

// ---- Closing and resizing -----------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  // A run cannot be stopped part way; the window closes once it is over.
  // Unsaved changes are offered for saving first; Cancel keeps the window.
  if (running_ || !scenario_->MayDiscardChanges()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (progress_ && progress_->isVisible()) progress_->Recentre(tab_->geometry());
}

}  // namespace torv::ui
