#pragma once
// Small builders for the window's standard controls. Every control carries
// its control name as its Qt object name, so the window, the field binding,
// the tests and users' scripts find it by that name.
#include <QAnyStringView>
#include <QCheckBox>
#include <QLabel>
#include <QString>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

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

}  // namespace torv::ui
