// The scenario as a document: the current file after New and Example Data,
// the title that names it and marks unsaved changes, the Save / Discard /
// Cancel question before Exit, the close button, New, Open and Example Data
// throw changes away, the suffix Save As adds, a number field Save would not
// store as typed, and what New keeps.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>

#include "ui/field_binding.h"
#include "ui/run/result_grid.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::MenuItem;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

// A file that cannot be opened gives the same empty array as an empty file. The refusal test
// relies on this: its "before" for a file that does not exist yet is empty, and stays equal to
// what is read after a refused Save As.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "[*]" is Qt's placeholder for the unsaved mark, and windowTitle() returns it as it was set. The
// expected title is therefore the same with and without changes, and the tests check the mark
// through isWindowModified().
QString Title(const QString& name) { return name + u"[*] \u2014 Torv"_s; }

// Loads the example and saves it as a.dat, so the window has a current file
// and nothing unsaved. Returns a.dat's path.
QString SavedAsA(WindowUnderTest& w) {
  const QString path = w.Folder.filePath(u"a.dat"_s);
  // QVERIFY returns without a value, so it cannot stand in a function that returns a string. A
  // failed load shows up as an empty path instead.
  if (!testing::LoadExample(w).isEmpty()) return {};
  // The path is queued before the command is triggered, because the dialog takes its answer while
  // trigger() is still running.
  w.Dialogs.Paths.push_back(path);
  MenuItem(w, "mnuSaveAs")->trigger();
  return path;
}

// The commands that would throw unsaved changes away, with what each needs
// answered once the question is past and how to see that it went ahead.
enum class Action { Exit, Close, New, Open, ExampleData };

// Exit goes through the menu and Close through the window's own close(), so both ways out are
// tried. Whatever answers the action needs must be queued before this call.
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

// `askedAboutChanges`: the unsaved-changes question came first. For New that
// question is the only one: its Save or Discard answers the warning too.
void AnswerFollowUps(WindowUnderTest& w, Action action, const QString& otherFile, bool askedAboutChanges) {
  // Answers are used in the order they are queued, so this comes after the reply to the
  // unsaved-changes question. With Discard, for example, New has only Discard queued, Example Data
  // has Discard and then Yes, and Open has Discard and a path in the other queue.
  if ((action == Action::New && !askedAboutChanges) || action == Action::ExampleData)
    w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  if (action == Action::Open) w.Dialogs.Paths.push_back(otherFile);
}

// Each case looks for a trace that the action alone leaves, so the caller must set the scene
// first. The window must have been shown, or Exit and Close would seem to have gone ahead; the lot
// count must be filled in for New; the run name must be "Edited" for Example Data; and the current
// file must not be `otherFile` for Open.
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
  // Reached only by a value outside the enum, since every case above returns.
  return false;
}

}  // namespace

// Qt Test runs the private slots in turn as tests. Each test builds its own WindowUnderTest, so no
// queued answers or current file pass from one to the next.
class WindowScenarioTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void saveAfterNewAsksForAName();
  void saveAfterExampleDataAsksForAName();
  void titleNamesTheFileAndMarksChanges();
  void onlyScenarioInputsCountAsChanges();
  // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
  // for each row the slot adds.
  void unsavedChangesAreOffered_data();
  void unsavedChangesAreOffered();
  void savingThatDoesNotHappenCancelsTheAction_data();
  void savingThatDoesNotHappenCancelsTheAction();
  void noQuestionWithoutChanges_data();
  void noQuestionWithoutChanges();
  void saveAsAddsTheSuffix();
  void saveRefusesANumberNotStoredAsTyped_data();
  void saveRefusesANumberNotStoredAsTyped();
  void newSaysWhatItKeeps_data();
  void newSaysWhatItKeeps();
};

// Save after New once wrote the blank scenario, every number 0, over the file
// the previous scenario came from.
void WindowScenarioTest::saveAfterNewAsksForAName() {
  WindowUnderTest w;
  const QString a = SavedAsA(w);
  QVERIFY(QFile::exists(a));
  const QByteArray saved = Bytes(a);
  // The scenario has just been saved, so New asks only its own warning, and Yes answers that.
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  MenuItem(w, "mnuNew")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), QString());
  QCOMPARE(w.Window->windowTitle(), Title(u"Untitled"_s));
  QVERIFY(!w.Window->isWindowModified());

  // An empty path stands for a dialog closed without a choice.
  w.Dialogs.Paths.push_back(QString());  // the name is not given
  MenuItem(w, "mnuSave")->trigger();
  // The first request is the Save As inside SavedAsA, the second is the one Save has just made for
  // want of a current file.
  QCOMPARE(w.Dialogs.FileRequests.size(), size_t{2});
  QCOMPARE(w.Dialogs.FileRequests.back().Kind, FileDialogKind::Save);
  QCOMPARE(w.Dialogs.FileRequests.back().Title, u"Save As"_s);
  QCOMPARE(Bytes(a), saved);

  const QString b = w.Folder.filePath(u"b.dat"_s);
  w.Dialogs.Paths.push_back(b);
  MenuItem(w, "mnuSave")->trigger();
  QCOMPARE(w.Window->CurrentScenarioPath(), b);
  QVERIFY(QFile::exists(b));
  // Both files are checked: b.dat has been written, and a.dat still holds the bytes it had before
  // New.
  QCOMPARE(Bytes(a), saved);
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

void WindowScenarioTest::saveAfterExampleDataAsksForAName() {
  WindowUnderTest w;
  const QString a = SavedAsA(w);
  // The saved count makes a.dat differ from the example. Without it, writing the freshly loaded
  // example over a.dat could leave the same bytes, and the last comparison would prove nothing.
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
  // The mark follows the fields' values, not the fact that something was typed: empty, then 500,
  // then empty again counts as unchanged.
  QVERIFY(!w.Window->isWindowModified());

  const QString a = SavedAsA(w);
  QCOMPARE(w.Window->windowTitle(), Title(u"a.dat"_s));
  QVERIFY(!w.Window->isWindowModified());
  // Read before the edit, so that the comparison after Save shows the new value reached the file
  // and not only that the mark was cleared.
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
  // This edit leaves a change unsaved, so Open asks first. Discard answers that question and the
  // queued path then answers the file dialog.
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
  // The next steps change the graph choice and type over a result cell. Neither is part of the
  // scenario, so the mark must stay off.
  w.Find<QRadioButton>("optGraphLsppFCS")->click();
  auto* grid = w.Find<ResultGrid>("flxOutputStats");
  grid->setCurrentCell(1, 1);
  grid->ReplaceSelectedRange(u"5"_s);
  QVERIFY(!w.Window->isWindowModified());

  // One edit for each kind of control the scenario is read from, with a name that a failing check
  // prints. Clicking a radio button that is already checked changes nothing, so the sampling edit
  // clicks whichever of the two is off.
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
    // Saving first clears the mark the previous edit left. Otherwise every edit after the first
    // would pass without being noticed by the window.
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
  // Five actions by three answers give 15 rows, named like "open, discard".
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
  // The window has to be on screen, because Exit and Close are judged by whether it is still
  // visible afterwards.
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  // "Edited" is both the unsaved change and the marker looked for later: the run name comes first
  // in the file, in quotes, and loading the example replaces it in the box.
  w.Find<QLineEdit>("txtRunName")->setText(u"Edited"_s);
  // The number of messages so far is also the index of the next one, which must be the
  // unsaved-changes question.
  const size_t asked = w.Dialogs.Messages.size();

  w.Dialogs.Answers.push_back(reply);
  // After Cancel nothing more may be asked, so nothing more is queued. A further question would
  // find no answer and show in Unanswered.
  if (reply != MessageAnswer::Cancel) AnswerFollowUps(w, act, other, true);
  Perform(w, act);
  // An answer left in the queue would mean that an expected question was never asked.
  QVERIFY2(w.Dialogs.Answers.empty(), "every question asked was answered");
  if (act == Action::New) QCOMPARE(w.Dialogs.Messages.size(), asked + 1);

  QVERIFY(w.Dialogs.Messages.size() > asked);
  const MessageRequest& question = w.Dialogs.Messages[asked];
  QCOMPARE(question.Buttons, MessageButtons::SaveDiscardCancel);
  QCOMPARE(question.Default, MessageAnswer::Save);
  QCOMPARE(question.Title, u"Torv"_s);
  QVERIFY2(question.Text.startsWith(u"Save changes to \u201ca.dat\u201d?"_s), qPrintable(question.Text));
  QCOMPARE(w.Dialogs.Unanswered, 0);

  // Both sides are booleans: the action goes ahead for Save and Discard and for nothing else.
  QCOMPARE(WentAhead(w, act, other), reply != MessageAnswer::Cancel);
  // Only Save may reach a.dat. For the other two answers the next check is stricter and wants the
  // file unchanged byte for byte.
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
  // The folder does not exist, so the file cannot be created there and the save fails after a name
  // has been given.
  QTest::newRow("the file cannot be written") << u"no such folder/x.dat"_s;
}

void WindowScenarioTest::savingThatDoesNotHappenCancelsTheAction() {
  QFETCH(QString, name);
  WindowUnderTest w;
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  // The window never had a file, so answering Save leads on to the Save As dialog.
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  w.Dialogs.Answers = {MessageAnswer::Save, MessageAnswer::Ok};  // Ok: the failure is reported
  // An empty name is queued as it is, because joining it to the folder would give a path that is
  // not empty and so no longer mean a closed dialog.
  w.Dialogs.Paths.push_back(name.isEmpty() ? name : w.Folder.filePath(name));
  MenuItem(w, "mnuExit")->trigger();
  // Exit was asked for and Save chosen, but nothing was stored. The window must stay open and
  // still marked, or the only copy of the changes would be lost.
  QVERIFY(w.Window->isVisible());
  QVERIFY(w.Window->isWindowModified());
  QVERIFY2(w.Dialogs.Messages.front().Text.contains(u"\u201cUntitled\u201d"_s),
           qPrintable(w.Dialogs.Messages.front().Text));
  // Without a name the only message is the question itself. With the bad path a second one reports
  // the failure, and the Ok queued above answers it.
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
  // The edit is saved straight away. It leaves nothing unsaved, yet gives Example Data a run name
  // to replace, which is how WentAhead recognises it.
  w.Find<QLineEdit>("txtRunName")->setText(u"Edited"_s);
  MenuItem(w, "mnuSave")->trigger();
  const size_t asked = w.Dialogs.Messages.size();
  AnswerFollowUps(w, act, other, false);
  Perform(w, act);
  QVERIFY(WentAhead(w, act, other));
  // New and Example Data may still ask their own Yes/No question, so messages are allowed here.
  // Only one with Save, Discard and Cancel buttons would be wrong.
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
  // The window must take the name with the suffix as its current file, or the next Save would
  // write to a different file from the one just made.
  QCOMPARE(w.Window->CurrentScenarioPath(), w.Folder.filePath(u"large20.dat"_s));
  QCOMPARE(w.Window->windowTitle(), Title(u"large20.dat"_s));
  const FileRequest& saveAs = w.Dialogs.FileRequests.back();
  QCOMPARE(saveAs.DefaultSuffix, u"dat"_s);

  // Both dialogs name their filter the same way.
  w.Dialogs.Paths.push_back(QString());
  // The empty path closes the Open dialog without a choice. Only the request it made is of
  // interest.
  MenuItem(w, "mnuOpen")->trigger();
  const FileRequest& open = w.Dialogs.FileRequests.back();
  // The first request is the Save As above and the last is the Open just made.
  QCOMPARE(open.Filter, w.Dialogs.FileRequests.front().Filter);
  QVERIFY(open.Filter.startsWith(u"Data Files (*.dat)|*.dat|"_s));
}

// Mean Lot Mass (Large) is stored as a number: "20,000" would be written as
// 20, though the field shows 20,000 and Run Model refuses it. Empty and blank
// fields are stored as 0, as after New.
void WindowScenarioTest::saveRefusesANumberNotStoredAsTyped_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("withFile");   // Save to the current file, or Save As an untitled one
  QTest::addColumn<QString>("stored");  // the record that holds it; empty when refused
  // `Stored` begins and ends with a line break so that it matches a whole record. A bare
  // "0,8000,3000" would also be found inside "20,8000,3000", the very value a misread "20,000"
  // would give.
  const struct {
    const char* Name;
    const char* Control;
    const char* Text;
    const char* Stored;
  } cases[] = {
      {"thousands separator", "txtLotMassMeanLarge", "20,000", ""},
      {"letter for a digit", "txtLotMassMeanLarge", "2o000", ""},
      {"exponent without digits", "txtLotMassMeanLarge", "1e", ""},
      {"beyond any number", "txtLotMassMeanLarge", "1e999", ""},
      {"count with a separator", "txtNLots", "10,000", ""},
      {"empty", "txtLotMassMeanLarge", "", "\r\n0,8000,3000\r\n"},
      {"blank", "txtLotMassMeanLarge", "   ", "\r\n0,8000,3000\r\n"},
      {"a number", "txtLotMassMeanLarge", "20500", "\r\n20500,8000,3000\r\n"},
  };
  // Eight cases, each through Save and through Save As, give 16 rows.
  for (const auto& c : cases)
    for (const bool withFile : {false, true})
      QTest::addRow("%s, %s", c.Name, withFile ? "save" : "save as")
          << QString::fromLatin1(c.Control) << QString::fromLatin1(c.Text) << withFile << QString::fromLatin1(c.Stored);
}

void WindowScenarioTest::saveRefusesANumberNotStoredAsTyped() {
  QFETCH(QString, control);
  QFETCH(QString, text);
  QFETCH(bool, withFile);
  QFETCH(QString, stored);
  WindowUnderTest w;
  const QString a = w.Folder.filePath(u"a.dat"_s);
  if (withFile) {
    QCOMPARE(SavedAsA(w), a);
  } else {
    LOAD_EXAMPLE(w);
  }
  // Empty when there is no file yet, as in the Save As rows.
  const QByteArray before = Bytes(a);
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  auto* tab = w.Find<QTabWidget>("tabTORVMain");
  tab->setCurrentIndex(0);
  auto* box = w.Window->findChild<QLineEdit*>(control);
  box->setText(text);
  const QString title = w.Window->windowTitle();

  // The message Run Model gives for the field.
  QString runMessage;
  // A refused row first goes through Run Model, to collect the wording that Save is expected to
  // repeat. RunAndWait still succeeds, because a refused run also ends the command.
  if (stored.isEmpty()) {
    const size_t asked = w.Dialogs.Messages.size();
    w.Dialogs.Answers.push_back(MessageAnswer::Ok);
    QVERIFY(RunAndWait(w));
    // If the run gave no message this stays empty, and the check on `runProblem` below fails
    // rather than comparing two empty texts.
    if (w.Dialogs.Messages.size() > asked) runMessage = w.Dialogs.Messages.back().Text;
    // The run may have left another page in front. Starting again from the first one means the
    // page and focus checks below depend on what Save does.
    tab->setCurrentIndex(0);
  }
  // The two messages open with different sentences. Everything after the first blank line is the
  // problem itself: from "The scenario cannot be saved:", a blank line and a problem, section 1
  // onwards keeps just the problem.
  const QString runProblem = runMessage.section(u"\n\n"_s, 1);

  // Counted afresh, since the run above may have added a message of its own.
  const size_t asked = w.Dialogs.Messages.size();
  if (stored.isEmpty()) w.Dialogs.Answers.push_back(MessageAnswer::Ok);
  // Save with a current file asks for no name, so only Save As gets a path. In a refused row that
  // path is not used either, and is cleared further down.
  if (!withFile) w.Dialogs.Paths.push_back(a);
  MenuItem(w, withFile ? "mnuSave" : "mnuSaveAs")->trigger();
  if (stored.isEmpty()) {
    QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
    const MessageRequest& refused = w.Dialogs.Messages.back();
    QVERIFY2(refused.Text.startsWith(u"The scenario cannot be saved:\n\n"_s), qPrintable(refused.Text));
    QVERIFY2(!runProblem.isEmpty(), qPrintable(runMessage));
    QCOMPARE(refused.Text.section(u"\n\n"_s, 1), runProblem);
    QCOMPARE(tab->currentWidget()->isAncestorOf(box), true);
    QCOMPARE(QApplication::focusWidget(), box);
    // In the Save As rows a refusal must not even create the file. In the Save rows a.dat was
    // there already and must keep its old bytes.
    QCOMPARE(QFile::exists(a), withFile);
    QCOMPARE(Bytes(a), before);
    // The single request in the Save rows was made by SavedAsA. The refusal comes before the
    // dialog, so the Save As rows have none.
    QCOMPARE(w.Dialogs.FileRequests.size(), size_t{withFile ? 1u : 0u});  // no name asked for
    w.Dialogs.Paths.clear();
    QCOMPARE(w.Window->windowTitle(), title);
    QVERIFY(w.Window->isWindowModified());
  } else {
    QCOMPARE(w.Dialogs.Messages.size(), asked);
    // On failure the whole file is printed, which shows what was stored instead.
    QVERIFY2(Bytes(a).contains(stored.toLatin1()), Bytes(a).constData());
    QVERIFY(!w.Window->isWindowModified());
  }
  QCOMPARE(w.Dialogs.Unanswered, 0);
}

// New empties the model's inputs and keeps the run information, the testing
// types and the calibration product; its warning says so. With unsaved
// changes there is one question, not that one and the warning after it.
void WindowScenarioTest::newSaysWhatItKeeps_data() {
  QTest::addColumn<bool>("unsaved");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("cleared");
  QTest::newRow("saved, yes") << false << static_cast<int>(MessageAnswer::Yes) << true;
  QTest::newRow("saved, no") << false << static_cast<int>(MessageAnswer::No) << false;
  QTest::newRow("unsaved, discard") << true << static_cast<int>(MessageAnswer::Discard) << true;
  QTest::newRow("unsaved, save") << true << static_cast<int>(MessageAnswer::Save) << true;
  QTest::newRow("unsaved, cancel") << true << static_cast<int>(MessageAnswer::Cancel) << false;
}

void WindowScenarioTest::newSaysWhatItKeeps() {
  QFETCH(bool, unsaved);
  QFETCH(int, answer);
  QFETCH(bool, cleared);
  WindowUnderTest w;
  const QString a = SavedAsA(w);
  // Read before the run name is edited, so for that one field it does not tell what New should
  // leave.
  const Fields loaded = ReadFields(*w.Window);
  const char* kept[] = {"txtRunName", "txtAuthors", "txtDate", "txtDescription"};
  // The change is made in a field that New keeps. In the discard row "Edited" therefore stays in
  // the box although it never reaches a.dat.
  if (unsaved) w.Find<QLineEdit>("txtRunName")->setText(u"Edited"_s);
  const QString runName = w.Find<QLineEdit>("txtRunName")->text();
  const size_t asked = w.Dialogs.Messages.size();
  w.Dialogs.Answers.push_back(static_cast<MessageAnswer>(answer));
  MenuItem(w, "mnuNew")->trigger();

  QCOMPARE(w.Dialogs.Messages.size(), asked + 1);
  QCOMPARE(w.Dialogs.Unanswered, 0);
  const MessageRequest& question = w.Dialogs.Messages.back();
  if (unsaved) {
    QCOMPARE(question.Buttons, MessageButtons::SaveDiscardCancel);
  } else {
    QCOMPARE(question.Text, u"Warning.  You are about to delete all current data.  Continue?"_s);
    QCOMPARE(question.Buttons, MessageButtons::YesNo);
    QCOMPARE(question.Default, MessageAnswer::No);
  }
  // Checked for both questions, because when there are unsaved changes the user never sees the
  // plain warning and must learn here what is kept.
  QVERIFY2(question.Detail.contains(u"run name, authors, date and description are kept"_s),
           qPrintable(question.Detail));

  QCOMPARE(w.Find<QLineEdit>("txtNLots")->text().isEmpty(), cleared);
  QCOMPARE(w.Find<QLineEdit>("txtRunName")->text(), runName);
  const Fields now = ReadFields(*w.Window);
  // The run name is left out because `loaded` holds it as it was before the edit; it has been
  // compared with `runName` above.
  for (const char* control : kept)
    if (std::string_view(control) != "txtRunName") QCOMPARE(now.TextOf(control), loaded.TextOf(control));
  // The options must be the same whether New went ahead or not, so these checks do not depend on
  // `cleared`.
  for (const char* option : {"optFCSRandom", "optFCSSystematic", "optLotRandom", "optLotSystematic",
                             "optCalibrateDeliMeats", "optCalibrateFrankfurters"})
    QCOMPARE(now.OptionOf(option), loaded.OptionOf(option));
  // The file starts with the new run name only in the save row. The saved rows never edit it, and
  // discard and cancel write nothing.
  QCOMPARE(Bytes(a).startsWith("\"Edited\""), static_cast<MessageAnswer>(answer) == MessageAnswer::Save);
}

}  // namespace torv::ui

// The macro supplies main(), with the QApplication that widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(torv::ui::WindowScenarioTest)
#include "window_scenario_test.moc"
