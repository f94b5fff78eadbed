#pragma once
// Calibrate: chosen number inputs fitted, within their bounds, to the retail
// targets of the selected product by the mean log SSR over R fixed seeds,
// with stopping rules (evaluations, tolerance, time). Progress shows the
// evaluations and the best log SSR so far; Cancel keeps the best point. The
// result gives the fitted values, the log SSR before and after, and a check
// on R fresh seeds, each fitted value's sd and the warnings of the fit;
// "Load Fitted Scenario" puts the fitted values into the window's fields, as
// typing them would; Export CSV and Export JSON save the calibration's report
// as the runner's --csv and --json write it.
#include <QDialog>
#include <functional>
#include <optional>

#include "analysis/parameter_fit.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/view_parts.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace torv::ui {

class CalibrateDialog : public QDialog {
  Q_OBJECT

 public:
  CalibrateDialog(AnalysisContext context, QWidget* parent = nullptr);

  void StartFit();
  void LoadFitted();
  // The fit on show saved as CSV or JSON, the same bytes as `torv-run
  // calibrate --csv/--json` write for it.
  void ExportCsv();
  void ExportJson();

  AnalysisJob& Job() { return *job_; }
  // The clock the time limit reads, in seconds since the search began; the
  // steady clock by default. Tests give one that jumps.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  ParameterTable& Parameters() { return *boxes_.Parameters; }
  // The fit on show, if any.
  const analysis::FitResult* Result() const { return shown_ ? &shown_->Result : nullptr; }

 Q_SIGNALS:
  // The fit ended (or was refused) and the dialog shows what it left.
  void fitFinished();

 private:
  struct Fit {
    analysis::FitPlan Plan;
    analysis::FitResult Result;
  };
  // Keeps and shows a finished fit; the message when nothing was fitted,
  // empty otherwise.
  QString Show(Fit&& done);
  void SetBusy(bool busy);
  void Export(bool json);

  AnalysisContext context_;
  StudyBoxes boxes_;
  QSpinBox* maxEvaluations_;
  QDoubleSpinBox* tolerance_;
  QSpinBox* maxSeconds_;
  QCheckBox* uncertainty_;
  QPushButton* start_;
  QPushButton* load_;
  QPushButton* exportCsv_;
  QPushButton* exportJson_;
  QLabel* status_;
  QTableWidget* result_;
  QLabel* summary_;
  AnalysisJob* job_;
  std::function<double()> clock_;
  std::optional<Fit> shown_;
};

}  // namespace torv::ui
