#pragma once
// The "Replications" page, after Output Stats: R, the base seed and the draws
// that Replications and Compare share, with the one job they take turns
// with, its progress and status line; the two views below them; and the
// buttons that open the Calibrate and Sensitivity dialogs, which the page
// owns. Every run goes on a thread of its own; Cancel leaves the results on
// show as they were.
#include <QString>
#include <QWidget>
#include <optional>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/curve_band_chart.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QSpinBox;
class QTabWidget;

namespace torv::ui {

class CalibrateDialog;
class CompareView;
class ReplicationsView;
class SensitivityView;

// Points of the retail curve each replication keeps: enough for a smooth
// band, few enough to draw at once.
inline constexpr int kBandCurvePoints = 2000;

class ReplicationsPage : public QWidget {
  Q_OBJECT

 public:
  explicit ReplicationsPage(AnalysisContext context, QWidget* parent = nullptr);

  void OpenCalibrate();
  void OpenSensitivity();

  AnalysisJob& Job() { return *job_; }
  // The replications and the comparison on show, if any.
  const analysis::ReplicationSet* ShownSet() const;
  const analysis::Comparison* ShownComparison() const;
  CalibrateDialog* Calibrate() const { return calibrate_; }
  SensitivityView* Sensitivity() const { return sensitivity_; }

 Q_SIGNALS:
  // A job ended and the page shows what it left (new results, a refusal or,
  // after Cancel, the previous results). Tests wait on these.
  void replicationsFinished();
  void comparisonFinished();

 private:
  // The plan the page's boxes give, or none after telling the user why.
  std::optional<analysis::ReplicationPlan> Plan();
  void SetBusy(bool busy);

  AnalysisContext context_;
  QSpinBox* replications_;
  QLineEdit* seed_;
  QComboBox* draws_;  // keyed by default: replications and comparisons want common random numbers
  QLabel* status_;
  AnalysisJob* job_;
  ReplicationsView* replicationsView_;
  CompareView* compareView_;
  CalibrateDialog* calibrate_ = nullptr;
  SensitivityView* sensitivity_ = nullptr;
};

// Adds the page as the last tab of `pages`, its caption "Replica&tions".
ReplicationsPage* AddReplicationsPage(QTabWidget& pages, AnalysisContext context);

// The menu "A&nalysis" before Help: the page, Calibrate and Sensitivity.
void AddAnalysisMenu(QMenuBar& bar, ReplicationsPage& page);

}  // namespace torv::ui
