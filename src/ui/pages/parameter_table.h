#pragma once
// The inputs a calibration or sensitivity study varies: picked from the
// scenario's number fields (every number field of the control catalogue),
// each with a low and a high value the user may edit.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "analysis/parameter_fit.h"
#include "inputs/fields.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace torv::ui {

class ParameterTable : public QWidget {
  Q_OBJECT

 public:
  // `fields` gives the window's inputs as they stand: a new row starts from
  // its field's current value. `name` prefixes the children's object names
  // (cboNameParameter, tblNameParameters, cmdAddNameParameter, ...).
  ParameterTable(std::function<Fields()> fields, const QString& name, QWidget* parent = nullptr);

  // Adds the field (when not already listed) with bounds around its current
  // value that its domain allows; false for a control that is not a number
  // field.
  bool Add(const std::string& control);
  // The same with the bounds given; a field already listed takes them.
  bool Add(const std::string& control, double low, double high);
  int Rows() const;
  // Shows in the "Now" column what each field holds now.
  void RefreshNow();

  // The rows as the analysis takes them. On a bound that is not a number,
  // `problem` names the row and nothing is returned.
  std::vector<analysis::FitParameter> Parameters(QString* problem) const;

  // The caption of a number field as the tables show it: "Mean added Lspp (log
  // scale) (txtCEAddMean)".
  static QString CaptionOf(const std::string& control);

 private:
  void AddChosen();
  void RemoveSelected();
  int RowOf(const std::string& control) const;

  std::function<Fields()> fields_;
  QComboBox* choice_;
  QTableWidget* table_;
};

// What the tables of picked fields share (this one and the uncertain inputs'):
// the pick list of every number field, captioned as on its page; the list
// with Add and Remove above the table, sized for three rows, its column
// `stretch` taking the width; removing the selected rows; and the row of a
// control, whose name column `column` holds as Qt::UserRole data (-1: none).
void FillNumberFieldChoice(QComboBox* choice);
void LayOutPickedFields(QWidget* owner, QComboBox* choice, QPushButton* add, QPushButton* remove, QTableWidget* table,
                        int stretch, int rowPadding);
void RemoveSelectedRows(QTableWidget* table);
int RowOfControl(const QTableWidget* table, int column, const std::string& control);

// The bounds a field is given when added: its domain's range where it has one
// (0 to 1 for shares), otherwise a span around the current value.
struct Bounds {
  double Low = 0, High = 0;
};
Bounds DefaultBounds(const std::string& control, double current);

}  // namespace torv::ui
