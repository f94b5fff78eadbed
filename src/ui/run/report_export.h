#pragma once
// File, Export Report: the PDF report of the run whose results are on show,
// drawn by the report layer as the runner's --report draws it. Before a run
// there is nothing to report and the command is disabled.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "report/pdf_run_report.h"
#include "ui/run/run_controller.h"
#include "ui/user_dialogs.h"

class QAction;
class QMainWindow;

namespace torv::ui {

// The facts of a run the window showed, as its report names them.
report::RunReportFacts ReportFactsOf(const ShownRun& run);

class ReportExport : public QObject {
  Q_OBJECT

 public:
  // `action` is File, Export Report; `shown` gives the run on show (none
  // before a run) and `folder` where the save dialog opens.
  ReportExport(QMainWindow& window, UserDialogs& dialogs, QAction& action,
               std::function<const std::optional<ShownRun>&()> shown, std::function<QString()> folder);

  // Enables the command once a run has left results to report.
  void Refresh();
  void Export();

 private:
  QMainWindow& window_;
  UserDialogs& dialogs_;
  QAction& action_;
  std::function<const std::optional<ShownRun>&()> shown_;
  std::function<QString()> folder_;
};

}  // namespace torv::ui
