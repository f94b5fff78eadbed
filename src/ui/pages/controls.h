#pragma once
// Small builders for the window's standard controls. Every control carries
// its control name as its Qt object name, so the window, the field binding,
// the tests and users' scripts find it by that name.
#include <QAnyStringView>
#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <initializer_list>
#include <span>

class QFrame;
class QGridLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace torv::ui {

// A check box whose clicks move between cleared and ticked only; the greyed
// state (2) is set by a loaded scenario, never by a click.
class CheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override;
};

// A one-line label whose text, a path, is shortened in the middle to the
// width it is given; its hint holds the whole text.
class ElidingLabel : public QLabel {
 public:
  explicit ElidingLabel(QAnyStringView name);
  void SetFullText(const QString& text);
  QString FullText() const { return full_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString full_;
};

QLineEdit* TextBox(QAnyStringView name, int width = 64);
QLabel* Label(const QString& caption, QAnyStringView name = {});
// A label that may wrap onto a second line when its column is narrow.
QLabel* WrappingLabel(const QString& caption, QAnyStringView name = {});
QGroupBox* Frame(QAnyStringView name, const QString& caption);
CheckBox* CheckBoxControl(QAnyStringView name, const QString& caption);
QRadioButton* OptionButton(QAnyStringView name, const QString& caption);
QPushButton* CommandButton(QAnyStringView name, const QString& caption);
QFrame* SeparatorLine();
// The hidden "Inputs changed since this run" banner of a result page.
QLabel* StaleResultsLabel();

// A grid layout for a frame's body, with the window's compact spacing.
QGridLayout* FrameGrid(QWidget* frame);

// A wider frame gives its room to the empty column `firstFreeColumn`, right
// of the fields, so that captions and their boxes stay side by side.
void KeepFieldsBesideLabels(QGridLayout& grid, int firstFreeColumn);

// A frame of captioned text boxes, one a line, the caption left of its box
// and the box level with its caption's first line (or as `boxAlignment` says).
struct FieldLine {
  QString Caption;
  const char* Control;
};
QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::span<const FieldLine> lines,
                       Qt::Alignment boxAlignment = Qt::AlignTop);
inline QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::initializer_list<FieldLine> lines,
                              Qt::Alignment boxAlignment = Qt::AlignTop) {
  return FieldsFrame(name, caption, std::span<const FieldLine>(lines.begin(), lines.size()), boxAlignment);
}

// A column of such frames, top to bottom, with the spare room below them.
struct FieldsFrameSpec {
  const char* Name;
  QString Caption;
  std::span<const FieldLine> Lines;
};
QVBoxLayout* FieldsColumn(std::initializer_list<FieldsFrameSpec> frames);

// The label of a per-size row ("Large:") and the control-name suffix.
struct SizeRow {
  const char* RowLabel;
  const char* Suffix;
};
inline constexpr SizeRow kSizeRows[] = {{"Large:", "Large"}, {"Small:", "Small"}, {"Very Small:", "VerySmall"}};
inline constexpr const char* kPlantsLabels[] = {"Large Plants", "Small Plants", "Very Small Plants"};

// A per-size control's name: the stem and the size's suffix ("txtNLotLarge").
QString SizeControlName(const char* stem, const SizeRow& size);

// A heading centred over its column, wrapping if need be, resting on the
// line below it.
QLabel* ColumnHeading(const QString& caption);

// A row per plant size from `firstRow` down: the size's label, then a text
// box `width` wide per stem, centred in the columns after it.
void AddSizeRows(QGridLayout& grid, int firstRow, std::initializer_list<const char*> stems, int width);

// A frame's column of option buttons or check boxes, closely spaced.
QVBoxLayout* CompactColumn(QGroupBox* frame);

// Lays out `page` as two equally wide columns, in a body that scrolls when
// the window is smaller than the layout.
void TwoColumnPage(QWidget& page, QLayout* left, QLayout* right);

}  // namespace torv::ui
