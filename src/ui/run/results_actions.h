#pragma once
// What the user can take away from the result pages: File, Export Results
// (CSV) and the chart's Save Image (PNG or SVG with a caption). The grids' and chart's copy commands are
// their own; this asks for the files and reports what was written.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "ui/run/results_export.h"
#include "ui/user_dialogs.h"

class QAction;
class QMainWindow;

namespace torv::ui {

class ResultsActions : public QObject {
  Q_OBJECT

 public:
  // `exportAction` is File, Export Results; it is enabled once a run has
  // left results to export.
  ResultsActions(QMainWindow& window, UserDialogs& dialogs, QAction& exportAction);

  // The results on show now come from this run.
  void RunRecorded(const RunFacts& facts);
  // Where the save dialogs open, asked each time.
  void SetFolder(std::function<QString()> folder) { folder_ = std::move(folder); }

  void ExportResults();
  void SaveChartImage();

 private:
  QString AskSavePath(const QString& title, const QString& filter, const QString& name, const QString& suffix);
  void Report(const QString& error);

  QMainWindow& window_;
  UserDialogs& dialogs_;
  QAction& export_;
  std::optional<RunFacts> facts_;
  std::function<QString()> folder_;
};

}  // namespace torv::ui
