#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinter>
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
#include "ui/app_icon.h"
#include "ui/edit_commands.h"
#include "ui/pages/field_binding.h"
#include "ui/pages/field_hints.h"
#include "ui/run/graph_chart.h"
#include "ui/help_dialogs.h"
#include "ui/output_folder.h"
#include "ui/pages/pages.h"
#include "ui/recent_files.h"
#include "ui/analysis/replications_page.h"
#include "ui/run/result_grid.h"
#include "ui/run/results_actions.h"
#include "ui/run/run_progress_panel.h"
#include "ui/scenario_controller.h"
#include "ui/settings_file.h"
#include "ui/run/stale_results.h"
#include "ui/ui_text.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

const QString kOverview =
    u"This model performs a risk assessment for Listeria monocytogenes based on food contact surface testing at the RTE processing line."_s;

// The pages that Print shows and prints, numbered from 0: every input page
// and the graph; not the simulation page nor the output tables.
constexpr int kPrintedPages[] = {0, 1, 2, 3, 4, 6};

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

// The desktop's keys for a command, or `usual` where it has none (Windows
// has no keys for Save As or Quit).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& usual = {}) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty() && !usual.isEmpty()) keys.append(usual);
  return keys;
}

bool IsEditShortcut(const QKeyEvent& key) {
  return key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste);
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
  outputFolder_ = new OutputFolder(*tab_, dialogs_, *settings_, programFolder_, this);
  results_->SetFolder(outputFolder_->Folder());
  connect(outputFolder_, &OutputFolder::folderChanged, results_, &ResultsActions::SetFolder);
  recent_ = new RecentFiles(
      *recentMenu_, *settings_, dialogs_, *this, [this](const QString& path) { OpenFile(path); }, this);
  connect(scenario_, &ScenarioController::fileUsed, recent_, &RecentFiles::Add);
  // The ninth page, after the results of the single run: it reads the fields
  // as they stand and writes fitted values into them as typing would.
  ReplicationsPage* replications = AddReplicationsPage(
      *tab_, AnalysisContext{dialogs_, [this] { return CurrentFields(); },
                             [this](const Fields& fields) { WriteFields(*tab_, fields); }, scenario_->Watch(),
                             [this] {
                               const QString scenario = CurrentScenarioPath();
                               return scenario.isEmpty() ? outputFolder_->Folder() : QFileInfo(scenario).absolutePath();
                             },
                             [this] { return scenario_->Modified(); }});
  AddAnalysisMenu(*menuBar(), *replications);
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

void MainWindow::BuildMenus() {
  auto menu = [this](const char* name, const QString& caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
  };
  auto item = [this](QMenu* m, const char* name, const QString& caption, void (MainWindow::*handler)(),
                     bool enabled = true, const QKeySequence& shortcut = {}) {
    QAction* action = m->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  QMenu* file = menu("mnuFile", u"&File"_s);
  item(file, "mnuNew", u"&New"_s, &MainWindow::mnuNew_Click)->setShortcuts(QKeySequence::New);
  item(file, "mnuOpen", u"&Open"_s, &MainWindow::mnuOpen_Click)->setShortcuts(QKeySequence::Open);
  recentMenu_ = file->addMenu(u"Recent &Files"_s);
  recentMenu_->setObjectName(u"mnuRecentFiles"_s);
  item(file, "mnuSave", u"&Save"_s, &MainWindow::mnuSave_Click)->setShortcuts(QKeySequence::Save);
  item(file, "mnuSaveAs", u"Save &As"_s, &MainWindow::mnuSaveAs_Click)
      ->setShortcuts(StandardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
  results_ = new ResultsActions(*this, dialogs_, *item(file, "mnuExportResults", u"&Export Results\u2026"_s, nullptr));
  item(file, "mnuPrint", u"&Print"_s, &MainWindow::mnuPrint_Click, false);
  item(file, "mnuExit", u"E&xit"_s, &MainWindow::mnuExit_Click)
      ->setShortcuts(StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
  QMenu* edit = menu("mnuEdit", u"&Edit"_s);
  item(edit, "mnuCut", u"Cu&t"_s, &MainWindow::mnuCut_Click, true, QKeySequence(Qt::CTRL | Qt::Key_X));
  item(edit, "mnuCopy", u"&Copy"_s, &MainWindow::mnuCopy_Click, true, QKeySequence(Qt::CTRL | Qt::Key_C));
  item(edit, "mnuPaste", u"&Paste"_s, &MainWindow::mnuPaste_Click, true, QKeySequence(Qt::CTRL | Qt::Key_V));
  QMenu* help = menu("mnuHelp", u"&Help"_s);
  item(help, "mnuOverview", u"&Overview"_s, &MainWindow::mnuOverview_Click);
  item(help, "mnuHelpContents", u"&Contents"_s, &MainWindow::mnuHelpContents_Click)
      ->setShortcuts(QKeySequence::HelpContents);
  item(help, "mnuAbout", u"&About"_s, &MainWindow::mnuAbout_Click);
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

void MainWindow::LayOutGrids() {
  WriteGridCaptions(grids_);
  const struct {
    ResultGrid* Grid;
    const GridShape& Shape;
    const TextGrid& Captions;
  } layouts[] = {{flxCalibration_, kCalibrationShape, grids_.flxCalibration},
                 {flxOutputStats_, kOutputStatsShape, grids_.flxOutputStats},
                 {flxContingency_, kContingencyShape, grids_.flxContingency},
                 {flxContingencyLag_, kContingencyShape, grids_.flxContingencyLag}};
  for (const auto& layout : layouts) {
    layout.Grid->Reset();
    for (int c = 0; c < layout.Shape.Cols; ++c) layout.Grid->SetColWidthTwips(c, layout.Shape.WidthsTwips[c]);
    layout.Grid->ShowTexts(layout.Captions);
    layout.Grid->WidenForTexts();
  }
}

// ---- Fields and displays ----------------------------------------------------

Fields MainWindow::CurrentFields() const { return ReadFields(*tab_); }

// The grids on screen are the master copy of their texts (the log SSR reads
// the targets shown, whatever was pasted there), so the engine's copy is
// refreshed from them before it is used.
void MainWindow::PullGridTexts() {
  grids_.flxCalibration = flxCalibration_->Texts();
  grids_.flxOutputStats = flxOutputStats_->Texts();
  grids_.flxContingency = flxContingency_->Texts();
  grids_.flxContingencyLag = flxContingencyLag_->Texts();
}

void MainWindow::ShowCalibrationGrid() {
  flxCalibration_->ShowTexts(grids_.flxCalibration);
  lblLogSSR_->setText(Qs(grids_.lblLogSSR));
}

void MainWindow::ShowGrids() {
  ShowCalibrationGrid();
  flxOutputStats_->ShowTexts(grids_.flxOutputStats);
  flxContingency_->ShowTexts(grids_.flxContingency);
  flxContingencyLag_->ShowTexts(grids_.flxContingencyLag);
}

void MainWindow::SelectCalibrationOption(CalibrationProduct product) {
  QRadioButton* option =
      product == CalibrationProduct::Frankfurters ? optCalibrateFrankfurters_ : optCalibrateDeliMeats_;
  SetOptionSelected(*option, true);
  CalibrationOptionClicked(product);
}

void MainWindow::CalibrationOptionClicked(CalibrationProduct product) {
  PullGridTexts();
  SelectCalibrationProduct(grids_, product);
  ShowCalibrationGrid();
  // The targets on the retail curve follow the product.
  if (runs_->Shown() && optGraphLMRetail_->isChecked()) DrawGraph();
}

void MainWindow::DrawGraph() {
  GraphChoice choice = GraphChoice::None;
  if (optGraphLMRetail_->isChecked()) choice = GraphChoice::LMRetail;
  else if (optGraphLsppFCS_->isChecked()) choice = GraphChoice::LsppFCS;
  // Before the first run the chart says how to get a curve.
  const std::optional<ShownRun>& shown = runs_->Shown();
  if (!shown) {
    grfOutput_->ShowPlaceholder();
    return;
  }
  ShowCurve(shown->Curve(choice), choice);
}

// The retail curve carries the calibration targets as the grid shows them.
void MainWindow::ShowCurve(const std::optional<CurvePoints>& curve, GraphChoice choice) {
  if (!curve) return;
  std::vector<ChartMark> targets;
  if (choice == GraphChoice::LMRetail) targets = CalibrationTargetMarks(flxCalibration_->Texts());
  grfOutput_->ShowCurve(*curve, targets);
}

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

// ---- Scenario commands ------------------------------------------------------

MessageAnswer MainWindow::Message(const QString& text, MessageButtons buttons, MessageIcon icon,
                                  MessageAnswer defaultAnswer) {
  return dialogs_.ShowMessage(this, MessageRequest{AppTitle(), text, buttons, icon, defaultAnswer});
}

void MainWindow::cmdExampleData_Click() {
  if (!running_) scenario_->ExampleData();
}

void MainWindow::mnuNew_Click() {
  if (!running_) scenario_->NewScenario();
}

void MainWindow::mnuOpen_Click() {
  if (!running_) scenario_->Open();
}

void MainWindow::mnuSave_Click() {
  if (!running_) scenario_->Save();
}

void MainWindow::mnuSaveAs_Click() {
  if (!running_) scenario_->SaveAs();
}

QString MainWindow::CurrentScenarioPath() const { return scenario_->CurrentPath(); }

// ---- Print, Exit, Edit, Help ------------------------------------------------

void MainWindow::mnuPrint_Click() {
  if (running_) return;
  QPrinter printer(QPrinter::HighResolution);
  if (dialogs_.AskPrinter(this, printer)) PrintPages(printer);
}

void MainWindow::PrintPages(QPrinter& printer) {
  const int remembered = tab_->currentIndex();
  QPainter painter(&printer);
  bool first = true;
  for (int page : kPrintedPages) {
    tab_->setCurrentIndex(page);
    const QPixmap image = grab();
    if (!first) printer.newPage();
    first = false;
    const QRect area = painter.viewport();
    const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.setViewport(area.x(), area.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    painter.setViewport(area);
    painter.setWindow(area);
  }
  painter.end();
  tab_->setCurrentIndex(remembered);
}

void MainWindow::mnuExit_Click() { close(); }

void MainWindow::mnuCut_Click() {
  if (!running_) CutCommand(focusWidget());
}

void MainWindow::mnuCopy_Click() {
  if (!running_) CopyCommand(focusWidget());
}

void MainWindow::mnuPaste_Click() {
  if (!running_) PasteCommand(focusWidget());
}

void MainWindow::mnuOverview_Click() { Message(kOverview, MessageButtons::Ok, MessageIcon::None, MessageAnswer::Ok); }

void MainWindow::mnuHelpContents_Click() { ShowHelpContents(*this); }

void MainWindow::mnuAbout_Click() {
  dialogs_.ShowMessage(
      this, MessageRequest{u"About Torv"_s, AboutText(), MessageButtons::Ok, MessageIcon::None, MessageAnswer::Ok});
}

void MainWindow::OpenFile(const QString& path) {
  if (!running_) scenario_->OpenFile(path);
}

// ---- Events -------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Left unaccepted, the override lets the menu's shortcut act.
  if (event->type() == QEvent::ShortcutOverride && IsEditShortcut(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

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
