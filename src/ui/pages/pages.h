#pragma once
// The eight pages of tabTORVMain, one panel each. A page only lays out its
// controls; the window does the work. The input fields are reached through
// the control catalogue by name (field_binding.h); the controls the window
// drives itself each page hands out typed.
#include <QWidget>

#include "engine/draw_scheme.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace torv::ui {

class ResultGrid;
class GraphChart;

class ProjectPage : public QWidget {  // "&Project", ela1ProjInfo
 public:
  explicit ProjectPage(QWidget* parent = nullptr);
  QPushButton* ExampleDataButton() const { return exampleData_; }  // cmdExampleData

 private:
  QPushButton* exampleData_;
};

class PlantDataPage : public QWidget {  // "P&lant Data", ela2PlantData
 public:
  explicit PlantDataPage(QWidget* parent = nullptr);
};

class ContaminationPage : public QWidget {  // "&Contamination Data", ela3ContaminationData
 public:
  explicit ContaminationPage(QWidget* parent = nullptr);
};

class PostProcessingPage : public QWidget {  // "P&ost-Processing Data", elaPostProcessTab
 public:
  explicit PostProcessingPage(QWidget* parent = nullptr);
};

class AdvancedPage : public QWidget {  // "&Advanced Data", ela4AdvancedData
 public:
  explicit AdvancedPage(QWidget* parent = nullptr);
};

class SimulationPage : public QWidget {  // "&Simulation", elaSimulation
 public:
  explicit SimulationPage(QWidget* parent = nullptr);
  QPushButton* RunButton() const { return run_; }                        // cmdRunModel
  QLineEdit* SeedBox() const { return seed_; }                           // edtSeed
  QComboBox* DrawsBox() const { return draws_; }                         // cboDraws
  DrawScheme Draws() const;                                              // as cboDraws shows it
  QLabel* LastSeed() const { return lastSeed_; }                         // lblLastSeed
  QLabel* LogSSR() const { return logSSR_; }                             // lblLogSSR
  ResultGrid* Calibration() const { return calibration_; }               // flxCalibration
  QRadioButton* CalibrateDeliMeats() const { return deliMeats_; }        // optCalibrateDeliMeats
  QRadioButton* CalibrateFrankfurters() const { return frankfurters_; }  // optCalibrateFrankfurters

 private:
  QPushButton* run_;
  QLineEdit* seed_ = nullptr;
  QComboBox* draws_ = nullptr;
  QLabel* lastSeed_ = nullptr;
  QLabel* logSSR_ = nullptr;
  ResultGrid* calibration_ = nullptr;
  QRadioButton* deliMeats_ = nullptr;
  QRadioButton* frankfurters_ = nullptr;
};

class GraphsPage : public QWidget {  // "&Graphs", ela5Graphs
 public:
  explicit GraphsPage(QWidget* parent = nullptr);
  GraphChart* Chart() const { return chart_; }              // grfOutput
  QRadioButton* RetailOption() const { return retail_; }    // optGraphLMRetail
  QRadioButton* SurfaceOption() const { return surface_; }  // optGraphLsppFCS

 private:
  GraphChart* chart_;
  QRadioButton* retail_;
  QRadioButton* surface_;
};

class OutputStatsPage : public QWidget {  // "&Output Stats", elaTab6
 public:
  explicit OutputStatsPage(QWidget* parent = nullptr);
  ResultGrid* OutputStats() const { return stats_; }        // flxOutputStats
  ResultGrid* Contingency() const { return contingency_; }  // flxContingency
  ResultGrid* ContingencyLag() const { return lagged_; }    // flxContingencyLag

 private:
  ResultGrid* stats_;
  ResultGrid* contingency_;
  ResultGrid* lagged_;
};

}  // namespace torv::ui
