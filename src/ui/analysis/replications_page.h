#pragma once
// The "Replications" page, after Output Stats: R whole runs of the scenario
// in the fields, replication i seeded base + i, summarised per statistic
// (mean, SD, median, 2.5% and 97.5% points, SEM, undefined values counted),
// the band of the retail curve across them, and a paired comparison with a
// saved scenario over the same seeds. Its buttons also open the Calibrate and
// Sensitivity dialogs. Every run goes on a thread of its own; Cancel leaves
// the results on show as they were.
#include <QChartView>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "inputs/fields.h"
#include "ui/analysis/analysis_job.h"

class QAreaSeries;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QValueAxis;

namespace torv::ui {

class CalibrateDialog;
class ElidingLabel;
class SensitivityView;

// The retail curve across replications: the median LM at retail at each
// cumulative probability, and the band between the 2.5% and 97.5% points.
// Concentrations of 0 are not drawn on the log axis; the band reaches to the
// axis's left edge where its low side is 0.
class CurveBandChart : public QChartView {
  Q_OBJECT

 public:
  explicit CurveBandChart(QWidget* parent = nullptr);
  void ShowBand(const analysis::CurveBand& band, int replications);
  void Clear(const QString& note);
  QList<QPointF> Median() const;
  QList<QPointF> Low() const;
  QList<QPointF> High() const;

 private:
  QLineSeries* median_;
  QLineSeries* low_;
  QLineSeries* high_;
  QAreaSeries* area_;
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
};

// Points of the retail curve each replication keeps: enough for a smooth
// band, few enough to draw at once.
inline constexpr int kBandCurvePoints = 2000;

class ReplicationsPage : public QWidget {
  Q_OBJECT

 public:
  explicit ReplicationsPage(AnalysisContext context, QWidget* parent = nullptr);
  ~ReplicationsPage() override;

  // The buttons' commands.
  void RunReplications();
  void ChooseAlternative();
  void CompareWithAlternative();
  void ExportTable();
  void ExportComparison();
  void SaveChartImage();
  void OpenCalibrate();
  void OpenSensitivity();

  AnalysisJob& Job() { return job_; }
  // The replications and the comparison on show, if any.
  const analysis::ReplicationSet* ShownSet() const { return shown_ ? &shown_->Set : nullptr; }
  const analysis::Comparison* ShownComparison() const { return compared_ ? &compared_->Result : nullptr; }
  CalibrateDialog* Calibrate() const { return calibrate_; }
  SensitivityView* Sensitivity() const { return sensitivity_; }

 Q_SIGNALS:
  // A job ended and the page shows what it left (new results, a refusal or,
  // after Cancel, the previous results). Tests wait on these.
  void replicationsFinished();
  void comparisonFinished();

 private:
  struct Shown {
    analysis::ReplicationSet Set;
    Fields Inputs;  // the run inputs the set was made from
    QString ScenarioName;
    int Lots = 0;
  };
  struct Compared {
    analysis::Comparison Result;
    Fields Inputs;         // the run inputs of A
    QString ScenarioName;  // A's
    QString Alternative;
  };

  void ReplicationsDone();
  void ComparisonDone();
  void ShowSet();
  void ShowComparison();
  void Recheck();
  void SetBusy(bool busy);
  // The plan the page's boxes give, or none after telling the user why.
  std::optional<analysis::ReplicationPlan> Plan();
  // The window's inputs as typed inputs, or none after telling the user why.
  std::optional<RunInputs> Inputs(const Fields& fields, const QString& what);
  void Message(const QString& text);
  QString AskSavePath(const QString& title, const QString& filter, const QString& name, const QString& suffix);
  void Saved(const QString& what, const QString& path, const QString& error);

  AnalysisContext context_;
  AnalysisJob job_;

  QSpinBox* replications_;
  QLineEdit* seed_;
  QComboBox* draws_;  // keyed by default: replications and comparisons want common random numbers
  QPushButton* run_;
  QPushButton* compare_;
  QLabel* facts_;
  QLabel* stale_;
  QLabel* nonFinite_;  // the replications whose results are not all finite
  QTabWidget* views_;
  QTableWidget* table_;
  CurveBandChart* chart_;
  ElidingLabel* alternativeFile_;
  QLabel* compareFacts_;
  QLabel* compareStale_;
  QLabel* compareNonFinite_;
  QTableWidget* comparison_;
  QTextEdit* words_;
  QPushButton* exportTable_;
  QPushButton* saveChart_;
  QPushButton* exportComparison_;
  QLabel* status_;

  std::optional<Shown> shown_;
  std::optional<Compared> compared_;
  QString alternative_;  // the saved scenario compared with

  // What the job under way hands back.
  std::shared_ptr<Shown> pendingSet_;
  std::shared_ptr<Compared> pendingComparison_;
  std::shared_ptr<QString> pendingError_;

  CalibrateDialog* calibrate_ = nullptr;
  SensitivityView* sensitivity_ = nullptr;
};

// Adds the page as the last tab of `pages`, its caption "Replica&tions".
ReplicationsPage* AddReplicationsPage(QTabWidget& pages, AnalysisContext context);

// The menu "A&nalysis" before Help: the page, Calibrate and Sensitivity.
void AddAnalysisMenu(QMenuBar& bar, ReplicationsPage& page);

}  // namespace torv::ui
