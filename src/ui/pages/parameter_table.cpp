/*
 * Lets the user pick number fields and give each a low and a high value for a study. The pick list
 * carries control names as hidden data; adding one creates a row that keeps the same name under
 * its caption, and later lookups, refreshes and the final export go by that name. Current values
 * come from the callback passed in at construction. Several helpers are free functions so that
 * another table of picked fields can share them.
 */
#include "ui/pages/parameter_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "support/number_text.h"
#include "ui/pages/controls.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The order must match the header labels set in the constructor; kColumns is the column count.
enum Column { kParameter, kNow, kLow, kHigh, kColumns };

QTableWidgetItem* ReadOnly(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

// A share gets 0 to 1. A non-negative field gets 0 to twice its value, so 3 gives 0 to 6, and 0
// gives 0 to 1. Anything else, an unknown control included, gets its value plus or minus its size,
// but at least 1: -2.5 gives -5 to 0, and 0.3 gives -0.7 to 1.3.
Bounds DefaultBounds(const std::string& control, double current) {
  const ControlSpec* c = FindControl(control);
  if (c && c->Allowed == Domain::Share) return {0, 1};
  if (c && c->Allowed == Domain::NonNegative) return {0, current > 0 ? 2 * current : 1};
  const double span = std::max(1.0, std::fabs(current));
  return {current - span, current + span};
}

QString ParameterTable::CaptionOf(const std::string& control) {
  const ControlSpec* c = FindControl(control);
  if (!c) return Qs(control);
  // Trimming first makes a closing colon the last character even when a space follows it; the
  // second trim removes a space that stood before the colon. An unknown control shows its own
  // name.
  QString caption = Qs(c->Caption()).trimmed();
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

// The callback is kept and called on later adds and refreshes, so whatever it refers to must
// outlive this widget.
ParameterTable::ParameterTable(std::function<Fields()> fields, const QString& name, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), choice_(new QComboBox), table_(new QTableWidget(0, kColumns)) {
  choice_->setObjectName(u"cbo"_s + name + u"Parameter"_s);
  table_->setObjectName(u"tbl"_s + name + u"Parameters"_s);
  FillNumberFieldChoice(choice_);
  QPushButton* add = CommandButton(u"cmdAdd"_s + name + u"Parameter"_s, u"Add"_s);
  QPushButton* remove = CommandButton(u"cmdRemove"_s + name + u"Parameter"_s, u"Remove"_s);
  add->setToolTip(u"Add the field chosen on the left, with bounds you may edit in the table."_s);
  remove->setToolTip(u"Remove the selected rows."_s);

  table_->setHorizontalHeaderLabels({u"Parameter"_s, u"Now"_s, u"Low"_s, u"High"_s});
  LayOutPickedFields(this, choice_, add, remove, table_, kParameter, 8);

  connect(add, &QPushButton::clicked, this, &ParameterTable::AddChosen);
  connect(remove, &QPushButton::clicked, this, &ParameterTable::RemoveSelected);
}

void ParameterTable::AddChosen() {
  // With nothing chosen the data is empty, and no row is added.
  const QString control = choice_->currentData().toString();
  if (!control.isEmpty()) Add(Std(control));
}

void ParameterTable::RemoveSelected() { RemoveSelectedRows(table_); }

int ParameterTable::RowOf(const std::string& control) const { return RowOfControl(table_, kParameter, control); }

void FillNumberFieldChoice(QComboBox* choice) {
  // Every number field, in the order of the pages, captioned as on its page.
  for (const ControlSpec& c : ParameterControls()) {
    if (!IsNumberField(c)) continue;
    // The control name goes in as item data, which is what AddChosen reads back; the visible text
    // is only for the user.
    choice->addItem(ParameterTable::CaptionOf(std::string(c.Name)) + u" \u2014 "_s + Qs(PageName(c.Page)), Qs(c.Name));
    choice->setItemData(choice->count() - 1, Qs(c.Name) + u": "_s + Qs(c.Hint()), Qt::ToolTipRole);
  }
  choice->setMaxVisibleItems(20);
  // Sizing by a minimum length keeps long captions from widening the box.
  choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  choice->setMinimumContentsLength(28);
}

void LayOutPickedFields(QWidget* owner, QComboBox* choice, QPushButton* add, QPushButton* remove, QTableWidget* table,
                        int stretch, int rowPadding) {
  table->verticalHeader()->hide();
  for (int c = 0; c < table->columnCount(); ++c)
    table->horizontalHeader()->setSectionResizeMode(c, c == stretch ? QHeaderView::Stretch
                                                                    : QHeaderView::ResizeToContents);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The row height must be set before the minimum height below, which is worked out from it. A
  // font 16 high with padding 8 gives rows of 24, so three rows and the extra 4 make 76 plus the
  // header.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + rowPadding);
  table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                          3 * table->verticalHeader()->defaultSectionSize() + 4);
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(choice, 0, 0);
  grid->addWidget(add, 0, 1);
  grid->addWidget(remove, 0, 2);
  grid->addWidget(table, 1, 0, 1, 3);
  grid->setColumnStretch(0, 1);
}

void RemoveSelectedRows(QTableWidget* table) {
  QList<int> rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows << index.row();
  // Removing from the bottom up keeps the remaining row numbers valid. With rows 1 and 3 selected,
  // removing 1 first would turn old row 4 into row 3.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (int row : rows) table->removeRow(row);
}

// Matches the stored control name, not the caption, which need not be unique. Every row must hold
// an item in this column.
int RowOfControl(const QTableWidget* table, int column, const std::string& control) {
  const QString name = Qs(control);
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, column)->data(Qt::UserRole).toString() == name) return r;
  return -1;
}

bool ParameterTable::Add(const std::string& control) {
  const ControlSpec* c = FindControl(control);
  if (!c || !IsNumberField(*c)) return false;
  // A field already listed keeps the bounds it has been given.
  if (const int row = RowOf(control); row >= 0) {
    table_->selectRow(row);
    return true;
  }
  // Default bounds are centred on or scaled from the parsed inputs, so they follow what the window
  // holds at this moment.
  const ParsedRunInputs parsed = ParseRunInputs(fields_());
  const Bounds bounds = DefaultBounds(control, analysis::ValueOf(parsed.Inputs, control));
  return Add(control, bounds.Low, bounds.High);
}

bool ParameterTable::Add(const std::string& control, double low, double high) {
  const ControlSpec* c = FindControl(control);
  if (!c || !IsNumberField(*c)) return false;
  const QString name = Qs(control);
  // Unlike the overload without bounds, a repeated field has its bounds overwritten here, and its
  // row is selected rather than duplicated.
  if (const int listed = RowOf(control); listed >= 0) {
    table_->item(listed, kLow)->setText(Qs(FormatGeneral15(low)));
    table_->item(listed, kHigh)->setText(Qs(FormatGeneral15(high)));
    table_->selectRow(listed);
    return true;
  }
  const int row = table_->rowCount();
  table_->insertRow(row);
  QTableWidgetItem* caption = ReadOnly(CaptionOf(control));
  // This hidden name is the row's key; the caption cell is read-only, and its text can change
  // without breaking lookups.
  caption->setData(Qt::UserRole, name);
  caption->setToolTip(name + u" \u2014 "_s + Qs(PageName(c->Page)) + u": "_s + Qs(c->Hint()));
  table_->setItem(row, kParameter, caption);
  table_->setItem(row, kNow, ReadOnly(Qs(fields_().TextOf(control))));
  table_->setItem(row, kLow, new QTableWidgetItem(Qs(FormatGeneral15(low))));
  table_->setItem(row, kHigh, new QTableWidgetItem(Qs(FormatGeneral15(high))));
  return true;
}

int ParameterTable::Rows() const { return table_->rowCount(); }

void ParameterTable::RefreshNow() {
  // The inputs are fetched once, so all rows show the same state.
  const Fields now = fields_();
  for (int r = 0; r < table_->rowCount(); ++r)
    table_->item(r, kNow)->setText(Qs(now.TextOf(Std(table_->item(r, kParameter)->data(Qt::UserRole).toString()))));
}

// An empty result can mean an empty table or a bad bound. The text in problem tells them apart,
// but it is written only on failure, so the caller should pass it in empty.
std::vector<analysis::FitParameter> ParameterTable::Parameters(QString* problem) const {
  std::vector<analysis::FitParameter> out;
  for (int r = 0; r < table_->rowCount(); ++r) {
    const QString caption = table_->item(r, kParameter)->text();
    analysis::FitParameter p;
    p.Control = Std(table_->item(r, kParameter)->data(Qt::UserRole).toString());
    // Each tuple points into p, so both bounds are filled in before p is copied to the result.
    for (const auto& [column, value, what] :
         {std::tuple{kLow, &p.Low, u"low"_s}, std::tuple{kHigh, &p.High, u"high"_s}}) {
      const QTableWidgetItem* item = table_->item(r, column);
      const std::string text = item ? Std(item->text()) : std::string();
      // A missing cell counts as empty text. The check comes before parsing so that bad text is
      // reported with its row and column, and the first failure discards the rows already
      // gathered.
      if (!IsNumberText(text)) {
        if (problem)
          *problem = u"The %1 value of \"%2\" must be a number; it is \"%3\"."_s.arg(what, caption, Qs(text));
        return {};
      }
      *value = ParseLenientNumber(text);
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace torv::ui
