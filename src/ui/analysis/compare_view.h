#pragma once
// Compare, the last of the Replications page's result tabs: the scenario in
// the fields (A) and a saved scenario file (B) run over the same R seeds, the
// paired differences of their statistics with a verdict each, and the
// comparison in words.
#include <QString>
#include <QWidget>
#include <optional>

#include "analysis/comparison.h"
#include "inputs/fields.h"
#include "ui/analysis/replication_setup.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace torv::ui {

class ElidingLabel;

class CompareView : public QWidget {
  Q_OBJECT

 public:
  explicit CompareView(ReplicationSetup setup, QWidget* parent = nullptr);

  // The buttons' commands.
  void ChooseAlternative();
  void CompareWithAlternative();
  void ExportComparison();
  void ExportJson();

  const analysis::Comparison* ShownComparison() const { return compared_ ? &compared_->Result : nullptr; }

 Q_SIGNALS:
  // The job ended and the view shows what it left.
  void comparisonFinished();

 private:
  struct Compared {
    analysis::Comparison Result;
    Fields Inputs;         // the run inputs of A
    QString ScenarioName;  // A's
    QString Alternative;
  };
  // Keeps and shows a finished comparison; the message on its results that
  // are not finite, empty when they all are.
  QString Show(Compared&& done);
  void Recheck();
  void SetBusy(bool busy);

  ReplicationSetup setup_;
  ElidingLabel* alternativeFile_;
  QPushButton* choose_;
  QPushButton* compare_;
  QLabel* facts_;
  QLabel* stale_;
  QLabel* nonFinite_;
  QTableWidget* table_;
  QTextEdit* words_;
  QPushButton* export_;
  QPushButton* exportJson_;
  std::optional<Compared> compared_;
  QString alternative_;  // the saved scenario compared with
};

}  // namespace torv::ui
