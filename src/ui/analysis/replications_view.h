#pragma once
// Replications: R whole runs of the scenario in the fields, replication i
// seeded base + i, summarised per statistic (mean, SD, median, 2.5% and 97.5%
// points, SEM, undefined values counted), and the band of the retail curve
// across them. The view is the facts above the page's result tabs and its own
// three tabs, Statistics, Retail Curve and Running Mean (a statistic's mean
// after each replication, with its 95% interval); its Run button sits among
// the page's controls.
#include <QString>
#include <QWidget>
#include <optional>

#include "analysis/replications.h"
#include "inputs/fields.h"
#include "ui/analysis/replication_setup.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace torv::ui {

class CurveBandChart;
class RunningMeanChart;

class ReplicationsView : public QWidget {
  Q_OBJECT

 public:
  explicit ReplicationsView(ReplicationSetup setup, QWidget* parent = nullptr);

  // The button the page lays out beside the boxes of R and the seed.
  QPushButton* RunButton() const { return run_; }
  // Another tab after Statistics, Retail Curve and Running Mean.
  void AddResultTab(QWidget* tab, const QString& caption);

  // The buttons' commands.
  void RunReplications();
  void ExportTable();
  void ExportJson();
  void SaveChartImage();
  void SaveRunningMeanImage();

  const analysis::ReplicationSet* ShownSet() const { return shown_ ? &shown_->Set : nullptr; }

 Q_SIGNALS:
  // The job ended and the view shows what it left (new results, a refusal
  // or, after Cancel, the previous results).
  void replicationsFinished();

 private:
  struct Shown {
    analysis::ReplicationSet Set;
    Fields Inputs;  // the run inputs the set was made from
    QString ScenarioName;
    int Lots = 0;
  };
  // Keeps and shows a finished set; the message on its results that are not
  // finite, empty when they all are.
  QString Show(Shown&& done);
  void Recheck();
  // Draws the running mean of the statistic chosen.
  void ShowRunningMean();

  ReplicationSetup setup_;
  QPushButton* run_;
  QLabel* facts_;
  QLabel* stale_;
  QLabel* nonFinite_;  // the replications whose results are not all finite
  QTabWidget* views_;
  QTableWidget* table_;
  CurveBandChart* chart_;
  QPushButton* exportTable_;
  QPushButton* exportJson_;
  QPushButton* saveChart_;
  QComboBox* runningStatistic_;
  RunningMeanChart* running_;
  QPushButton* saveRunning_;
  std::optional<Shown> shown_;
};

}  // namespace torv::ui
