// Cut, Copy and Paste of the Edit menu, by menu item and by Ctrl+X, Ctrl+C
// and Ctrl+V, on a text box, on a results grid and on any other control.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "ui/field_binding.h"
#include "ui/run/result_grid.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

// Runs Cut, Copy and Paste by both routes a user has and checks the control and the clipboard
// afterwards. The data functions pair commands with routes; the tests set known text, hand the
// command to Perform and compare. Each row gets its own window from init, but the clipboard
// outlives the window, so a test that depends on its contents has to set them itself. Focus
// decides what a command acts on, so the window must be active first.
struct Command {
  const char* MenuItem;
  Qt::Key Key;
};

// Any name but cut or copy gives paste, so a new command needs its own line here.
Command CommandNamed(const QString& name) {
  if (name == u"cut"_s) return {"mnuCut", Qt::Key_X};
  if (name == u"copy"_s) return {"mnuCopy", Qt::Key_C};
  return {"mnuPaste", Qt::Key_V};
}

}  // namespace

class WindowEditTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup() { w_.reset(); }
  void textBox_data();
  void textBox();
  void multiLineTextBoxHandsOverLineBreaks();
  void grid_data();
  void grid();
  void gridCaptionsAreNeverPastedOver();
  void otherControlsLeaveTheClipboardAlone_data();
  void otherControlsLeaveTheClipboardAlone();

 private:
  void Perform(const QString& command, bool viaKeys, QWidget* focused);
  std::unique_ptr<WindowUnderTest> w_;
};

// QtTest calls this before each row of a table as well as before each plain test. Shortcuts and
// focus belong to the active window, so the body runs only once the window is active.
void WindowEditTest::init() {
  w_ = std::make_unique<WindowUnderTest>();
  w_->Window->show();
  w_->Window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w_->Window.get()));
}

// Both routes begin by focusing the control, since trigger() passes no word of which control is
// meant. A failed comparison here returns from this helper only; the caller then goes on to its
// own checks.
void WindowEditTest::Perform(const QString& command, bool viaKeys, QWidget* focused) {
  focused->setFocus();
  QCOMPARE(w_->Window->focusWidget(), focused);
  const Command c = CommandNamed(command);
  if (viaKeys) {
    QTest::keyClick(focused, c.Key, Qt::ControlModifier);
    return;
  }
  for (QAction* action : w_->Window->findChildren<QAction*>())
    if (action->objectName() == QLatin1String(c.MenuItem)) action->trigger();
}

void WindowEditTest::textBox_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("viaKeys");
  QTest::addColumn<int>("selectionStart");
  QTest::addColumn<int>("selectionLength");
  QTest::addColumn<QString>("text");       // after the command; the box starts with "12345"
  QTest::addColumn<QString>("clipboard");  // after the command; it starts with "xy"
  // Start counts from 0: start 1 and length 3 in "12345" select "234", so cut leaves "15" and
  // paste gives "1xy5". With length 0, Start is the caret, and pasting at 2 gives "12xy345".
  const struct {
    const char* Name;
    const char* Command;
    int Start, Length;
    const char *Text, *Clipboard;
  } cases[] = {
      {"copy a selection", "copy", 1, 3, "12345", "234"},
      {"copy with nothing selected empties the clipboard", "copy", 2, 0, "12345", ""},
      {"cut a selection", "cut", 1, 3, "15", "234"},
      {"cut with nothing selected", "cut", 2, 0, "12345", ""},
      {"paste over a selection", "paste", 1, 3, "1xy5", "xy"},
      {"paste at the caret", "paste", 2, 0, "12xy345", "xy"},
  };
  for (const auto& c : cases)
    for (bool keys : {false, true})
      QTest::addRow("%s, by %s", c.Name, keys ? "keys" : "menu")
          << QString::fromUtf8(c.Command) << keys << c.Start << c.Length << QString::fromUtf8(c.Text)
          << QString::fromUtf8(c.Clipboard);
}

void WindowEditTest::textBox() {
  QFETCH(QString, command);
  QFETCH(bool, viaKeys);
  QFETCH(int, selectionStart);
  QFETCH(int, selectionLength);
  QFETCH(QString, text);
  QFETCH(QString, clipboard);
  w_->Find<QTabWidget>("tabTORVMain")->setCurrentIndex(5);
  auto* box = w_->Find<QLineEdit>("txtOutputFile");
  box->setText(u"12345"_s);
  QApplication::clipboard()->setText(u"xy"_s);
  // Focus comes before the selection, so Perform finds the box focused already and its setFocus
  // cannot disturb the selection or caret.
  box->setFocus();
  if (selectionLength > 0) box->setSelection(selectionStart, selectionLength);
  else box->setCursorPosition(selectionStart);
  Perform(command, viaKeys, box);
  QCOMPARE(box->text(), text);
  QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// Qt separates lines inside a text document with its own paragraph characters, so this pins that
// cut puts plain \n breaks on the clipboard. Paste then uses the text that cut left there.
void WindowEditTest::multiLineTextBoxHandsOverLineBreaks() {
  auto* box = w_->Find<QPlainTextEdit>("txtDescription");
  box->setPlainText(u"first line\nsecond line"_s);
  box->selectAll();
  Perform(u"cut"_s, false, box);
  QCOMPARE(QApplication::clipboard()->text(), u"first line\nsecond line"_s);
  QCOMPARE(box->toPlainText(), QString());
  Perform(u"paste"_s, true, box);
  QCOMPARE(box->toPlainText(), u"first line\nsecond line"_s);
}

// On the calibration grid at start-up: rows 1 and 2 of "FDA" hold
// "7.4E-06" and "3.7E-05"; "Retail" and "PP Large" are empty.
void WindowEditTest::grid_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("viaKeys");
  QTest::addColumn<QString>("clipboardBefore");
  QTest::addColumn<QStringList>("cellsAfter");  // rows 1-2, columns 1-3, row by row
  QTest::addColumn<QString>("clipboardAfter");
  // The six cells run (1,1) to (1,3), then (2,1) to (2,3). Copied text keeps a tab for each empty
  // cell and has no line end after the last row.
  const QStringList start{u"7.4E-06"_s, QString(), QString(), u"3.7E-05"_s, QString(), QString()};
  for (bool keys : {false, true}) {
    const char* by = keys ? "keys" : "menu";
    QTest::addRow("copy the range, by %s", by)
        << u"copy"_s << keys << u"old"_s << start << u"7.4E-06\t\t\n3.7E-05\t\t"_s;
    QTest::addRow("cut the range, by %s", by)
        << u"cut"_s << keys << u"old"_s << QStringList(6, QString()) << u"7.4E-06\t\t\n3.7E-05\t\t"_s;
    QTest::addRow("paste a block of the range's size, by %s", by)
        << u"paste"_s << keys << u"a\tb\tc\r\nd\te\tf\r\n"_s
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s} << u"a\tb\tc\r\nd\te\tf\r\n"_s;
    QTest::addRow("paste a smaller block, by %s", by)
        << u"paste"_s << keys << u"a\tb"_s << QStringList{u"a"_s, u"b"_s, QString(), u"3.7E-05"_s, QString(), QString()}
        << u"a\tb"_s;
    // The range is two rows by three columns, so d and h fall off the right and i off the bottom,
    // leaving a b c and e f g. The cell where i would land, (3,1), is checked in grid.
    QTest::addRow("paste a larger block, by %s", by)
        << u"paste"_s << keys << u"a\tb\tc\td\ne\tf\tg\th\ni"_s
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"e"_s, u"f"_s, u"g"_s} << u"a\tb\tc\td\ne\tf\tg\th\ni"_s;
  }
}

void WindowEditTest::grid() {
  QFETCH(QString, command);
  QFETCH(bool, viaKeys);
  QFETCH(QString, clipboardBefore);
  QFETCH(QStringList, cellsAfter);
  QFETCH(QString, clipboardAfter);
  w_->Find<QTabWidget>("tabTORVMain")->setCurrentIndex(5);
  auto* grid = w_->Find<ResultGrid>("flxCalibration");
  QApplication::clipboard()->setText(clipboardBefore);
  grid->setFocus();
  // Making a cell current also selects it alone, so the range has to be selected afterwards.
  grid->setCurrentCell(1, 1);
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 3), true);
  Perform(command, viaKeys, grid);
  QStringList cells;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) cells << grid->Text(r, c);
  QCOMPARE(cells, cellsAfter);
  QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
  QCOMPARE(grid->Text(3, 1), u"2.7E-04"_s);  // outside the range
}

// The block is as wide as the whole grid, label column included. The paste has to start at (1,1),
// so it fills columns 1 to 4 and drops the fifth x; (2,4) is the last cell filled and row 3 stays
// empty.
void WindowEditTest::gridCaptionsAreNeverPastedOver() {
  w_->Find<QTabWidget>("tabTORVMain")->setCurrentIndex(7);
  auto* grid = w_->Find<ResultGrid>("flxOutputStats");
  const TextGrid before = grid->Texts();
  QApplication::clipboard()->setText(u"x\tx\tx\tx\tx\nx\tx\tx\tx\tx"_s);
  grid->setFocus();
  grid->selectAll();
  Perform(u"paste"_s, false, grid);
  for (int c = 0; c < grid->columnCount(); ++c) QCOMPARE(grid->Text(0, c).toStdString(), before.Text(0, c));
  for (int r = 0; r < grid->rowCount(); ++r) QCOMPARE(grid->Text(r, 0).toStdString(), before.Text(r, 0));
  QCOMPARE(grid->Text(1, 1), u"x"_s);
  QCOMPARE(grid->Text(2, 4), u"x"_s);
  QCOMPARE(grid->Text(3, 1), QString());
}

void WindowEditTest::otherControlsLeaveTheClipboardAlone_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("viaKeys");
  for (const char* command : {"cut", "copy", "paste"})
    for (bool keys : {false, true})
      QTest::addRow("%s by %s", command, keys ? "keys" : "menu") << QString::fromUtf8(command) << keys;
}

// A push button stands for the other controls. Comparing the text fields before and after shows up
// a command that reached a text box instead, and RunInProgress one that set off the button.
void WindowEditTest::otherControlsLeaveTheClipboardAlone() {
  QFETCH(QString, command);
  QFETCH(bool, viaKeys);
  w_->Find<QTabWidget>("tabTORVMain")->setCurrentIndex(5);
  w_->Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  const Fields before = ReadFields(*w_->Window);
  QApplication::clipboard()->setText(u"keep"_s);
  auto* button = w_->Find<QPushButton>("cmdRunModel");
  button->setFocusPolicy(Qt::StrongFocus);
  Perform(command, viaKeys, button);
  QCOMPARE(QApplication::clipboard()->text(), u"keep"_s);
  QVERIFY(ReadFields(*w_->Window).Text == before.Text);
  QVERIFY(!w_->Window->RunInProgress());
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowEditTest)
#include "window_edit_test.moc"
