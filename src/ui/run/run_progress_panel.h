#pragma once
// The panel over the pages while a run goes on: the stage under way, a bar
// of the share done, and Cancel (Escape does the same). A cancelled run
// stops at its next progress report and leaves the previous results.
#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace torv::ui {

// Thrown by a run's progress hook once Cancel was pressed; the run unwinds
// and its half-made results are dropped.
struct RunCancelled {};

class RunProgressPanel : public QFrame {
  Q_OBJECT

 public:
  explicit RunProgressPanel(QWidget* parent);

  // Shows the stage and share done, the panel centred over `area` when it
  // was hidden.
  void ShowProgress(const QString& stage, double fraction, const QRect& area);
  void Recentre(const QRect& area);
  // Hides the panel and makes it ready for the next run.
  void Finish();

 Q_SIGNALS:
  void cancelRequested();

 private:
  void Cancel();

  QLabel* stage_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  bool cancelling_ = false;
};

}  // namespace torv::ui
