/*
 * Edits a list of uncertain inputs whose only store is the table itself: the control's name is in
 * the first cell's user data, the distribution in a combo box, the members as text in cells.
 * Adding a control builds a uniform input from default bounds and passes it to the other Add,
 * which makes or overwrites the row. That Add and a change of the combo box both end in
 * FollowKind, which fills empty members the kind needs and locks those it does not take. Inputs
 * reads the rows back and gives up on the whole table at the first bad one.
 */
#include "ui/analysis/uncertain_inputs_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/parameter_fit.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "support/number_text.h"
#include "ui/named_controls.h"
#include "ui/pages/parameter_table.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

using analysis::Distribution;

// The order must match the header labels set in the constructor. Loops over the members run from
// kValue up to kColumns, so the member columns must stay together at the end.
enum Column { kInput, kNow, kKind, kValue, kLow, kMode, kHigh, kMean, kSd, kColumns };

// The order the combo box offers. Rows look a kind up by its item data and not by its position, so
// the order may change freely.
constexpr Distribution kKinds[] = {Distribution::Fixed, Distribution::Uniform, Distribution::Triangular,
                                   Distribution::Pert,  Distribution::Normal,  Distribution::LogNormal};

// The member columns by the names the inputs file gives them.
const std::pair<const char*, Column> kMembers[] = {{"value", kValue}, {"low", kLow},   {"mode", kMode},
                                                   {"high", kHigh},   {"mean", kMean}, {"sd", kSd}};

// For these kinds low and high are optional cuts and not the ends of the distribution, so they may
// be empty. TakesMember, Add and Inputs all depend on this distinction.
bool Truncated(Distribution kind) { return kind == Distribution::Normal || kind == Distribution::LogNormal; }

// The members a kind needs; a normal or log-normal may also give low and
// high to truncate it further.
std::vector<Column> NeededMembers(Distribution kind) {
  switch (kind) {
    case Distribution::Fixed:
      return {kValue};
    case Distribution::Uniform:
      return {kLow, kHigh};
    case Distribution::Triangular:
    case Distribution::Pert:
      return {kLow, kMode, kHigh};
    case Distribution::Normal:
    case Distribution::LogNormal:
      return {kMean, kSd};
  }
  return {};
}

// A normal takes mean and sd, plus low and high as cuts, but no value or mode; a uniform takes
// only low and high.
bool TakesMember(Distribution kind, Column c) {
  const std::vector<Column> needed = NeededMembers(kind);
  return std::ranges::find(needed, c) != needed.end() || (Truncated(kind) && (c == kLow || c == kHigh));
}

QString MemberName(Column c, Distribution kind) {
  switch (c) {
    case kValue:
      return u"value"_s;
    case kLow:
      return u"low"_s;
    case kMode:
      return u"mode"_s;
    case kHigh:
      return u"high"_s;
    case kMean:
      return kind == Distribution::LogNormal ? u"mean of the log"_s : u"mean"_s;
    case kSd:
      return kind == Distribution::LogNormal ? u"sd of the log"_s : u"sd"_s;
    default:
      return {};
  }
}

// The values a field allows, where a normal or log-normal without a bound
// of its own is cut.
analysis::Support AllowedRange(const std::string& control) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // A control that is not found, or has another domain, counts as unbounded on both sides.
  const ControlSpec* c = FindControl(control);
  if (c && c->Allowed == Domain::Share) return {0, 1};
  if (c && c->Allowed == Domain::NonNegative) return {0, kInf};
  return {-kInf, kInf};
}

// A number as a member cell shows it: every digit needed to read it back.
QString MemberText(double value) { return std::isfinite(value) ? Qs(FormatRoundTrip(value)) : QString(); }

QTableWidgetItem* ReadOnly(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Only editing is switched off; the cell can still be selected, which removing a row relies on.
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QComboBox* KindChoice() {
  auto* kinds = new QComboBox;
  kinds->setObjectName(u"cboUncertaintyDistribution"_s);
  // The enumerator travels as the item's data, and FollowKind and Inputs cast it back.
  for (Distribution kind : kKinds) kinds->addItem(DistributionCaption(kind), static_cast<int>(kind));
  kinds->setToolTip(
      u"Fixed: one value. Uniform: any value from low to high alike. Triangular and PERT: from low to high, most "
      u"likely at the mode (PERT gathers closer to it). Normal: mean and sd, cut to the field's allowed values "
      u"and to low and high when given. Log-normal: the same for the value's natural log."_s);
  return kinds;
}

}  // namespace

QString DistributionCaption(Distribution kind) {
  switch (kind) {
    case Distribution::Fixed:
      return u"Fixed"_s;
    case Distribution::Uniform:
      return u"Uniform"_s;
    case Distribution::Triangular:
      return u"Triangular"_s;
    case Distribution::Pert:
      return u"PERT"_s;
    case Distribution::Normal:
      return u"Normal"_s;
    case Distribution::LogNormal:
      return u"Log-normal"_s;
  }
  return {};
}

UncertainInputsTable::UncertainInputsTable(std::function<Fields()> fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), choice_(new QComboBox), table_(new QTableWidget(0, kColumns)) {
  choice_->setObjectName(u"cboUncertaintyInput"_s);
  table_->setObjectName(u"tblUncertaintyInputs"_s);
  FillNumberFieldChoice(choice_);
  QPushButton* add = CommandButton("cmdAddUncertaintyInput", u"Add"_s);
  QPushButton* remove = CommandButton("cmdRemoveUncertaintyInput", u"Remove"_s);
  add->setToolTip(u"Add the field chosen on the left, as a uniform distribution you may change in the table."_s);
  remove->setToolTip(u"Remove the selected rows."_s);

  table_->setHorizontalHeaderLabels(
      {u"Input"_s, u"Now"_s, u"Distribution"_s, u"Value"_s, u"Low"_s, u"Mode"_s, u"High"_s, u"Mean"_s, u"Sd"_s});
  table_->horizontalHeaderItem(kMean)->setToolTip(
      u"Normal: the mean of the value. Log-normal: the mean of its "
      u"natural log."_s);
  table_->horizontalHeaderItem(kSd)->setToolTip(
      u"Normal: the sd of the value. Log-normal: the sd of its natural "
      u"log. Must be above 0."_s);
  table_->horizontalHeaderItem(kLow)->setToolTip(
      u"Uniform, triangular, PERT: the smallest value. Normal and "
      u"log-normal: where to cut it below (empty: the field's own limit)."_s);
  table_->horizontalHeaderItem(kHigh)->setToolTip(
      u"Uniform, triangular, PERT: the largest value. Normal and "
      u"log-normal: where to cut it above (empty: the field's own limit)."_s);
  LayOutPickedFields(this, choice_, add, remove, table_, kInput, 12);

  connect(add, &QPushButton::clicked, this, &UncertainInputsTable::AddChosen);
  connect(remove, &QPushButton::clicked, this, &UncertainInputsTable::RemoveSelected);
}

void UncertainInputsTable::AddChosen() {
  const QString control = choice_->currentData().toString();
  if (!control.isEmpty()) Add(Std(control));
}

void UncertainInputsTable::RemoveSelected() { RemoveSelectedRows(table_); }

int UncertainInputsTable::RowOf(const std::string& control) const { return RowOfControl(table_, kInput, control); }

int UncertainInputsTable::Rows() const { return table_->rowCount(); }

bool UncertainInputsTable::Add(const std::string& control) {
  const ControlSpec* c = FindControl(control);
  if (!c || !IsNumberField(*c)) return false;
  // A control already listed keeps its distribution and members; its row is only selected.
  if (const int row = RowOf(control); row >= 0) {
    table_->selectRow(row);
    return true;
  }
  // Parses the fields as they stand at this moment, so the bounds follow what the user has typed
  // and not an earlier state.
  const ParsedRunInputs parsed = ParseRunInputs(fields_());
  const Bounds bounds = DefaultBounds(control, analysis::ValueOf(parsed.Inputs, control));
  analysis::UncertainInput input;
  input.Control = control;
  input.Kind = Distribution::Uniform;
  input.Low = bounds.Low;
  input.High = bounds.High;
  return Add(input);
}

bool UncertainInputsTable::Add(const analysis::UncertainInput& input) {
  const ControlSpec* c = FindControl(input.Control);
  if (!c || !IsNumberField(*c)) return false;
  int row = RowOf(input.Control);
  // Only a new row gets its cells, combo box and connection; an existing row goes straight to
  // having its members overwritten.
  if (row < 0) {
    row = table_->rowCount();
    table_->insertRow(row);
    QTableWidgetItem* caption = ReadOnly(ParameterTable::CaptionOf(input.Control));
    caption->setData(Qt::UserRole, Qs(input.Control));
    caption->setToolTip(Qs(input.Control) + u" \u2014 "_s + Qs(PageName(c->Page)) + u": "_s + Qs(c->Hint()));
    table_->setItem(row, kInput, caption);
    table_->setItem(row, kNow, ReadOnly(Qs(fields_().TextOf(input.Control))));
    // Every member cell gets an item, even one the kind does not take, because the other methods
    // use item(row, column) without testing for null.
    for (int m = kValue; m < kColumns; ++m) table_->setItem(row, m, new QTableWidgetItem);
    QComboBox* kinds = KindChoice();
    table_->setCellWidget(row, kKind, kinds);
    // The connection holds the caption item and asks it for its row when the kind changes. A
    // captured row number would go stale as soon as a row above was removed.
    QTableWidgetItem* anchor = table_->item(row, kInput);
    connect(kinds, &QComboBox::currentIndexChanged, this, [this, anchor] { FollowKind(anchor->row()); });
  }
  const bool truncated = Truncated(input.Kind);
  const std::pair<Column, double> values[] = {{kValue, input.Value}, {kLow, input.Low},   {kMode, input.Mode},
                                              {kHigh, input.High},   {kMean, input.Mean}, {kSd, input.Sd}};
  const analysis::Support allowed = AllowedRange(input.Control);
  // Overwrites all six members, so nothing from the row's earlier kind is left. For a field
  // limited to 0 to 1, a normal with low 0 and high 0.8 shows an empty low and 0.8; Inputs puts
  // the 0 back from the field's range.
  for (const auto& [column, value] : values) {
    QString text = TakesMember(input.Kind, column) ? MemberText(value) : QString();
    // A truncation no tighter than the field's own is left empty.
    if (truncated && ((column == kLow && value <= allowed.Low) || (column == kHigh && value >= allowed.High)))
      text.clear();
    table_->item(row, column)->setText(text);
  }
  auto* kinds = static_cast<QComboBox*>(table_->cellWidget(row, kKind));
  // Without this, a changed index would run FollowKind from the signal as well as from the call
  // below. That call is needed in any case, since setting the same index emits nothing and a new
  // row must still be greyed.
  const QSignalBlocker quiet(kinds);
  kinds->setCurrentIndex(kinds->findData(static_cast<int>(input.Kind)));
  FollowKind(row);
  table_->selectRow(row);
  return true;
}

void UncertainInputsTable::SetInputs(const std::vector<analysis::UncertainInput>& inputs) {
  table_->setRowCount(0);
  // An input that Add refuses is left out, and a second input for the same control overwrites the
  // first one's row.
  for (const analysis::UncertainInput& input : inputs) Add(input);
}

bool UncertainInputsTable::SetKind(const std::string& control, Distribution kind) {
  const int row = RowOf(control);
  if (row < 0) return false;
  auto* kinds = static_cast<QComboBox*>(table_->cellWidget(row, kKind));
  // When this changes the kind, the combo box's signal runs FollowKind, which fills and greys the
  // row.
  kinds->setCurrentIndex(kinds->findData(static_cast<int>(kind)));
  return true;
}

bool UncertainInputsTable::SetMember(const std::string& control, const QString& member, const QString& text) {
  const int row = RowOf(control);
  if (row < 0) return false;
  for (const auto& [name, column] : kMembers) {
    if (member != QLatin1String(name)) continue;
    // The text is stored as given; whether it is a number is checked only when Inputs reads the
    // row.
    table_->item(row, column)->setText(text);
    return true;
  }
  return false;
}

void UncertainInputsTable::FollowKind(int row) {
  const auto kind =
      static_cast<Distribution>(static_cast<QComboBox*>(table_->cellWidget(row, kKind))->currentData().toInt());
  const double now = ParseLenientNumber(Std(table_->item(row, kNow)->text()));
  // Tells an empty or unreadable cell apart from a number, so low and high count below only when
  // they are really there.
  auto number = [this, row](Column c) -> std::optional<double> {
    const std::string text = Std(table_->item(row, c)->text());
    if (!IsNumberText(text)) return std::nullopt;
    return ParseLenientNumber(text);
  };
  // An empty member the kind needs starts from what the row already says.
  const std::optional<double> low = number(kLow), high = number(kHigh);
  // Low and high were read before any cell is filled, so the middle comes from the previous kind's
  // bounds. A uniform from 2 to 6 turned into a PERT gets mode 4; without both bounds the field's
  // current value is used.
  const double middle = low && high ? (*low + *high) / 2 : now;
  for (Column c : NeededMembers(kind)) {
    // Only empty cells are filled, so a number survives a change of kind even while its cell is
    // greyed. A uniform's low and high therefore stay on as cuts when the row becomes normal.
    if (!table_->item(row, c)->text().trimmed().isEmpty()) continue;
    double start = now;
    if (c == kMode) start = middle;
    // A log-normal's mean is on the log scale, so it starts at the log of the current value, or at
    // 0 when that value has no log.
    if (c == kMean) start = kind == Distribution::LogNormal ? (now > 0 ? std::log(now) : 0.0) : middle;
    // Takes the range as four sds wide: 2 to 6 gives sd 1 about mean 4. Otherwise it starts at 1,
    // since an sd must be above 0.
    if (c == kSd) start = low && high && *high > *low && kind == Distribution::Normal ? (*high - *low) / 4 : 1.0;
    // A current value of 5 gives 0 to 10. The least distance of 1 keeps the two ends apart when
    // the value is 0.
    if (c == kLow) start = now - std::max(1.0, std::fabs(now));
    if (c == kHigh) start = now + std::max(1.0, std::fabs(now));
    table_->item(row, c)->setText(MemberText(start));
  }
  const QColor unused = palette().color(QPalette::Disabled, QPalette::Base);
  for (int c = kValue; c < kColumns; ++c) {
    QTableWidgetItem* item = table_->item(row, c);
    const bool takes = TakesMember(kind, static_cast<Column>(c));
    // The text of a locked cell is kept, and Inputs skips it because it goes by the kind and not
    // by the flags.
    item->setFlags(takes ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    item->setBackground(takes ? QBrush() : QBrush(unused));
    item->setForeground(takes ? QBrush() : QBrush(palette().color(QPalette::Disabled, QPalette::Text)));
    item->setToolTip(
        takes ? QString()
              : u"%1 takes no %2."_s.arg(DistributionCaption(kind), MemberName(static_cast<Column>(c), kind)));
  }
}

void UncertainInputsTable::RefreshNow() {
  // Takes the fields once for all rows. Only the "Now" column changes; the members stay as
  // entered.
  const Fields now = fields_();
  for (int r = 0; r < table_->rowCount(); ++r)
    table_->item(r, kNow)->setText(Qs(now.TextOf(Std(table_->item(r, kInput)->data(Qt::UserRole).toString()))));
}

std::vector<analysis::UncertainInput> UncertainInputsTable::Inputs(QString* problem) const {
  std::vector<analysis::UncertainInput> out;
  // An empty result also comes from an empty table. `problem` is written only on a refusal and may
  // be null, so a caller that needs to tell the two apart must pass one that starts empty.
  auto refuse = [problem](const QString& text) {
    if (problem) *problem = text;
    return std::vector<analysis::UncertainInput>{};
  };
  for (int r = 0; r < table_->rowCount(); ++r) {
    analysis::UncertainInput input;
    input.Control = Std(table_->item(r, kInput)->data(Qt::UserRole).toString());
    input.Kind =
        static_cast<Distribution>(static_cast<QComboBox*>(table_->cellWidget(r, kKind))->currentData().toInt());
    const QString named = u"\"%1\" (%2)"_s.arg(table_->item(r, kInput)->text(), Qs(input.Control));
    const analysis::Support allowed = AllowedRange(input.Control);
    // Sets the field's own limits first, so a cut left empty below keeps them.
    if (Truncated(input.Kind)) {
      input.Low = allowed.Low;
      input.High = allowed.High;
    }
    // Maps each member column to the input's field for it. The columns before kValue stay null,
    // which is why the loop must start at kValue.
    double* slots[kColumns] = {};
    slots[kValue] = &input.Value;
    slots[kLow] = &input.Low;
    slots[kMode] = &input.Mode;
    slots[kHigh] = &input.High;
    slots[kMean] = &input.Mean;
    slots[kSd] = &input.Sd;
    for (int c = kValue; c < kColumns; ++c) {
      if (!TakesMember(input.Kind, static_cast<Column>(c))) continue;
      const std::string text = Std(table_->item(r, c)->text().trimmed());
      const bool optional = Truncated(input.Kind) && (c == kLow || c == kHigh);
      if (optional && text.empty()) continue;
      // An empty cell is refused here too, unless it is an optional cut, which the line above has
      // already passed over.
      if (!IsNumberText(text))
        return refuse(u"The %1 of the uncertain input %2 must be a number; it is \"%3\"."_s.arg(
            MemberName(static_cast<Column>(c), input.Kind), named, Qs(text)));
      *slots[c] = ParseLenientNumber(text);
    }
    // An empty answer means the input is accepted; otherwise it is the reason, quoted in the
    // message.
    if (const std::string why = analysis::CheckUncertainInput(input); !why.empty())
      return refuse(u"The uncertain input %1, %2, is refused: %3"_s.arg(
          named, DistributionCaption(input.Kind).toLower(), Qs(why)));
    out.push_back(input);
  }
  return out;
}

}  // namespace torv::ui
