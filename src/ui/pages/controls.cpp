#include "ui/pages/controls.h"

#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/run/stale_results.h"
#include "ui/window_geometry.h"

namespace torv::ui {

void CheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

ElidingLabel::ElidingLabel(QAnyStringView name) {
  setObjectName(name);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidingLabel::SetFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  Elide();
}

QSize ElidingLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidingLabel::Elide() {
  setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, contentsRect().width())));
}

namespace {

// A text box as wide as laid out for the window's 12-pixel font, and wider
// in proportion in a larger font, so that its number is never cut off.
class FixedTextBox : public QLineEdit {
 public:
  explicit FixedTextBox(int width) : width_(width) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }
  QSize sizeHint() const override { return {Width(), QLineEdit::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {Width(), QLineEdit::minimumSizeHint().height()}; }

 private:
  int Width() const { return width_ * std::max(12, QFontInfo(font()).pixelSize()) / 12; }
  int width_;
};

}  // namespace

QLineEdit* TextBox(QAnyStringView name, int width) {
  auto* box = new FixedTextBox(width);
  box->setObjectName(name);
  return box;
}

namespace {

template <typename Control>
Control* NamedControl(QAnyStringView name, const QString& caption) {
  auto* control = new Control(caption);
  control->setObjectName(name);
  return control;
}

QLabel* PlainCaption(QLabel* label, QAnyStringView name) {
  label->setTextFormat(Qt::PlainText);  // captions as written, doubled spaces and all
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

// Asks for the width of its text on one line, and wraps only when it is
// given less.
class WrappingCaption : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override {
    const QMargins m = contentsMargins();
    const int oneLine = fontMetrics().horizontalAdvance(text()) + 2 * margin() + m.left() + m.right() + 1;
    return {oneLine, heightForWidth(oneLine)};
  }
};

}  // namespace

QLabel* Label(const QString& caption, QAnyStringView name) { return PlainCaption(new QLabel(caption), name); }

QLabel* WrappingLabel(const QString& caption, QAnyStringView name) {
  QLabel* label = PlainCaption(new WrappingCaption(caption), name);
  label->setWordWrap(true);
  return label;
}

QGroupBox* Frame(QAnyStringView name, const QString& caption) { return NamedControl<QGroupBox>(name, caption); }

CheckBox* CheckBoxControl(QAnyStringView name, const QString& caption) { return NamedControl<CheckBox>(name, caption); }

QRadioButton* OptionButton(QAnyStringView name, const QString& caption) {
  return NamedControl<QRadioButton>(name, caption);
}

QPushButton* CommandButton(QAnyStringView name, const QString& caption) {
  auto* button = NamedControl<QPushButton>(name, caption);
  button->setAutoDefault(false);
  return button;
}

QFrame* SeparatorLine() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QLabel* StaleResultsLabel() {
  QLabel* banner = Label(QString::fromLatin1(kStaleMarkerText), kStaleMarkerName);
  banner->setToolTip(QStringLiteral("The results below came from other inputs. Run the model again to update them."));
  banner->setStyleSheet(
      QStringLiteral("QLabel { background: #fff3c4; color: #5a4300; border: 1px solid #d9b84a;"
                     " padding: 2px 6px; font-weight: bold; }"));
  banner->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  banner->hide();
  return banner;
}

QGridLayout* FrameGrid(QWidget* frame) {
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(8, 4, 8, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  return grid;
}

void KeepFieldsBesideLabels(QGridLayout& grid, int firstFreeColumn) { grid.setColumnStretch(firstFreeColumn, 1); }

QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::span<const FieldLine> lines,
                       Qt::Alignment boxAlignment) {
  QGroupBox* frame = Frame(name, caption);
  QGridLayout* grid = FrameGrid(frame);
  int row = 0;
  for (const FieldLine& line : lines) {
    grid->addWidget(WrappingLabel(line.Caption), row, 0);
    grid->addWidget(TextBox(line.Control), row, 1, boxAlignment);
    ++row;
  }
  KeepFieldsBesideLabels(*grid, 2);
  return frame;
}

QVBoxLayout* FieldsColumn(std::initializer_list<FieldsFrameSpec> frames) {
  auto* column = new QVBoxLayout;
  for (const FieldsFrameSpec& frame : frames) column->addWidget(FieldsFrame(frame.Name, frame.Caption, frame.Lines));
  column->addStretch(1);
  return column;
}

QString SizeControlName(const char* stem, const SizeRow& size) {
  return QLatin1String(stem) + QLatin1String(size.Suffix);
}

QLabel* ColumnHeading(const QString& caption) {
  QLabel* heading = WrappingLabel(caption);
  heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  return heading;
}

void AddSizeRows(QGridLayout& grid, int firstRow, std::initializer_list<const char*> stems, int width) {
  int row = firstRow;
  for (const SizeRow& size : kSizeRows) {
    grid.addWidget(Label(QLatin1String(size.RowLabel)), row, 0);
    int column = 1;
    for (const char* stem : stems)
      grid.addWidget(TextBox(SizeControlName(stem, size), width), row, column++, Qt::AlignHCenter);
    ++row;
  }
}

QVBoxLayout* CompactColumn(QGroupBox* frame) {
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(8, 2, 8, 4);
  column->setSpacing(2);
  return column;
}

void TwoColumnPage(QWidget& page, QLayout* left, QLayout* right) {
  auto* columns = new QHBoxLayout(ScrollingBody(page));
  columns->setContentsMargins(8, 6, 8, 6);
  columns->setSpacing(8);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
}

}  // namespace torv::ui
