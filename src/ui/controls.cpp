/*
 * Creates the window's basic controls with shared settings, and implements a check box and a label
 * with behaviour of their own. The simple builders return widgets without a parent, for the caller
 * to place in a layout. Larger ones are built on them: a fields frame combines a frame, its grid,
 * wrapping captions and text boxes.
 */
#include "ui/controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "ui/stale_results.h"

namespace torv::ui {

// Once a box has been set to greyed, Qt counts it as three-state and its own cycle would include
// grey. Here a click on a greyed box ticks it, and the next one clears it.
void CheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

ElidingLabel::ElidingLabel(QAnyStringView name) {
  setObjectName(name);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidingLabel::SetFullText(const QString& text) {
  // The whole text is kept apart because the label's own text is the shortened one; widening the
  // label could not bring back the lost middle otherwise.
  full_ = text;
  setToolTip(text);
  Elide();
}

// QLabel's own minimum width follows its text and would stop the layout from narrowing the label,
// so about twelve characters are asked for instead.
QSize ElidingLabel::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidingLabel::Elide() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, contentsRect().width()))); }

QLineEdit* TextBox(QAnyStringView name, int width) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setFixedWidth(width);
  return box;
}

QLabel* Label(const QString& caption, QAnyStringView name) {
  auto* label = new QLabel(caption);
  label->setTextFormat(Qt::PlainText);  // captions as written, doubled spaces and all
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

QLabel* WrappingLabel(const QString& caption, QAnyStringView name) {
  QLabel* label = Label(caption, name);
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
  // In a dialog, an auto-default button could be pressed by Enter typed in another control.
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
  banner->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #5a4300; border: 1px solid #d9b84a;"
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

QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::initializer_list<FieldLine> lines) {
  QGroupBox* frame = Frame(name, caption);
  QGridLayout* grid = FrameGrid(frame);
  int row = 0;
  for (const FieldLine& line : lines) {
    grid->addWidget(WrappingLabel(line.Caption), row, 0);
    // The box is aligned to the top so that it stays level with the first line of a wrapped
    // caption.
    grid->addWidget(TextBox(line.Control), row, 1, Qt::AlignTop);
    ++row;
  }
  grid->setColumnStretch(0, 1);
  return frame;
}

}  // namespace torv::ui
