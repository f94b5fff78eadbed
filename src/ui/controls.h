#pragma once
// Small builders for the window's standard controls. Every control carries
// its control name as its Qt object name, so the window, the field binding,
// the tests and users' scripts find it by that name.
#include <QCheckBox>
#include <QAnyStringView>
#include <QString>
#include <initializer_list>

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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

// A frame of captioned text boxes, one a line, the caption left of its box.
struct FieldLine {
  QString Caption;
  const char* Control;
};
QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::initializer_list<FieldLine> lines);

}  // namespace torv::ui
