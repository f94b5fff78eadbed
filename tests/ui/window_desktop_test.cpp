// The window as a desktop program: standard shortcuts, Recent Files, a
// scenario named on the command line, hints over every input field, the
// remembered size and place, Help and About, and the icon.
#include <sys/stat.h>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QtTest>

#include "inputs/control_catalogue.h"
#include "ui/command_line.h"
#include "ui/help_dialogs.h"
#include "ui/recent_files.h"
#include "ui/settings_file.h"
#include "ui/ui_text.h"
#include "ui/window_geometry.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::ExampleSource;
using torv::ui::testing::MenuItem;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

// The lookup is by object name and gives null when the window has no such menu. The first Recent
// Files test checks that pointer; Offered() uses the result unchecked.
QMenu* RecentMenu(const WindowUnderTest& w) { return w.Window->findChild<QMenu*>(u"mnuRecentFiles"_s); }

// The files the Recent Files menu offers, top first, as their hints name them.
QStringList Offered(const WindowUnderTest& w) {
  QStringList paths;
  // The name prefix keeps out whatever else the menu may hold. The hints show native separators,
  // so they are turned back into the form QTemporaryDir::filePath() gives and can be compared with
  // the paths the tests built.
  for (QAction* item : RecentMenu(w)->actions())
    if (item->objectName().startsWith(u"mnuRecentFile"_s)) paths.append(QDir::fromNativeSeparators(item->toolTip()));
  return paths;
}

// The copy lands in the fixture's own folder, so a test may delete or replace it. QFile::copy()
// does not overwrite, so a name can serve once per folder.
QString CopyOfExample(const WindowUnderTest& w, const QString& name) {
  const QString path = w.Folder.filePath(name);
  QFile::copy(ExampleSource(), path);
  return path;
}

}  // namespace

// QtTest runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot whose name it extends. Tests that need a window build their own
// WindowUnderTest, so no window is carried from one test or row to the next.
class WindowDesktopTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void standardShortcuts_data();
  void standardShortcuts();
  void recentFilesListOpenedAndSavedFilesAndAreRemembered();
  void aRecentFileThatIsGoneIsReportedAndTakenOff();
  void commandLine_data();
  void commandLine();
  void aScenarioNamedAtStartOpens_data();
  void aScenarioNamedAtStartOpens();
  void everyCatalogueFieldHasItsHint();
  void firstPlaceFitsTheScreen_data();
  void firstPlaceFitsTheScreen();
  void sizeAndPlaceAreRemembered();
  void helpContentsAndAbout();
  void helpOnTheAnalyses();
  void windowIcon();
  void settingsThatAreNoFileAreLeftAlone_data();
  void settingsThatAreNoFileAreLeftAlone();
  void userSettingsFileIsTheOneQtNames();
  void recentEntriesNoPathCanHaveAreDropped_data();
  void recentEntriesNoPathCanHaveAreDropped();
};

// The standard key travels as an int and is cast back in the test. An empty fallback says the
// platform itself must supply keys for that command, so the row fails where it has none.
void WindowDesktopTest::standardShortcuts_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("key");
  QTest::addColumn<QKeySequence>("fallback");  // where the platform has no keys of its own (Windows)
  QTest::newRow("New") << u"mnuNew"_s << int(QKeySequence::New) << QKeySequence();
  QTest::newRow("Open") << u"mnuOpen"_s << int(QKeySequence::Open) << QKeySequence();
  QTest::newRow("Save") << u"mnuSave"_s << int(QKeySequence::Save) << QKeySequence();
  QTest::newRow("Save As") << u"mnuSaveAs"_s << int(QKeySequence::SaveAs)
                           << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  QTest::newRow("Exit") << u"mnuExit"_s << int(QKeySequence::Quit) << QKeySequence(Qt::CTRL | Qt::Key_Q);
  QTest::newRow("Help Contents") << u"mnuHelpContents"_s << int(QKeySequence::HelpContents) << QKeySequence();
}

// Each command has its desktop's standard keys (or the usual ones where the
// desktop has none), and they reach it also while a text box has the focus.
void WindowDesktopTest::standardShortcuts() {
  QFETCH(QString, item);
  QFETCH(int, key);
  QFETCH(QKeySequence, fallback);
  WindowUnderTest w;
  QAction* action = MenuItem(w, qPrintable(item));
  QVERIFY(action);
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::StandardKey(key));
  // The fallback counts only when the platform list is empty. Where Save As has no standard keys,
  // for example, the expected list becomes Ctrl+Shift+S alone.
  if (keys.isEmpty() && !fallback.isEmpty()) keys = {fallback};
  // This also guards keys.first() further down, which must not be called on an empty list.
  QVERIFY2(!keys.isEmpty(), "the platform has no keys for this command");
  // The whole list is compared, order included, so an action that carries just the first of
  // several platform bindings fails.
  QCOMPARE(action->shortcuts(), keys);
  QVERIFY(action->isEnabled());

  w.Window->show();
  // Keyboard focus and window shortcuts depend on the window being active, so being visible is not
  // enough here.
  QVERIFY(QTest::qWaitForWindowActive(w.Window.get()));
  auto* box = w.Find<QLineEdit>("txtNLots");
  // A widget on a hidden tab page cannot take the focus, so the page is brought to the front
  // before setFocus().
  w.Window->findChild<QTabWidget*>(u"tabTORVMain"_s)->setCurrentIndex(5);
  box->setFocus();
  // The spy must exist before the key is sent. A count of one shows that the text box did not
  // swallow the keys and that no second action claimed the same shortcut, which Qt would treat as
  // ambiguous and trigger neither.
  QSignalSpy triggered(action, &QAction::triggered);
  QTest::keySequence(box, keys.first());
  QCOMPARE(triggered.size(), 1);
  // The key press really runs the command, so its effect can be seen: the help dialog must exist
  // after the Help Contents row and after no other row.
  QDialog* help = w.Window->findChild<QDialog*>(u"dlgHelpContents"_s);
  QCOMPARE(help != nullptr, item == u"mnuHelpContents"_s);
}

void WindowDesktopTest::recentFilesListOpenedAndSavedFilesAndAreRemembered() {
  WindowUnderTest w;
  QVERIFY(RecentMenu(w));
  QVERIFY(!RecentMenu(w)->isEnabled());
  const QString a = CopyOfExample(w, u"a.dat"_s);
  // The ampersand is deliberate: in menu text a single one marks the access key, so the name has
  // to be shown with it doubled.
  const QString b = CopyOfExample(w, u"b & c.dat"_s);
  w.Window->OpenFile(a);
  QCOMPARE(w.Window->CurrentScenarioPath(), a);
  // The answer to the Save As dialog is queued before the command is triggered. It has no
  // extension, while the expected list below holds saved.dat, so saving has to add the ending.
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"saved"_s));
  MenuItem(w, "mnuSaveAs")->trigger();
  w.Window->OpenFile(b);
  w.Window->OpenFile(a);
  // Newest comes first and a repeat moves up instead of appearing twice. Opening a gives [a],
  // saving gives [saved, a], opening b gives [b, saved, a], and reopening a gives [a, b, saved].
  const QStringList expected{a, b, w.Folder.filePath(u"saved.dat"_s)};
  QCOMPARE(Offered(w), expected);
  QVERIFY(RecentMenu(w)->isEnabled());
  // Entry 1 is the second line of the menu, so its access key is 2, and the ampersand in the file
  // name appears doubled.
  QVERIFY2(RecentMenu(w)->actions()[1]->text().startsWith(u"&2 b && c.dat"_s),
           qPrintable(RecentMenu(w)->actions()[1]->text()));

  // A second window with the same settings offers the same files, and a
  // click on one opens it.
  WindowUnderTest again;
  // Only the settings file is shared with the first window; dialogs and folders belong to the
  // second fixture. The first window is still open, so the list must reach the settings without
  // waiting for it to close.
  again.Window = std::make_unique<MainWindow>(
      again.Dialogs, WindowOptions{1, again.Folder.path(), {}, w.SettingsFile(), again.Folder.path()});
  QCOMPARE(Offered(again), expected);
  RecentMenu(again)->actions()[1]->trigger();
  QCOMPARE(again.Window->CurrentScenarioPath(), b);
  QCOMPARE(again.Dialogs.Messages.size(), size_t{0});
  // Opening from the menu counts as a use too, so b moves from second place to the top.
  QCOMPARE(Offered(again).first(), b);
}

void WindowDesktopTest::aRecentFileThatIsGoneIsReportedAndTakenOff() {
  WindowUnderTest w;
  const QString a = CopyOfExample(w, u"a.dat"_s);
  const QString gone = CopyOfExample(w, u"gone.dat"_s);
  // This order puts the doomed file at index 1 and leaves a as the current scenario, which the
  // failed opening must not change.
  w.Window->OpenFile(gone);
  w.Window->OpenFile(a);
  // The file has to vanish after it was listed, so that the click and not the building of the menu
  // discovers the loss.
  QVERIFY(QFile::remove(gone));
  RecentMenu(w)->actions()[1]->trigger();
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
  const MessageRequest& said = w.Dialogs.Messages.back();
  QVERIFY2(said.Text.contains(QDir::toNativeSeparators(gone)), qPrintable(said.Text));
  QVERIFY2(said.Text.contains(u"cannot be found"_s), qPrintable(said.Text));
  QCOMPARE(said.Icon, MessageIcon::Exclamation);
  QCOMPARE(Offered(w), QStringList{a});
  QCOMPARE(w.Window->CurrentScenarioPath(), a);
  // A fresh QSettings shows that the removal is stored while the window is still open. An INI file
  // keeps a list of one as a plain string, which toStringList() turns back into a list of one.
  QCOMPARE(QSettings(w.SettingsFile(), QSettings::IniFormat).value(u"RecentFiles"_s).toStringList(), QStringList{a});
}

void WindowDesktopTest::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("scenario");
  QTest::addColumn<QString>("screenshots");
  // Bare file names are expected back as absolute paths below the current folder. The files need
  // not exist, because the rows compare just the parsed result.
  const QString here = QDir::currentPath();
  QTest::newRow("nothing") << QStringList{u"torv"_s} << QString() << QString();
  QTest::newRow("a file") << QStringList{u"torv"_s, u"/data/a.dat"_s} << u"/data/a.dat"_s << QString();
  QTest::newRow("a file of this folder") << QStringList{u"torv"_s, u"b.dat"_s} << here + u"/b.dat"_s << QString();
  QTest::newRow("screenshots, then a file")
      << QStringList{u"torv"_s, u"--screenshots"_s, u"/tmp/shots"_s, u"/data/a.dat"_s} << u"/data/a.dat"_s
      << u"/tmp/shots"_s;
  // Were the unknown option taken to have a value, it would swallow the file name and the scenario
  // would come back empty.
  QTest::newRow("an unknown option is left alone")
      << QStringList{u"torv"_s, u"--verbose"_s, u"/data/a.dat"_s} << u"/data/a.dat"_s << QString();
  // The lone double dash ends the options, so the next argument is a file although it starts with
  // a dash.
  QTest::newRow("a file named like an option")
      << QStringList{u"torv"_s, u"--"_s, u"-odd.dat"_s} << here + u"/-odd.dat"_s << QString();
  QTest::newRow("the first file only") << QStringList{u"torv"_s, u"/data/a.dat"_s, u"/data/b.dat"_s} << u"/data/a.dat"_s
                                       << QString();
}

void WindowDesktopTest::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, scenario);
  QFETCH(QString, screenshots);
  // The list starts with the program's name, as QCoreApplication::arguments() gives it, and that
  // first entry must not be taken for a scenario.
  const StartUp start = ReadCommandLine(arguments);
  QCOMPARE(start.ScenarioFile, scenario);
  QCOMPARE(start.ScreenshotsFolder, screenshots);
}

void WindowDesktopTest::aScenarioNamedAtStartOpens_data() {
  QTest::addColumn<QString>("content");  // empty: the example scenario
  QTest::addColumn<bool>("opens");
  QTest::newRow("the example") << QString() << true;
  QTest::newRow("a damaged file") << u"\"not a scenario\"\n"_s << false;
  QTest::newRow("a missing file") << u"missing"_s << false;
}

// The program opens the file as File, Open would once its window shows; a
// file that cannot be read is reported and the window stays, untitled.
void WindowDesktopTest::aScenarioNamedAtStartOpens() {
  QFETCH(QString, content);
  QFETCH(bool, opens);
  WindowUnderTest w;
  const QString path = w.Folder.filePath(u"start.dat"_s);
  // The content column has three meanings: empty copies the example, the word "missing" creates no
  // file at all, and other text is written out as the file itself.
  if (content.isEmpty()) {
    QVERIFY(QFile::copy(ExampleSource(), path));
  } else if (content != u"missing"_s) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
  }
  w.Window->show();
  // The path passes through the command line reader first, so the test covers both halves of a
  // start with a file name.
  w.Window->OpenFile(ReadCommandLine({u"torv"_s, path}).ScenarioFile);
  QVERIFY(w.Window->isVisible());
  if (opens) {
    QCOMPARE(w.Dialogs.Messages.size(), size_t{0});
    QCOMPARE(w.Window->CurrentScenarioPath(), path);
    // The [*] is Qt's placeholder for the unsaved-changes mark. windowTitle() returns the text
    // with the placeholder still in it, so it belongs in the expected string.
    QCOMPARE(w.Window->windowTitle(), u"start.dat[*] \u2014 Torv"_s);
    QVERIFY(!w.Find<QLineEdit>("txtNLots")->text().isEmpty());
  } else {
    QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
    // Damaged and missing files both give the critical icon here, unlike a lost entry of the
    // Recent Files menu, which gives an exclamation.
    QCOMPARE(w.Dialogs.Messages.back().Icon, MessageIcon::Critical);
    QVERIFY2(w.Dialogs.Messages.back().Text.contains(u"start.dat"_s), qPrintable(w.Dialogs.Messages.back().Text));
    QCOMPARE(w.Window->CurrentScenarioPath(), QString());
  }
}

// Walks the catalogue: every field it knows shows its meaning, unit and
// allowed values when the pointer rests on it.
void WindowDesktopTest::everyCatalogueFieldHasItsHint() {
  WindowUnderTest w;
  int fields = 0;
  for (const ControlSpec& spec : ParameterControls()) {
    // The search is for a plain QWidget because the catalogue may name controls of different
    // kinds; the hint is a property they all share.
    auto* field = w.Window->findChild<QWidget*>(Qs(spec.Name));
    QVERIFY2(field, spec.Name.data());
    const QString hint = field->toolTip();
    QVERIFY2(!spec.Meaning.empty(), spec.Name.data());
    // The meaning must open the hint. Unit and allowed range are checked with contains(), so they
    // may stand anywhere in it.
    QVERIFY2(hint.startsWith(Qs(spec.Meaning)), qPrintable(Qs(spec.Name) + u": "_s + hint));
    if (!spec.Unit.empty()) QVERIFY2(hint.contains(Qs(spec.Unit)), qPrintable(Qs(spec.Name) + u": "_s + hint));
    if (spec.Allowed == Domain::Share) QVERIFY2(hint.contains(u"0 to 1"_s), qPrintable(hint));
    if (spec.Allowed == Domain::NonNegative) QVERIFY2(hint.contains(u"0 or more"_s), qPrintable(hint));
    ++fields;
  }
  // Without this lower bound an empty or badly shortened catalogue would pass, since the loop
  // would have little or nothing to check.
  QVERIFY(fields > 50);
}

void WindowDesktopTest::firstPlaceFitsTheScreen_data() {
  QTest::addColumn<QSize>("preferred");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("place");
  // The window is centred in the free area: (1920 - 760) / 2 = 580 and (1080 - 540) / 2 = 270.
  QTest::newRow("room to spare") << QSize(760, 540) << QRect(0, 0, 1920, 1080) << QRect(580, 270, 760, 540);
  // Both sides exceed the free area, so the window takes all of it, including its offset of 30
  // from the top.
  QTest::newRow("a small screen") << QSize(760, 540) << QRect(0, 30, 640, 450) << QRect(0, 30, 640, 450);
  // Each direction is handled by itself: the height is cut to 500, while the width stays 760 and
  // is centred from the area's left edge, 100 + (1000 - 760) / 2 = 220.
  QTest::newRow("too low only") << QSize(760, 540) << QRect(100, 0, 1000, 500) << QRect(220, 0, 760, 500);
}

void WindowDesktopTest::firstPlaceFitsTheScreen() {
  QFETCH(QSize, preferred);
  QFETCH(QRect, available);
  QFETCH(QRect, place);
  QCOMPARE(FirstPlace(preferred, available), place);
  WindowUnderTest w;
  QVERIFY(w.Window->screen()->availableGeometry().contains(w.Window->geometry()));
}

void WindowDesktopTest::sizeAndPlaceAreRemembered() {
  WindowUnderTest w;
  w.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
  // The result is at least 790 by 570 and larger than the layout's minimum, so the layout has no
  // reason to enlarge it and blur the comparison.
  w.Window->resize(w.Window->minimumSizeHint().expandedTo(QSize(780, 560)) + QSize(10, 10));
  w.Window->move(20, 30);
  const QRect place = w.Window->geometry();
  // The window must be closed before the second one is built, which reads its size and place from
  // the same settings file.
  QVERIFY(w.Window->close());

  WindowUnderTest again;
  again.Window = std::make_unique<MainWindow>(
      again.Dialogs, WindowOptions{1, again.Folder.path(), {}, w.SettingsFile(), again.Folder.path()});
  again.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(again.Window.get()));
  // Size and position are compared separately, so a failure tells which of the two was lost.
  // geometry() leaves out the window frame on both sides of the comparison.
  QCOMPARE(again.Window->size(), place.size());
  QCOMPARE(again.Window->geometry().topLeft(), place.topLeft());
}

void WindowDesktopTest::helpContentsAndAbout() {
  WindowUnderTest w;
  QAction* contents = MenuItem(w, "mnuHelpContents");
  QVERIFY(contents->isEnabled());
  contents->trigger();
  auto* help = w.Window->findChild<QDialog*>(u"dlgHelpContents"_s);
  QVERIFY(help);
  QVERIFY(help->isVisible());
  const QString text = help->findChild<QTextBrowser*>()->toPlainText();
  for (const QString& part : {u"Inputs"_s, u"Outputs"_s, u"Log SSR"_s, u"lower is better"_s, u"Run Model"_s})
    QVERIFY2(text.contains(part), qPrintable(part));
  contents->trigger();  // the same window again, not a second one
  QCOMPARE(w.Window->findChildren<QDialog*>(u"dlgHelpContents"_s).size(), 1);

  QAction* about = MenuItem(w, "mnuAbout");
  QVERIFY(about->isEnabled());
  about->trigger();
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
  const MessageRequest& box = w.Dialogs.Messages.back();
  QCOMPARE(box.Title, u"About Torv"_s);
  QCOMPARE(box.Text, AboutText());
  // TORV_VERSION must be a string literal, as it is joined to the text before it at compile time.
  for (const QString& part : {QStringLiteral("Torv " TORV_VERSION), u"Apache License 2.0"_s, u"How to cite"_s})
    QVERIFY2(box.Text.contains(part), qPrintable(part));
  QVERIFY(QFile::exists(QStringLiteral(TORV_SOURCE_DIR "/LICENSE")));
}

// Help, Analyses opens the guide at its part on the analyses, which names
// each analysis, what its columns mean and its warnings.
void WindowDesktopTest::helpOnTheAnalyses() {
  WindowUnderTest w;
  w.Window->show();
  MenuItem(w, "mnuHelpAnalyses")->trigger();
  auto* help = w.Window->findChild<QDialog*>(u"dlgHelpContents"_s);
  QVERIFY(help && help->isVisible());
  auto* browser = help->findChild<QTextBrowser*>();
  // A value above 0 also requires the guide to be taller than its viewport; a text that fits would
  // leave the scroll bar at 0.
  QVERIFY(browser->verticalScrollBar()->value() > 0);  // at the analyses, not the top
  const QString text = browser->toPlainText();
  for (const QString& part :
       {u"Replications"_s, u"Compare"_s, u"Calibrate"_s, u"Sensitivity"_s, u"The stopping rule"_s,
        u"--until-halfwidth"_s, u"Keyed"_s, u"Sequential"_s, u"spread of the runs"_s, u"95% interval of the mean"_s,
        u"B \u2212 A"_s, u"share_b_lower"_s, u"undefined_a"_s, u"bootstrap_low"_s, u"Ends at a bound"_s,
        u"Parameters trade off"_s, u"Held out worse than fitted"_s, u"largest deviation from the base"_s})
    QVERIFY2(text.contains(part), qPrintable(part));
  MenuItem(w, "mnuHelpContents")->trigger();  // the same window, at the top
  QCOMPARE(w.Window->findChildren<QDialog*>(u"dlgHelpContents"_s).size(), 1);
  // The browser pointer from before is still good because the dialog is reused, and choosing
  // Contents must undo the scrolling that Analyses did.
  QCOMPARE(browser->verticalScrollBar()->value(), 0);
}

void WindowDesktopTest::windowIcon() {
  WindowUnderTest w;
  const QIcon icon = w.Window->windowIcon();
  QVERIFY(!icon.isNull());
  // QIcon may hand back a smaller picture than requested, so the size check below shows that the
  // icon really provides 32 pixels.
  const QImage small = icon.pixmap(32, 32).toImage();
  QCOMPARE(small.size(), QSize(32, 32));
  QVERIFY(small.pixelColor(16, 16).alpha() > 0);  // drawn, not an empty picture
}

namespace {

// What kind of file `path` is and what it holds, without opening anything
// but a regular file.
QString FileState(const QString& path) {
  struct stat info {};
  // lstat() describes a link itself and not its target, so a link to a device is reported as a
  // link and the device is not opened. A failure of any kind counts as missing.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return u"missing"_s;
  if (S_ISLNK(info.st_mode)) return u"link to "_s + QFile::symLinkTarget(path);
  // The pipe has to be recognised before the open below, since opening a pipe for reading would
  // wait for a writer.
  if (S_ISFIFO(info.st_mode)) return u"pipe"_s;
  if (S_ISDIR(info.st_mode)) return u"folder"_s;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return u"unreadable"_s;
  // qHash() may be seeded differently in each process, so these strings can be compared within one
  // run but not stored as expected values.
  return u"file of %1 bytes, %2"_s.arg(info.st_size).arg(qHash(file.readAll()));
}

}  // namespace

void WindowDesktopTest::settingsThatAreNoFileAreLeftAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("said");
  QTest::newRow("a pipe") << u"pipe"_s << u"it is a pipe, not a file"_s;
  QTest::newRow("a folder") << u"folder"_s << u"it is a folder, not a file"_s;
  QTest::newRow("a device") << u"device"_s << u"it is a device, not a file"_s;
  // The size is the sum of what the test writes: 10 bytes for the section line, 13 for the key and
  // slash, 10485760 for the filler and 1 for the line end, 10485784 in all.
  QTest::newRow("a 10 MB recent file") << u"huge"_s << u"it holds 10485784 bytes, far more than settings take"_s;
}

// A settings file that would block the start (a pipe) or fill the memory (a
// device, a huge file) is not read: the window starts from its defaults,
// says so, and leaves the file as it was when it closes.
void WindowDesktopTest::settingsThatAreNoFileAreLeftAlone() {
  QFETCH(QString, kind);
  QFETCH(QString, said);
  // The settings path lies outside the fixture's folder, so it outlives the window and can be
  // examined after the fixture is gone.
  QTemporaryDir folder;
  const QString path = folder.filePath(u"torv.ini"_s);
  if (kind == u"pipe"_s) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  if (kind == u"folder"_s) QVERIFY(QDir().mkpath(path));
  // The path is a link, yet the message expected for this row speaks of a device, so the window
  // has to judge the link's target.
  if (kind == u"device"_s) QVERIFY(QFile::link(u"/dev/zero"_s, path));
  if (kind == u"huge"_s) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nRecentFiles=/");
    file.write(QByteArray(10 * 1024 * 1024, 'x'));
    file.write("\n");
  }
  // The file of the huge case has left its scope by now and is closed, so its full size is on disk
  // when the state is recorded.
  const QString before = FileState(path);
  {
    WindowUnderTest w;
    w.Window = std::make_unique<MainWindow>(w.Dialogs, WindowOptions{1, w.Folder.path(), {}, path, w.Folder.path()});
    // The message is read straight after construction, before anything the session does can
    // replace it in the status bar.
    const QString status = w.Window->statusBar()->currentMessage();
    QVERIFY2(status.contains(u"not read: "_s) && status.contains(said), qPrintable(status));
    QVERIFY2(status.contains(QDir::toNativeSeparators(path)), qPrintable(status));
    QVERIFY(Offered(w).isEmpty());
    QCOMPARE(w.Dialogs.Messages.size(), size_t{0});
    // Settings change during the session and are written when it ends.
    w.Window->OpenFile(CopyOfExample(w, u"a.dat"_s));
    // The list still works in memory for this session although the settings file is not used.
    QCOMPARE(Offered(w).size(), 1);
    w.Window->show();
    QVERIFY(w.Window->close());
  }
  // The fixture was destroyed at the end of the block, so anything written on closing or in a
  // destructor would show up here.
  QCOMPARE(FileState(path), before);
}

void WindowDesktopTest::userSettingsFileIsTheOneQtNames() {
  QTemporaryDir config;
  // A null result means the variable was not set, which differs from set but empty; the restoring
  // code below relies on that difference.
  const QByteArray home = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const QString organisation = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName(u"Torv"_s);
  QCoreApplication::setApplicationName(u"Torv"_s);
  // Both names must be asked for while the temporary folder, organisation and application are in
  // force, as QSettings() without arguments builds its path from them.
  const QString ours = UserSettingsFile();
  const QString qts = QSettings().fileName();
  // Everything global is put back before the comparisons, because a failing QCOMPARE leaves the
  // function at once and would carry the changed names and environment into later tests.
  QCoreApplication::setOrganizationName(organisation);
  QCoreApplication::setApplicationName(application);
  if (home.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", home);
  QCOMPARE(ours, qts);
  QCOMPARE(ours, config.filePath(u"Torv/Torv.conf"_s));
}

void WindowDesktopTest::recentEntriesNoPathCanHaveAreDropped_data() {
  QTest::addColumn<QString>("entry");
  // That is 5001 characters, beyond the 4096 bytes that Linux sets as PATH_MAX.
  QTest::newRow("longer than any path") << u"/"_s + QString(5000, u'x');
  QTest::newRow("a line break") << u"/tmp/a\nb.dat"_s;
  QTest::newRow("a control character") << u"/tmp/a\u0001b.dat"_s;
  // QString keeps the text after the NUL, whereas a system call would stop there and see /tmp/a, a
  // different file.
  QTest::newRow("a NUL") << u"/tmp/a"_s + QChar(0) + u"b.dat"_s;
}

// Entries no file can have are not offered, and are not written back.
void WindowDesktopTest::recentEntriesNoPathCanHaveAreDropped() {
  QFETCH(QString, entry);
  WindowUnderTest w;
  const QString good = CopyOfExample(w, u"good.dat"_s);
  {
    // The block ends the QSettings object, whose destructor writes the list out before it is read
    // back.
    QSettings settings(w.SettingsFile(), QSettings::IniFormat);
    settings.setValue(u"RecentFiles"_s, QStringList{entry, good});
  }
  // Both entries must survive the trip through the INI file; otherwise a list of one later on
  // would not show that the window dropped the bad entry.
  QCOMPARE(QSettings(w.SettingsFile(), QSettings::IniFormat).value(u"RecentFiles"_s).toStringList().size(), 2);
  // The new window is built before the assignment destroys the old one, so it reads the prepared
  // list first.
  w.Window =
      std::make_unique<MainWindow>(w.Dialogs, WindowOptions{1, w.Folder.path(), {}, w.SettingsFile(), w.Folder.path()});
  QCOMPARE(Offered(w), QStringList{good});
  // Destroying the window without close() comes before the last check, so that the stored list is
  // judged after the window has finished with it.
  w.Window.reset();
  QCOMPARE(QSettings(w.SettingsFile(), QSettings::IniFormat).value(u"RecentFiles"_s).toStringList(), QStringList{good});
}

}  // namespace torv::ui

// The macro supplies main() with the application object that widgets need. The moc include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(torv::ui::WindowDesktopTest)
#include "window_desktop_test.moc"
