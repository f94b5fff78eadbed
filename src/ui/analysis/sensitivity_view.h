#pragma once
// Sensitivity: one output of a run (the log SSR, a calibration percentile,
// Q90/Q95/Q99, a count) at each chosen input's low and high value, every
// other input at the value in the fields, all on the same R seeds so the
// differences are the inputs' and not the seeds'. The effects are listed by
// swing, largest first, and drawn as a tornado chart of the change from the
// base value, which saves as PNG or SVG.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "analysis/sensitivity.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/tornado_chart.h"
#include "ui/analysis/view_parts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace torv::ui {

class SensitivityView : public QDialog {
  Q_OBJECT

 public:
  explicit SensitivityView(AnalysisContext context, QWidget* parent = nullptr);

  void RunStudy();
  void ExportTable();
  void ExportJson();
  void SaveChartImage();

  AnalysisJob& Job() { return *job_; }
  ParameterTable& Parameters() { return *boxes_.Parameters; }
  TornadoChart& Chart() { return *chart_; }
  // Chooses the output by its statistic name ("Log SSR"); false when there is none such.
  bool SelectOutput(const QString& name);
  // The study on show, if any.
  const analysis::SensitivityResult* Result() const { return shown_ ? &shown_->Result : nullptr; }

 Q_SIGNALS:
  // The study ended (or was refused or cancelled) and the view shows what it left.
  void studyFinished();

 private:
  struct Study {
    analysis::SensitivityPlan Plan;
    analysis::SensitivityResult Result;
    // The runs whose results are not all finite: the line above the table
    // and the runner's lines, empty when there are none.
    QString NonFinite;
    std::vector<std::string> NonFiniteLines;
  };
  // Keeps and shows a finished study; the message on its results that are
  // not finite, empty when they all are.
  QString Show(Study&& done);
  void SetBusy(bool busy);

  AnalysisContext context_;
  StudyBoxes boxes_;  // each value's runs draw what the base's draw
  QComboBox* output_;
  QPushButton* run_;
  QLabel* facts_;
  QLabel* nonFinite_;
  QTableWidget* table_;
  TornadoChart* chart_;
  QPushButton* exportTable_;
  QPushButton* exportJson_;
  QPushButton* saveChart_;
  QLabel* status_;
  AnalysisJob* job_;
  std::optional<Study> shown_;
};

}  // namespace torv::ui
