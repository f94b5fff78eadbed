/*
 * Takes the main window through a fixed tour with nobody at the keyboard and saves pictures on the
 * way. TakeScreenshots loads the example and starts its run; the end of that run starts RunSteps,
 * which works through a list of steps on timers, each step calling `next` when it is done. The
 * steps share one Shooter, which counts the pictures that could not be saved, and the last step
 * turns that count into the exit code. The problems box is rebuilt from the last message the
 * AnsweringDialogs answered.
 */
#include "ui/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "ui/main_window.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

MessageAnswer AnsweringDialogs::ShowMessage(QWidget*, const MessageRequest& request) {
  std::fprintf(stderr, "%s\n", qPrintable(request.Text));
  last_ = request;
  return request.Buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

// An empty path is what a cancelled dialog gives.
QString AnsweringDialogs::AskPath(QWidget*, const FileRequest&) { return {}; }

namespace {

// The window manager decorates and places a window a moment after it shows;
// the screen is taken once that is done.
constexpr int kSettleMs = 800;

QString PageFileName(int index, QString caption) {
  // Index 0 with the caption "&Run Info" gives "page1-run-info.png": the mnemonic mark goes, and
  // pages count from 1.
  caption.remove(QLatin1Char('&'));
  caption = caption.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
  return u"page%1-%2.png"_s.arg(index + 1).arg(caption);
}

class Shooter {
 public:
  Shooter(MainWindow& window, AnsweringDialogs& dialogs, QString folder)
      : window_(window), dialogs_(dialogs), folder_(std::move(folder)) {}

  void Save(const QPixmap& picture, const QString& name) {
    const QString path = QDir(folder_).filePath(name);
    if (picture.save(path)) {
      std::fprintf(stdout, "%s\n", qPrintable(path));
    } else {
      std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
      ++failures_;
    }
  }

  void SaveScreen(const QString& name) {
    QScreen* screen = window_.screen();
    // Window 0 stands for the whole screen, with the title bars that a widget's own grab() leaves
    // out. Without a screen the null pixmap fails to save and is counted as a failure.
    Save(screen ? screen->grabWindow(0) : QPixmap(), name);
  }

  void SavePages() {
    auto* tab = window_.findChild<QTabWidget*>(u"tabTORVMain"_s);
    for (int page = 0; page < tab->count(); ++page) {
      tab->setCurrentIndex(page);
      // Lets the page just brought to the front lay itself out and paint before it is grabbed.
      QApplication::processEvents();
      Save(window_.grab(), PageFileName(page, tab->tabText(page)));
    }
    // The later pictures of the whole screen show the first page again.
    tab->setCurrentIndex(0);
  }

  // An analysis dialog as the Analysis menu opens it (mnuSensitivity opens dlgSensitivity).
  void OpenDialog(const QString& item) {
    for (QAction* action : window_.findChildren<QAction*>())
      if (action->objectName() == item) action->trigger();
  }

  // The dialog alone as `name`.png and the whole screen as screen-`name`.png.
  void SaveDialog(const QString& dialogName, const QString& name) {
    if (auto* dialog = window_.findChild<QDialog*>(dialogName)) {
      Save(dialog->grab(), name + u".png"_s);
      SaveScreen(u"screen-"_s + name + u".png"_s);
      // Closed so that it does not stand in the screen pictures of later steps.
      dialog->close();
    }
  }

  // File, New and Run Model: the run is refused with every empty field, and
  // the box that lists them is shown as the desktop's dialogs show it.
  void RunEmptyScenario(std::function<void()> then) {
    window_.mnuNew_Click();
    // Connected before the click, so that an end reported within the call itself is not missed.
    QObject::connect(&window_, &MainWindow::runFinished, &window_, std::move(then), Qt::SingleShotConnection);
    window_.cmdRunModel_Click();
  }

  void ShowProblems() {
    problems_ = MessageDialog(&window_, dialogs_.LastMessage());
    // show() returns at once and the tour goes on; exec() would hold it until somebody closed the
    // box. problems_ keeps the box alive until SaveProblems has its picture.
    problems_->show();
  }

  void SaveProblems() {
    Save(problems_->grab(), u"problems.png"_s);
    SaveScreen(u"screen-problems.png"_s);
    problems_.reset();
  }

  int Failures() const { return failures_; }

 private:
  MainWindow& window_;
  AnsweringDialogs& dialogs_;
  QString folder_;
  std::unique_ptr<QDialog> problems_;
  int failures_ = 0;
};

// Runs `steps` in turn, each after the window manager has settled.
void RunSteps(QObject* context, std::shared_ptr<std::vector<std::function<void(std::function<void()>)>>> steps,
              size_t next = 0) {
  if (next >= steps->size()) return;
  // Each lambda holds the shared list, which therefore outlives TakeScreenshots. The wait starts
  // only when the step before has called `next`, and a destroyed context drops the step still
  // waiting.
  QTimer::singleShot(kSettleMs, context, [context, steps, next] {
    (*steps)[next]([context, steps, next] { RunSteps(context, steps, next + 1); });
  });
}

}  // namespace

void TakeScreenshots(MainWindow& window, AnsweringDialogs& dialogs, const QString& folder) {
  QDir().mkpath(folder);
  // Held by the step lambdas, since the steps run from timers after this function has returned.
  auto shooter = std::make_shared<Shooter>(window, dialogs, folder);
  using Step = std::function<void(std::function<void()>)>;
  // A step opens what the following one pictures: a dialog opened at the end of one has kSettleMs
  // to be placed and decorated before the next takes it.
  auto steps = std::make_shared<std::vector<Step>>(
      std::vector<Step>{[shooter](std::function<void()> next) {
                          shooter->SavePages();
                          next();
                        },
                        [shooter](std::function<void()> next) {
                          shooter->SaveScreen(u"screen-main.png"_s);
                          shooter->OpenDialog(u"mnuSensitivity"_s);
                          next();
                        },
                        [shooter](std::function<void()> next) {
                          shooter->SaveDialog(u"dlgSensitivity"_s, u"sensitivity"_s);
                          shooter->OpenDialog(u"mnuUncertainty"_s);
                          next();
                        },
                        [shooter](std::function<void()> next) {
                          shooter->SaveDialog(u"dlgUncertainty"_s, u"uncertainty"_s);
                          // `next` is called from the end of the run, so the settling time counts
                          // from when the problems box is shown.
                          shooter->RunEmptyScenario([shooter, next] {
                            shooter->ShowProblems();
                            next();
                          });
                        },
                        [shooter](std::function<void()>) {
                          shooter->SaveProblems();
                          QApplication::exit(shooter->Failures() ? 1 : 0);
                        }});
  window.cmdExampleData_Click();
  // Single shot because RunEmptyScenario later ends in the same signal: a lasting connection would
  // start the tour over again.
  QObject::connect(
      &window, &MainWindow::runFinished, &window, [&window, steps] { RunSteps(&window, steps); },
      Qt::SingleShotConnection);
  window.cmdRunModel_Click();
  // The window as it stands while the run goes on: no input, progress shown.
  window.grab().save(QDir(folder).filePath(u"run-in-progress.png"_s));
}

}  // namespace torv::ui
