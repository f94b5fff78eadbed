#pragma once
// What the window tests share: a dialog seam answered from a script, and a
// window whose program folder is a fresh temporary folder holding a copy of
// the example scenario.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "ui/main_window.h"
#include "ui/user_dialogs.h"

namespace torv::ui::testing {

class ScriptedDialogs : public UserDialogs {
 public:
  std::deque<MessageAnswer> Answers;  // for the message boxes, in order
  std::deque<QString> Paths;          // for the file dialogs, in order; "" cancels
  std::vector<MessageRequest> Messages;
  std::vector<FileRequest> FileRequests;
  int Beeps = 0;
  int Unanswered = 0;  // boxes or dialogs the script had no answer for

  MessageAnswer ShowMessage(QWidget*, const MessageRequest& request) override {
    Messages.push_back(request);
    if (Answers.empty()) {
      ++Unanswered;
      return request.Buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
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

  void Beep() override { ++Beeps; }
};

inline QString ExampleSource() { return QStringLiteral(TORV_SOURCE_DIR "/data/Base_listeria.dat"); }

struct WindowUnderTest {
  QTemporaryDir Folder;
  ScriptedDialogs Dialogs;
  std::unique_ptr<MainWindow> Window;

  explicit WindowUnderTest(bool withExample = true, uint32_t seed = 1) {
    if (withExample) QFile::copy(ExampleSource(), Folder.filePath(QStringLiteral("Base_listeria.dat")));
    Window = std::make_unique<MainWindow>(Dialogs, WindowOptions{seed, Folder.path()});
  }

  template <typename T>
  T* Find(const char* name) const {
    return Window->findChild<T*>(QLatin1String(name));
  }
};

}  // namespace torv::ui::testing
