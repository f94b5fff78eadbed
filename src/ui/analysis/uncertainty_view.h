#pragma once
// Uncertainty: the chosen inputs drawn from their distributions (a Latin
// hypercube of samples), each sample run R times on the seeds every sample
// shares (with ABC, on seeds of its own). Over the samples: each statistic's
// median and 2.5, 25, 75 and 97.5% points, the retail concentration's
// cumulative distribution as an envelope, and each input's rank correlation
// with a chosen output as a tornado. With "Posterior from the targets (ABC)"
// the samples are weighed against the calibration targets over generations,
// and the view also shows the inputs' posterior and the retail percentiles'
// posterior predictive beside the targets.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "analysis/uncertainty.h"
#include "report/uncertainty_report.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/uncertain_inputs_table.h"
#include "ui/analysis/uncertainty_charts.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace torv::ui {

class UncertaintyView : public QDialog {
  Q_OBJECT

 public:
  explicit UncertaintyView(AnalysisContext context, QWidget* parent = nullptr);

  void RunAnalysis();
  void LoadInputs();
  void SaveInputs();
  void ExportTable();
  void ExportSamples();
  void ExportJson();
  void ExportPdf();
  void SaveChartImage();

  AnalysisJob& Job() { return *job_; }
  UncertainInputsTable& Inputs() { return *inputs_; }
  EcdfEnvelopeChart& Ecdf() { return *ecdf_; }
  RankTornadoChart& Tornado() { return *tornado_; }
  PosteriorHistogramChart& Histogram() { return *histogram_; }
  PosteriorScatterChart& Scatter() { return *scatter_; }
  PredictiveChart& Predictive() { return *predictiveChart_; }
  // Chooses the tornado's output by its statistic name; false when there is none such.
  bool SelectTornadoOutput(const QString& name);
  // The analysis on show, if any.
  const report::UncertaintyOutcome* Outcome() const { return shown_ ? &shown_->Outcome : nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 Q_SIGNALS:
  // The analysis ended (or was refused or cancelled) and the view shows what it left.
  void analysisFinished();

 private:
  struct Study {
    report::UncertaintyOutcome Outcome;
    // The calibration targets of rows 1..8 of the retail percentiles.
    std::vector<std::optional<double>> Targets;
    QString Scenario;
    std::vector<std::string> Warnings;  // "sample 3, seed 17: ..." for results that are not finite
  };

  // The plan the boxes give (with ABC, its base seed leaves room for every
  // generation's seeds), or none after saying why.
  std::optional<analysis::UncertaintyPlan> Plan(const std::optional<analysis::AbcPlan>& abc);
  QString Show(Study&& done);
  void ShowStatistics();
  void ShowTornado();
  void ShowPosterior();
  void ShowHistogram();
  void ShowScatter();
  void ShowPredictive();
  void SetBusy(bool busy);
  void PlaceSplit();
  QString Caption() const;
  QString ScenarioName() const;

  AnalysisContext context_;
  UncertainInputsTable* inputs_;
  QPushButton* load_;
  QPushButton* save_;
  QSpinBox* samples_;
  QSpinBox* replications_;
  QLineEdit* seed_;
  QComboBox* draws_;
  QCheckBox* abc_;
  QSpinBox* generations_;
  QDoubleSpinBox* keep_;
  QPushButton* run_;
  QLabel* facts_;
  QTabWidget* tabs_;
  QTableWidget* statistics_;
  EcdfEnvelopeChart* ecdf_;
  QComboBox* tornadoOutput_;
  RankTornadoChart* tornado_;
  QWidget* posteriorPage_;
  QTableWidget* posterior_;
  QComboBox* histogramInput_;
  PosteriorHistogramChart* histogram_;
  QComboBox* scatterX_;
  QComboBox* scatterY_;
  PosteriorScatterChart* scatter_;
  QWidget* posteriorCharts_;
  QWidget* predictivePage_;
  QTableWidget* predictive_;
  PredictiveChart* predictiveChart_;
  QPushButton* exportTable_;
  QPushButton* exportSamples_;
  QPushButton* exportJson_;
  QPushButton* exportPdf_;
  QPushButton* saveChart_;
  QLabel* status_;
  QBoxLayout* setupLine_ = nullptr;
  QScrollArea* setupArea_ = nullptr;
  QSplitter* split_ = nullptr;
  bool splitMoved_ = false;  // the user moved the handle
  AnalysisJob* job_;
  std::optional<Study> shown_;
  QString inputsFile_;                                // the inputs file last loaded or saved; empty for none
  std::vector<analysis::UncertainInput> fileInputs_;  // what it holds
};

}  // namespace torv::ui
