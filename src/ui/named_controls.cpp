/*
 * Builds the standard controls with their object names set, and holds the few subclasses that
 * change how a control sizes itself or answers a click. The builder functions return controls
 * without a parent, so the caller must place them in a layout or under a parent that takes
 * ownership. The subclasses work through their size hints, which layouts ask for again when a font
 * or text changes.
 */
#include "ui/named_controls.h"

#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace torv::ui {

// A click on a greyed box ticks it, since only a ticked box is cleared.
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

// Twelve average characters, whatever the text. QLabel's own minimum would follow the text's width
// and keep the layout from narrowing the label far enough to shorten a long path.
QSize ElidingLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

// Shortens full_ rather than the text on show, so characters dropped at a narrow width come back
// when the label widens.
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
  // Multiplies before dividing to keep the fraction: a width of 64 becomes 64 * 18 / 12 = 96 in an
  // 18-pixel font, and stays 64 at 12 pixels or below. QFontInfo gives a pixel size even for a
  // font set in points.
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
    // Adds the label's margins and one spare pixel to the text's width. The height is then asked
    // for at that same width, which needs the word wrap that WrappingLabel() turns on.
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
  // In a dialog, Qt makes push buttons auto-default, and Enter in a text box could then press one.
  button->setAutoDefault(false);
  return button;
}

QFrame* SeparatorLine() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace torv::ui
