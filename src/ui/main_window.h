#pragma once
// frmMain, the program's one window: eight tabbed pages of inputs, results
// and the chart, and the menu bar. The runs belong to a RunController, the
// scenario file to a ScenarioController; the window lays out and connects.
#include <QMainWindow>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "inputs/fields.h"
#include "results/calibration.h"
#include "results/graph_curve.h"
#include "results/result_grids.h"
#include "run/run_model.h"
#include "ui/run/run_controller.h"
#include "ui/user_dialogs.h"

class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QRadioButton;
class QSettings;
class QTabWidget;

namespace torv::ui {

class GraphChart;
class ResultGrid;
class ScenarioController;
class OutputFolder;
class ProjectPage;
class SimulationPage;
class RecentFiles;
class ResultsActions;
class RunProgressPanel;
class StaleResultsMarker;
class UncertaintyView;
struct AnalysisContext;

struct WindowOptions {
  // Seeds the random source with a fixed value (tests, screenshots); the
  // program seeds it from the clock.
  std::optional<uint32_t> Seed;
  // The folder of the example scenario; empty means the folder that holds
  // the executable.
  QString ProgramFolder;
  // Called on the worker thread as each run begins; tests hold a run there.
  std::function<void()> BeforeRun;
  // The settings file (output folder, window geometry, recent files); empty
  // means the user's own settings.
  QString SettingsFile;
  // Where an untitled scenario's lot file and exports go until the user
  // chooses a folder; empty means the user's documents folder.
  QString DocumentsFolder;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(UserDialogs& dialogs, WindowOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Event handlers of the window's buttons and menu items.
  void cmdRunModel_Click();
  void cmdExampleData_Click();
  void mnuNew_Click();
  void mnuOpen_Click();
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void mnuPrint_Click();
  void mnuExit_Click();
  void mnuCut_Click();
  void mnuCopy_Click();
  void mnuPaste_Click();
  void mnuOverview_Click();
  void mnuHelpContents_Click();
  void mnuAbout_Click();

  // Opens a scenario file named outside the File menu (Recent Files, the
  // command line), after the unsaved-changes question.
  void OpenFile(const QString& path);

  // Shows pages 0, 1, 2, 3, 4 and 6 in turn and prints an image of the whole
  // window for each, then shows the page that was on show before.
  void PrintPages(QPrinter& printer);

  bool RunInProgress() const;
  const RunController& Runs() const { return *runs_; }
  QString CurrentScenarioPath() const;
  QString ProgramFolder() const { return programFolder_; }

 Q_SIGNALS:
  // A run is over and every display shows its results (or its refusal was
  // shown). Tests wait on this.
  void runFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPages();
  void BuildMenus();
  // "Uncertainty..." in the Analysis menu, after Sensitivity: opens the view.
  void AddUncertaintyItem(const AnalysisContext& context);
  void BuildProgressPanel();
  void ConnectControls();
  void FormLoad();
  void LayOutGrids();

  Fields CurrentFields() const;
  void PullGridTexts();
  void ShowGrids();
  void ShowCalibrationGrid();
  void SelectCalibrationOption(CalibrationProduct product);
  void CalibrationOptionClicked(CalibrationProduct product);
  void DrawGraph();
  void ShowCurve(const std::optional<CurvePoints>& curve, GraphChoice choice);

  void RunFinished(RunEnd end);
  std::optional<std::optional<uint32_t>> SeedAsked();
  void RecordRun();
  void ShowRunProgress(const QString& stage, double fraction);
  void FocusField(const std::string& control);
  void SetTakingInput(bool taking);
  MessageAnswer Message(const QString& text, MessageButtons buttons, MessageIcon icon, MessageAnswer defaultAnswer);

  UserDialogs& dialogs_;
  QString programFolder_;
  QString settingsNote_;  // why the settings file was not read; empty when it was
  std::unique_ptr<QSettings> settings_;

  ResultGrids grids_;  // the engine's copy of the grids' texts
  RunController* runs_ = nullptr;
  Fields runFields_;  // what the run under way read
  bool running_ = false;

  QTabWidget* tab_ = nullptr;
  ProjectPage* project_ = nullptr;
  SimulationPage* simulation_ = nullptr;
  ResultGrid* flxCalibration_ = nullptr;
  ResultGrid* flxOutputStats_ = nullptr;
  ResultGrid* flxContingency_ = nullptr;
  ResultGrid* flxContingencyLag_ = nullptr;
  QLabel* lblLogSSR_ = nullptr;
  GraphChart* grfOutput_ = nullptr;
  QRadioButton* optGraphLMRetail_ = nullptr;
  QRadioButton* optGraphLsppFCS_ = nullptr;
  QRadioButton* optCalibrateDeliMeats_ = nullptr;
  QRadioButton* optCalibrateFrankfurters_ = nullptr;
  RunProgressPanel* progress_ = nullptr;
  RunWorker* worker_ = nullptr;
  ScenarioController* scenario_ = nullptr;
  StaleResultsMarker* stale_ = nullptr;
  ResultsActions* results_ = nullptr;
  OutputFolder* outputFolder_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  RecentFiles* recent_ = nullptr;
  UncertaintyView* uncertainty_ = nullptr;
};

}  // namespace torv::ui
