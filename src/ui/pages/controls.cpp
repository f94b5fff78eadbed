#include "ui/pages/controls.h"

#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "ui/run/stale_results.h"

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

QLabel* Label(const QString& caption, QAnyStringView name) {
  auto* label = new QLabel(caption);
  label->setTextFormat(Qt::PlainText);  // captions as written, doubled spaces and all
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

namespace {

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

QLabel* WrappingLabel(const QString& caption, QAnyStringView name) {
  auto* label = new WrappingCaption(caption);
  label->setTextFormat(Qt::PlainText);  // captions as written, doubled spaces and all
  if (!name.isEmpty()) label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

QGroupBox* Frame(QAnyStringView name, const QString& caption) {
  auto* frame = new QGroupBox(caption);
  frame->setObjectName(name);
  return frame;
}

CheckBox* CheckBoxControl(QAnyStringView name, const QString& caption) {
  auto* box = new CheckBox(caption);
  box->setObjectName(name);
  return box;
}

QRadioButton* OptionButton(QAnyStringView name, const QString& caption) {
  auto* option = new QRadioButton(caption);
  option->setObjectName(name);
  return option;
}

QPushButton* CommandButton(QAnyStringView name, const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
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

QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::initializer_list<FieldLine> lines) {
  QGroupBox* frame = Frame(name, caption);
  QGridLayout* grid = FrameGrid(frame);
  int row = 0;
  for (const FieldLine& line : lines) {
    grid->addWidget(WrappingLabel(line.Caption), row, 0);
    grid->addWidget(TextBox(line.Control), row, 1, Qt::AlignTop);
    ++row;
  }
  KeepFieldsBesideLabels(*grid, 2);
  return frame;
}

}  // namespace torv::ui
