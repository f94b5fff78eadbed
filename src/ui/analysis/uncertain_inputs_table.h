#pragma once
// The inputs an uncertainty analysis draws: picked from the scenario's number
// fields, each with a distribution (fixed, uniform, triangular, PERT, normal,
// log-normal) and the members that kind takes, edited in a table.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "analysis/uncertain_inputs.h"
#include "inputs/fields.h"

class QComboBox;
class QTableWidget;

namespace torv::ui {

class UncertainInputsTable : public QWidget {
  Q_OBJECT

 public:
  // `fields` gives the window's inputs as they stand: a new row starts as a
  // uniform distribution about its field's current value.
  explicit UncertainInputsTable(std::function<Fields()> fields, QWidget* parent = nullptr);

  // Adds the field (when not already listed) as a uniform distribution over
  // bounds its domain allows; false for a control that is not a number field.
  bool Add(const std::string& control);
  // Adds the input, or sets the row of its control to it.
  bool Add(const analysis::UncertainInput& input);
  // The table holds these inputs and no others.
  void SetInputs(const std::vector<analysis::UncertainInput>& inputs);
  // Chooses the distribution of the row of `control`; false when it is not listed.
  bool SetKind(const std::string& control, analysis::Distribution kind);
  // Types `text` into a member ("value", "low", "mode", "high", "mean", "sd")
  // of the row of `control`; false when there is no such row or member.
  bool SetMember(const std::string& control, const QString& member, const QString& text);
  int Rows() const;
  // Shows in the "Now" column what each field holds now.
  void RefreshNow();

  // The rows as the analysis takes them. On a member that is not a number,
  // or an input CheckUncertainInput refuses, `problem` names the input by
  // its caption and control and says what is wrong; nothing is returned.
  std::vector<analysis::UncertainInput> Inputs(QString* problem) const;

 private:
  void AddChosen();
  void RemoveSelected();
  int RowOf(const std::string& control) const;
  // Greys the members the row's kind does not take and fills the empty ones it does.
  void FollowKind(int row);

  std::function<Fields()> fields_;
  QComboBox* choice_;
  QTableWidget* table_;
};

// "Fixed", "Uniform", "Triangular", "PERT", "Normal", "Log-normal".
QString DistributionCaption(analysis::Distribution kind);

}  // namespace torv::ui
