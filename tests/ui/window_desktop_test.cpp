// The window as a desktop program: standard shortcuts, Recent Files, a
// scenario named on the command line, hints over every input field, the
// remembered size and place, Help and About, and the icon.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTextBrowser>
#include <QtTest>

#include "model/control_catalogue.h"
#include "ui/command_line.h"
#include "ui/help_dialogs.h"
#include "ui/recent_files.h"
#include "ui/ui_text.h"
#include "ui/window_geometry.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::ExampleSource;
using torv::ui::testing::MenuItem;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

QMenu* RecentMenu(const WindowUnderTest& w) { return w.Window->findChild<QMenu*>(u"mnuRecentFiles"_s); }

// The files the Recent Files menu offers, top first, as their hints name them.
QStringList Offered(const WindowUnderTest& w) {
  QStringList paths;
  for (QAction* item : RecentMenu(w)->actions())
    if (item->objectName().startsWith(u"mnuRecentFile"_s)) paths.append(QDir::fromNativeSeparators(item->toolTip()));
  return paths;
}

QString CopyOfExample(const WindowUnderTest& w, const QString& name) {
  const QString path = w.Folder.filePath(name);
  QFile::copy(ExampleSource(), path);
  return path;
}

}  // namespace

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
  void windowIcon();
};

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
  if (keys.isEmpty() && !fallback.isEmpty()) keys = {fallback};
  QVERIFY2(!keys.isEmpty(), "the platform has no keys for this command");
  QCOMPARE(action->shortcuts(), keys);
  QVERIFY(action->isEnabled());

  w.Window->show();
  QVERIFY(QTest::qWaitForWindowActive(w.Window.get()));
  auto* box = w.Find<QLineEdit>("txtNLots");
  w.Window->findChild<QTabWidget*>(u"tabTORVMain"_s)->setCurrentIndex(5);
  box->setFocus();
  QSignalSpy triggered(action, &QAction::triggered);
  QTest::keySequence(box, keys.first());
  QCOMPARE(triggered.size(), 1);
  QDialog* help = w.Window->findChild<QDialog*>(u"dlgHelpContents"_s);
  QCOMPARE(help != nullptr, item == u"mnuHelpContents"_s);
}

void WindowDesktopTest::recentFilesListOpenedAndSavedFilesAndAreRemembered() {
  WindowUnderTest w;
  QVERIFY(RecentMenu(w));
  QVERIFY(!RecentMenu(w)->isEnabled());
  const QString a = CopyOfExample(w, u"a.dat"_s);
  const QString b = CopyOfExample(w, u"b & c.dat"_s);
  w.Window->OpenFile(a);
  QCOMPARE(w.Window->CurrentScenarioPath(), a);
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"saved"_s));
  MenuItem(w, "mnuSaveAs")->trigger();
  w.Window->OpenFile(b);
  w.Window->OpenFile(a);
  const QStringList expected{a, b, w.Folder.filePath(u"saved.dat"_s)};
  QCOMPARE(Offered(w), expected);
  QVERIFY(RecentMenu(w)->isEnabled());
  QVERIFY2(RecentMenu(w)->actions()[1]->text().startsWith(u"&2 b && c.dat"_s),
           qPrintable(RecentMenu(w)->actions()[1]->text()));

  // A second window with the same settings offers the same files, and a
  // click on one opens it.
  WindowUnderTest again;
  again.Window =
      std::make_unique<MainWindow>(again.Dialogs, WindowOptions{1, again.Folder.path(), {}, w.SettingsFile()});
  QCOMPARE(Offered(again), expected);
  RecentMenu(again)->actions()[1]->trigger();
  QCOMPARE(again.Window->CurrentScenarioPath(), b);
  QCOMPARE(again.Dialogs.Messages.size(), size_t{0});
  QCOMPARE(Offered(again).first(), b);
}

void WindowDesktopTest::aRecentFileThatIsGoneIsReportedAndTakenOff() {
  WindowUnderTest w;
  const QString a = CopyOfExample(w, u"a.dat"_s);
  const QString gone = CopyOfExample(w, u"gone.dat"_s);
  w.Window->OpenFile(gone);
  w.Window->OpenFile(a);
  QVERIFY(QFile::remove(gone));
  RecentMenu(w)->actions()[1]->trigger();
  QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
  const MessageRequest& said = w.Dialogs.Messages.back();
  QVERIFY2(said.Text.contains(QDir::toNativeSeparators(gone)), qPrintable(said.Text));
  QVERIFY2(said.Text.contains(u"cannot be found"_s), qPrintable(said.Text));
  QCOMPARE(said.Icon, MessageIcon::Exclamation);
  QCOMPARE(Offered(w), QStringList{a});
  QCOMPARE(w.Window->CurrentScenarioPath(), a);
  QCOMPARE(QSettings(w.SettingsFile(), QSettings::IniFormat).value(u"RecentFiles"_s).toStringList(), QStringList{a});
}

void WindowDesktopTest::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("scenario");
  QTest::addColumn<QString>("screenshots");
  const QString here = QDir::currentPath();
  QTest::newRow("nothing") << QStringList{u"torv"_s} << QString() << QString();
  QTest::newRow("a file") << QStringList{u"torv"_s, u"/data/a.dat"_s} << u"/data/a.dat"_s << QString();
  QTest::newRow("a file of this folder") << QStringList{u"torv"_s, u"b.dat"_s} << here + u"/b.dat"_s << QString();
  QTest::newRow("screenshots, then a file")
      << QStringList{u"torv"_s, u"--screenshots"_s, u"/tmp/shots"_s, u"/data/a.dat"_s} << u"/data/a.dat"_s
      << u"/tmp/shots"_s;
  QTest::newRow("an unknown option is left alone")
      << QStringList{u"torv"_s, u"--verbose"_s, u"/data/a.dat"_s} << u"/data/a.dat"_s << QString();
  QTest::newRow("a file named like an option")
      << QStringList{u"torv"_s, u"--"_s, u"-odd.dat"_s} << here + u"/-odd.dat"_s << QString();
  QTest::newRow("the first file only") << QStringList{u"torv"_s, u"/data/a.dat"_s, u"/data/b.dat"_s} << u"/data/a.dat"_s
                                       << QString();
}

void WindowDesktopTest::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, scenario);
  QFETCH(QString, screenshots);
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
  if (content.isEmpty()) {
    QVERIFY(QFile::copy(ExampleSource(), path));
  } else if (content != u"missing"_s) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
  }
  w.Window->show();
  w.Window->OpenFile(ReadCommandLine({u"torv"_s, path}).ScenarioFile);
  QVERIFY(w.Window->isVisible());
  if (opens) {
    QCOMPARE(w.Dialogs.Messages.size(), size_t{0});
    QCOMPARE(w.Window->CurrentScenarioPath(), path);
    QCOMPARE(w.Window->windowTitle(), u"start.dat[*] \u2014 Torv"_s);
    QVERIFY(!w.Find<QLineEdit>("txtNLots")->text().isEmpty());
  } else {
    QCOMPARE(w.Dialogs.Messages.size(), size_t{1});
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
    auto* field = w.Window->findChild<QWidget*>(Qs(spec.Name));
    QVERIFY2(field, spec.Name.data());
    const QString hint = field->toolTip();
    QVERIFY2(!spec.Meaning.empty(), spec.Name.data());
    QVERIFY2(hint.startsWith(Qs(spec.Meaning)), qPrintable(Qs(spec.Name) + u": "_s + hint));
    if (!spec.Unit.empty()) QVERIFY2(hint.contains(Qs(spec.Unit)), qPrintable(Qs(spec.Name) + u": "_s + hint));
    if (spec.Allowed == Domain::Share) QVERIFY2(hint.contains(u"0 to 1"_s), qPrintable(hint));
    if (spec.Allowed == Domain::NonNegative) QVERIFY2(hint.contains(u"0 or more"_s), qPrintable(hint));
    ++fields;
  }
  QVERIFY(fields > 50);
}

void WindowDesktopTest::firstPlaceFitsTheScreen_data() {
  QTest::addColumn<QSize>("preferred");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("place");
  QTest::newRow("room to spare") << QSize(760, 540) << QRect(0, 0, 1920, 1080) << QRect(580, 270, 760, 540);
  QTest::newRow("a small screen") << QSize(760, 540) << QRect(0, 30, 640, 450) << QRect(0, 30, 640, 450);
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
  w.Window->resize(w.Window->minimumSizeHint().expandedTo(QSize(780, 560)) + QSize(10, 10));
  w.Window->move(20, 30);
  const QRect place = w.Window->geometry();
  QVERIFY(w.Window->close());

  WindowUnderTest again;
  again.Window =
      std::make_unique<MainWindow>(again.Dialogs, WindowOptions{1, again.Folder.path(), {}, w.SettingsFile()});
  again.Window->show();
  QVERIFY(QTest::qWaitForWindowExposed(again.Window.get()));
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
  for (const QString& part : {QStringLiteral("Torv " TORV_VERSION), u"Apache License 2.0"_s, u"How to cite"_s})
    QVERIFY2(box.Text.contains(part), qPrintable(part));
  QVERIFY(QFile::exists(QStringLiteral(TORV_SOURCE_DIR "/LICENSE")));
}

void WindowDesktopTest::windowIcon() {
  WindowUnderTest w;
  const QIcon icon = w.Window->windowIcon();
  QVERIFY(!icon.isNull());
  const QImage small = icon.pixmap(32, 32).toImage();
  QCOMPARE(small.size(), QSize(32, 32));
  QVERIFY(small.pixelColor(16, 16).alpha() > 0);  // drawn, not an empty picture
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowDesktopTest)
#include "window_desktop_test.moc"
