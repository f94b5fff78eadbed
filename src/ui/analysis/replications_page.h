#pragma once
// The "Replications" page, after Output Stats: R, the base seed and the draws
// that Replications and Compare share, with the one job they take turns
// with, its progress and status line; the two views below them; and the
// buttons that open the Calibrate and Sensitivity dialogs, which the page
// owns. Every run goes on a thread of its own; Cancel leaves the results on
// show as they were.
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/stopping_rule.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/curve_band_chart.h"
#include "ui/analysis/replication_setup.h"

class QCheckBox;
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
  // The stopping rule the page's boxes give, none when "Until the 95%
  // half-width is at most" is not checked or its number is not above 0.
  std::optional<analysis::StoppingRule> Rule() const;
  SensitivityView* Sensitivity() const { return sensitivity_; }

 Q_SIGNALS:
  // A job ended and the page shows what it left (new results, a refusal or,
  // after Cancel, the previous results). Tests wait on these.
  void replicationsFinished();
  void comparisonFinished();

 private:
  // The plan the page's boxes give, or none after telling the user why.
  std::optional<analysis::ReplicationPlan> Plan();
  // How Replications runs the plan: with the stopping rule when it is
  // checked, else a plain run of R.
  ReplicateRun Replicate();
  // Under the controls: how the last finished run met its rule, if it had one.
  void ShowStopping();
  void SetBusy(bool busy);
  void FollowRuleBox();

  AnalysisContext context_;
  QSpinBox* replications_;
  QLineEdit* seed_;
  QComboBox* draws_;  // keyed by default: replications and comparisons want common random numbers
  QCheckBox* until_;  // the stopping rule: R is then where its batches start
  QLineEdit* halfwidth_;
  QComboBox* statistic_;
  QSpinBox* maxReplications_;
  QLabel* stopping_;
  // What the job last started fills in when its run finishes: whether it
  // finished, and with a rule, how it stopped.
  struct RunEnd {
    bool Finished = false;
    std::optional<analysis::StoppingRule> Rule;
    int Replications = 0;
    std::optional<double> Halfwidth;
    bool Met = false;
  };
  std::shared_ptr<RunEnd> lastRun_;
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
