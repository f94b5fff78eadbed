#pragma once
// What the window tests share: a dialog seam answered from a script, and a
// window whose program folder (and the folder an untitled scenario's files
// go to) is a fresh temporary folder holding a copy of the example scenario.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QPrinter>

#include "ui/main_window.h"
#include "ui/user_dialogs.h"

namespace torv::ui::testing {

class ScriptedDialogs : public UserDialogs {
 public:
  std::deque<MessageAnswer> Answers;  // for the message boxes, in order
  std::deque<QString> Paths;          // for the file dialogs, in order; "" cancels
  std::deque<QString> PrintTo;        // a PDF file for each print dialog, in order; "" cancels
  // For the picture-size questions, in order; when none is left the offered
  // size is taken, as OK would. An empty size cancels.
  std::deque<QSize> PictureSizes;
  std::vector<QSize> PictureSizeOffers;  // the size each question offered
  int PrintRequests = 0;
  std::vector<MessageRequest> Messages;
  std::vector<FileRequest> FileRequests;
  int Beeps = 0;
  int Unanswered = 0;  // boxes or dialogs the script had no answer for

  MessageAnswer ShowMessage(QWidget*, const MessageRequest& request) override {
    Messages.push_back(request);
    if (Answers.empty()) {
      ++Unanswered;
      return ClosedAnswer(request.Buttons);
    }
    const MessageAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  QString AskPath(QWidget*, const FileRequest& request) override {
    FileRequests.push_back(request);
    if (Paths.empty()) {
      ++Unanswered;
      return {};
    }
    const QString path = Paths.front();
    Paths.pop_front();
    return path;
  }

  bool AskPrinter(QWidget*, QPrinter& printer) override {
    ++PrintRequests;
    if (PrintTo.empty()) {
      ++Unanswered;
      return false;
    }
    const QString file = PrintTo.front();
    PrintTo.pop_front();
    if (file.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  }

  void Beep() override { ++Beeps; }

  std::optional<QSize> AskPictureSize(QWidget*, QSize offered) override {
    PictureSizeOffers.push_back(offered);
    if (PictureSizes.empty()) return offered;
    const QSize size = PictureSizes.front();
    PictureSizes.pop_front();
    if (size.isEmpty()) return std::nullopt;
    return size;
  }
};

inline QString ExampleSource() { return QStringLiteral(TORV_SOURCE_DIR "/data/Base_listeria.dat"); }

struct WindowUnderTest {
  QTemporaryDir Folder;
  QTemporaryDir SettingsFolder;  // the window's remembered settings, apart from the program's folder
  ScriptedDialogs Dialogs;
  std::unique_ptr<MainWindow> Window;

  // `beforeRun` is called on the worker thread as each run begins.
  explicit WindowUnderTest(bool withExample = true, uint32_t seed = 1, std::function<void()> beforeRun = {}) {
    if (withExample) QFile::copy(ExampleSource(), Folder.filePath(QStringLiteral("Base_listeria.dat")));
    Window = std::make_unique<MainWindow>(
        Dialogs, WindowOptions{seed, Folder.path(), std::move(beforeRun), SettingsFile(), Folder.path()});
  }

  QString SettingsFile() const { return SettingsFolder.filePath(QStringLiteral("torv.ini")); }

  template <typename T>
  T* Find(const char* name) const {
    return Window->findChild<T*>(QLatin1String(name));
  }
};

constexpr int kRunTimeoutMs = 300000;

// Presses "&Example Data" and answers Yes; the problem, if the example did
// not load, or the empty text. The window must hold no unsaved changes.
inline QString LoadExample(WindowUnderTest& w) {
  if (!QFile::exists(ExampleSource())) return QStringLiteral("the example scenario is missing: ") + ExampleSource();
  const size_t asked = w.Dialogs.Messages.size();
  w.Dialogs.Answers.push_back(MessageAnswer::Yes);
  w.Find<QPushButton>("cmdExampleData")->click();
  if (w.Dialogs.Messages.size() != asked + 1)
    return QStringLiteral("the example did not load: ") + w.Dialogs.Messages.back().Text;
  return {};
}

#define LOAD_EXAMPLE(w)                                          \
  do {                                                           \
    const QString problem = ::torv::ui::testing::LoadExample(w); \
    QVERIFY2(problem.isEmpty(), qPrintable(problem));            \
  } while (false)

inline bool RunAndWait(WindowUnderTest& w) {
  QSignalSpy finished(w.Window.get(), &MainWindow::runFinished);
  w.Find<QPushButton>("cmdRunModel")->click();
  return finished.wait(kRunTimeoutMs);
}

inline QAction* MenuItem(const WindowUnderTest& w, const char* name) {
  for (QAction* action : w.Window->findChildren<QAction*>())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

}  // namespace torv::ui::testing
