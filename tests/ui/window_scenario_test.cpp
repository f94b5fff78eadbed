// The scenario as a document: the current file after New and Example Data,
// the title that names it and marks unsaved changes, the Save / Discard /
// Cancel question before Exit, the close button, New, Open and Example Data
// throw changes away, and the suffix Save As adds.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>

#include "ui/result_grid.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::MenuItem;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Title(const QString& name) { return name + u"[*] \u2014 Torv"_s; }

// Loads the example and saves it as a.dat, so the window has a current file
// and nothing unsaved. Returns a.dat's path.
QString SavedAsA(WindowUnderTest& w) {
  const QString path = w.Folder.filePath(u"a.dat"_s);
  if (!testing::LoadExample(w).isEmpty()) return {};
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuSaveAs")->trigger();
  return path;
}

// The commands that would throw unsaved changes away, with what each needs
// answered once the question is past and how to see that it went ahead.
enum class Action { Exit, Close, New, Open, ExampleData };

void Perform(WindowUnderTest& w, Action action) {
  switch (action) {
    case Action::Exit:
      MenuItem(w, "mnuExit")->trigger();
      break;
    case Action::Close:
      w.Window->close();
      break;
    case Action::New:
      MenuItem(w, "mnuNew")->trigger();
      break;
    case Action::Open:
      MenuItem(w, "mnuOpen")->trigger();
      break;
    case Action::ExampleData:
      w.Window->cmdExampleData_Click();
      break;
  }
}

void AnswerFollowUps(WindowUnderTest& w, Action action, const QString& otherFile) {
  if (action == Action::New || action == Action::ExampleData) w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  if (action == Action::Open) w.Dialogs.Paths.push_back(otherFile);
}

bool WentAhead(const WindowUnderTest& w, Action action, const QString& otherFile) {
  switch (action) {
    case Action::Exit:
    case Action::Close:
      return !w.Window->isVisible();
    case Action::New:
      return w.Find<QLineEdit>("txtNLots")->text().isEmpty();
    case Action::Open:
      return w.Window->CurrentScenarioPath() == otherFile;
    case Action::ExampleData:
      return w.Find<QLineEdit>("txtRunName")->text() != u"Edited"_s;
  }
  return false;
}

}  // namespace

class WindowScenarioTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void saveAfterNewAsksForAName();
  void saveAfterExampleDataAsksForAName();
  void titleNamesTheFileAndMarksChanges();
  void onlyScenarioInputsCountAsChanges();
  void unsavedChangesAreOffered_data();
  void unsavedChangesAreOffered();
  void savingThatDoesNotHappenCancelsTheAction_data();
  void savingThatDoesNotHappenCancelsTheAction();
  void noQuestionWithoutChanges_data();
  void noQuestionWithoutChanges();
  void saveAsAddsTheSuffix();
};

// Save after New once wrote the blank scenario, every number 0, over the file
// the previous scenario came from.
void WindowScenarioTest::saveAfterNewAsksForAName() {
  WindowUnderTest w;
  const QString a = SavedAsA(w);
  QVERIFY(QFile::exists(a));
  const QByteArray saved = Bytes(a);
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  MenuItem(w, "mnuNew")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());
  QCOMPARE(w.Window->windowTitle(), Title(u"Untitled"_s));
  QVERIFY(!w.Window->isWindowModified());

  w.Dialogs.Paths.push_back(QString());  // the name is not given
  MenuItem(w, "mnuSave")->trigger();
  QCOMPARE(w.Dialogs.FileRequests.size(), size_t{2});
  QCOMPARE(w.Dialogs.FileRequests.back().Kind, FileDialogKind::Save);
  QCOMPARE(w.Dialogs.FileRequests.back().Title, u"Save As"_s);
  QCOMPARE(Bytes(a), saved);

  const QString b = w.Folder.filePath(u"b.dat"_s);
  w.Dialogs.Paths.push_back(b);
  MenuItem(w, "mnuSave")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), b);
  QVERIFY(QFile::exists(b));
  QCOMPARE(Bytes(a), saved);
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowScenarioTest::saveAfterExampleDataAsksForAName() {
  WindowUnderTest w;
  const QString a = SavedAsA(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"2000"_s);
  MenuItem(w, "mnuSave")->trigger();
  const QByteArray saved = Bytes(a);
  LOAD_EXAMPLE(w);
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());
  w.Dialogs.Paths.push_back(QString());
  MenuItem(w, "mnuSave")->trigger();
  QCOMPARE(w.Dialogs.FileRequests.back().Kind, FileDialogKind::Save);
  QCOMPARE(Bytes(a), saved);
}

void WindowScenarioTest::titleNamesTheFileAndMarksChanges() {
  WindowUnderTest w;
  QCOMPARE(w.Window->windowTitle(), Title(u"Untitled"_s));
  QVERIFY(!w.Window->isWindowModified());
  w.Find<QLineEdit>("txtNLots")->setText(u"500"_s);
  QVERIFY(w.Window->isWindowModified());
  // Typed back as it was: nothing is changed.
  w.Find<QLineEdit>("txtNLots")->setText(QString());
  QVERIFY(!w.Window->isWindowModified());

  const QString a = SavedAsA(w);
  QCOMPARE(w.Window->windowTitle(), Title(u"a.dat"_s));
  QVERIFY(!w.Window->isWindowModified());
  const QByteArray before = Bytes(a);
  w.Find<QLineEdit>("txtWipeEff")->setText(u"0.5"_s);
  QCOMPARE(w.Window->windowTitle(), Title(u"a.dat"_s));
  QVERIFY(w.Window->isWindowModified());
  MenuItem(w, "mnuSave")->trigger();
  QVERIFY(!w.Window->isWindowModified());
  QVERIFY(Bytes(a) != before);

  // Opening another file clears the mark and names that file.
  const QString other = w.Folder.filePath(u"other.dat"_s);
  QVERIFY(QFile::copy(testing::ExampleSource(), other));
  w.Find<QLineEdit>("txtWipeEff")->setText(u"0.25"_s);
  w.Dialogs.Answers.push_back(MessageAnswer::Discard);
  w.Dialogs.Paths.push_back(other);
  MenuItem(w, "mnuOpen")->trigger();
  QCOMPARE(w.Window->windowTitle(), Title(u"other.dat"_s));
  QVERIFY(!w.Window->isWindowModified());
}

// What a scenario file holds counts; result grids and the graph choice do not.
void WindowScenarioTest::onlyScenarioInputsCountAsChanges() {
  WindowUnderTest w;
  SavedAsA(w);
  QVERIFY(RunAndWait(w));
  QVERIFY(!w.Window->isWindowModified());
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  auto* grid = w.Find<ResultGrid>("flxOutputStats");
  grid->setCurrentCell(1, 1);
  grid->ReplaceSelectedRange(u"5"_s);
  QVERIFY(!w.Window->isWindowModified());

  const struct {
    const char* Control;
    std::function<void(WindowUnderTest&)> Edit;
  } edits[] = {
      {"txtDescription", [](WindowUnderTest& u) { u.Find<QPlainTextEdit>("txtDescription")->appendPlainText(u"x"_s); }},
      {"chkHoldFCSSmall", [](WindowUnderTest& u) { u.Find<QCheckBox>("chkHoldFCSSmall")->click(); }},
      {"optCalibrateFrankfurters",
       [](WindowUnderTest& u) { u.Find<QRadioButton>("optCalibrateFrankfurters")->click(); }},
      {"sampling option",
       [](WindowUnderTest& u) {
         auto* random = u.Find<QRadioButton>("optLotRandom");
         (random->isChecked() ? u.Find<QRadioButton>("optLotSystematic") : random)->click();
       }},
      {"txtOutputFile", [](WindowUnderTest& u) { u.Find<QLineEdit>("txtOutputFile")->setText(u"other.csv"_s); }},
  };
  for (const auto& edit : edits) {
    MenuItem(w, "mnuSave")->trigger();
    QVERIFY(!w.Window->isWindowModified());
    edit.Edit(w);
    QVERIFY2(w.Window->isWindowModified(), edit.Control);
  }
}

void WindowScenarioTest::unsavedChangesAreOffered_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<int>("answer");
  const struct {
    const char* Name;
    Action Act;
  } actions[] = {{"exit", Action::Exit},
                 {"close button", Action::Close},
                 {"new", Action::New},
                 {"open", Action::Open},
                 {"example data", Action::ExampleData}};
  const struct {
    const char* Name;
    MessageAnswer Answer;
  } answers[] = {{"save", MessageAnswer::Save}, {"discard", MessageAnswer::Discard}, {"cancel", MessageAnswer::Cancel}};
  for (const auto& action : actions)
    for (const auto& answer : answers)
      QTest::addRow("%s, %s", action.Name, answer.Name)
          << static_cast<int>(action.Act) << static_cast<int>(answer.Answer);
}

void WindowScenarioTest::unsavedChangesAreOffered() {
  QFETCH(int, action);
  QFETCH(int, answer);
  const auto act = static_cast<Action>(action);
  const auto reply = static_cast<MessageAnswer>(answer);
  WindowUnderTest w;
  const QString a = SavedAsA(w);
  const QByteArray saved = Bytes(a);
  const QString other = w.Folder.filePath(u"other.dat"_s);
  QVERIFY(QFile::copy(testing::ExampleSource(), other));
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  w.Find<QLineEdit>("txtRunName")->setText(u"Edited"_s);
  const size_t asked = w.Dialogs.Messages.size();

  w.Dialogs.Answers.push_back(reply);
  if (reply != MessageAnswer::Cancel) AnswerFollowUps(w, act, other);
  Perform(w, act);

  QVERIFY(w.Dialogs.Messages.size() > asked);
  const MessageRequest& question = w.Dialogs.Messages[asked];
  QCOMPARE(question.Buttons, MessageButtons::SaveDiscardCancel);
  QCOMPARE(question.Default, MessageAnswer::Save);
  QCOMPARE(question.Title, u"Torv"_s);
  QVERIFY2(question.Text.startsWith(u"Save changes to \u201ca.dat\u201d?"_s), qPrintable(question.Text));
  QCOMPARE(w.Dialogs.Unanswered, 0);

  QCOMPARE(WentAhead(w, act, other), reply != MessageAnswer::Cancel);
  QCOMPARE(Bytes(a).startsWith("\"Edited\""), reply == MessageAnswer::Save);
  if (reply != MessageAnswer::Save) QCOMPARE(Bytes(a), saved);
  if (reply == MessageAnswer::Cancel) {
    QVERIFY(w.Window->isWindowModified());
    QCOMPARE(w.Find<QLineEdit>("txtRunName")->text(), u"Edited"_s);
  }
}

void WindowScenarioTest::savingThatDoesNotHappenCancelsTheAction_data() {
  QTest::addColumn<QString>("name");  // given to the Save As dialog
  QTest::newRow("the name is not given") << QString();
  QTest::newRow("the file cannot be written") << u"no such folder/x.dat"_s;
}

void WindowScenarioTest::savingThatDoesNotHappenCancelsTheAction() {
  QFETCH(QString, name);
  WindowUnderTest w;
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  w.Dialogs.Answers = {MessageAnswer::Save, MessageAnswer::Ok};  // Ok: the failure is reported
  w.Dialogs.Paths.push_back(name.isEmpty() ? name : w.Folder.filePath(name));
  MenuItem(w, "mnuExit")->trigger();
  QVERIFY(w.Window->isVisible());
  QVERIFY(w.Window->isWindowModified());
  QVERIFY2(w.Dialogs.Messages.front().Text.contains(u"\u201cUntitled\u201d"_s),
           qPrintable(w.Dialogs.Messages.front().Text));
  QCOMPARE(w.Dialogs.Messages.size(), name.isEmpty() ? size_t{1} : size_t{2});  // a failure is reported
  if (!name.isEmpty())
    QVERIFY2(w.Dialogs.Messages.back().Text.contains(u"x.dat"_s), qPrintable(w.Dialogs.Messages.back().Text));
}

void WindowScenarioTest::noQuestionWithoutChanges_data() {
  QTest::addColumn<int>("action");
  QTest::newRow("exit") << static_cast<int>(Action::Exit);
  QTest::newRow("close button") << static_cast<int>(Action::Close);
  QTest::newRow("new") << static_cast<int>(Action::New);
  QTest::newRow("open") << static_cast<int>(Action::Open);
  QTest::newRow("example data") << static_cast<int>(Action::ExampleData);
}

void WindowScenarioTest::noQuestionWithoutChanges() {
  QFETCH(int, action);
  const auto act = static_cast<Action>(action);
  WindowUnderTest w;
  SavedAsA(w);
  const QString other = w.Folder.filePath(u"other.dat"_s);
  QVERIFY(QFile::copy(testing::ExampleSource(), other));
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  w.Find<QLineEdit>("txtRunName")->setText(u"Edited"_s);
  MenuItem(w, "mnuSave")->trigger();
  const size_t asked = w.Dialogs.Messages.size();
  AnswerFollowUps(w, act, other);
  Perform(w, act);
  QVERIFY(WentAhead(w, act, other));
  for (size_t i = asked; i < w.Dialogs.Messages.size(); ++i)
    QVERIFY(w.Dialogs.Messages[i].Buttons != MessageButtons::SaveDiscardCancel);
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

// A name typed without ".dat" would be saved as it is and then hidden by
// Open's data-file filter.
void WindowScenarioTest::saveAsAddsTheSuffix() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"large20"_s));
  MenuItem(w, "mnuSaveAs")->trigger();
  QVERIFY(QFile::exists(w.Folder.filePath(u"large20.dat"_s)));
  QVERIFY(!QFile::exists(w.Folder.filePath(u"large20"_s)));
  QCOMPARE(w.Window->CurrentScenarioPath(), w.Folder.filePath(u"large20.dat"_s));
  QCOMPARE(w.Window->windowTitle(), Title(u"large20.dat"_s));
  const FileRequest& saveAs = w.Dialogs.FileRequests.back();
  QCOMPARE(saveAs.DefaultSuffix, u"dat"_s);

  // Both dialogs name their filter the same way.
  w.Dialogs.Paths.push_back(QString());
  MenuItem(w, "mnuOpen")->trigger();
  const FileRequest& open = w.Dialogs.FileRequests.back();
  QCOMPARE(open.Filter, w.Dialogs.FileRequests.front().Filter);
  QVERIFY(open.Filter.startsWith(u"Data Files (*.dat)|*.dat|"_s));
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowScenarioTest)
#include "window_scenario_test.moc"
