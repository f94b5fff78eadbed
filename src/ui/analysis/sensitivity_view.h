#pragma once
// Sensitivity: one output of a run (the log SSR, a calibration percentile,
// Q90/Q95/Q99, a count) at each chosen input's low and high value, every
// other input at the value in the fields, all on the same R seeds so the
// differences are the inputs' and not the seeds'. The effects are listed by
// swing, largest first, and drawn as a tornado chart of the change from the
// base value, which saves as PNG or SVG.
#include <QChartView>
#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

#include "analysis/sensitivity.h"
#include "ui/analysis/analysis_job.h"

class QBarCategoryAxis;
class QBarSet;
class QComboBox;
class QHorizontalBarSeries;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QValueAxis;

namespace torv::ui {

class ParameterTable;

// Horizontal bars, two per input: the change of the output from its base
// value at the input's low value and at its high value. The largest swing is
// at the top.
class TornadoChart : public QChartView {
  Q_OBJECT

 public:
  explicit TornadoChart(QWidget* parent = nullptr);
  void ShowEffects(const analysis::SensitivityResult& result, const QString& output);
  void Clear(const QString& note);

  // The inputs top to bottom, and their bars' values (change from the base)
  // in the same order; an input without a value has 0 there.
  QStringList Categories() const;
  QList<qreal> LowBars() const;
  QList<qreal> HighBars() const;

 private:
  QHorizontalBarSeries* series_;
  QBarSet* low_;
  QBarSet* high_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
};

class SensitivityView : public QDialog {
  Q_OBJECT

 public:
  explicit SensitivityView(AnalysisContext context, QWidget* parent = nullptr);
  ~SensitivityView() override;

  void RunStudy();
  void ExportTable();
  void SaveChartImage();

  AnalysisJob& Job() { return job_; }
  ParameterTable& Parameters() { return *parameters_; }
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
    QString Error;
    // The runs whose results are not all finite: the line above the table
    // and the runner's lines, empty when there are none.
    QString NonFinite;
    std::vector<std::string> NonFiniteLines;
  };
  void StudyDone();
  void ShowStudy();
  void Message(const QString& text);
  void SetBusy(bool busy);
  QString AskSavePath(const QString& title, const QString& filter, const QString& name, const QString& suffix);

  AnalysisContext context_;
  AnalysisJob job_;
  ParameterTable* parameters_;
  QComboBox* output_;
  QSpinBox* replications_;
  QLineEdit* seed_;
  QComboBox* draws_;  // keyed by default: each value's runs then draw what the base's draw
  QPushButton* run_;
  QLabel* facts_;
  QLabel* nonFinite_;
  QTableWidget* table_;
  TornadoChart* chart_;
  QPushButton* exportTable_;
  QPushButton* saveChart_;
  QLabel* status_;
  std::shared_ptr<Study> pending_;
  std::optional<Study> shown_;
};

}  // namespace torv::ui
