#pragma once
// The window asks the user through this seam: message boxes, the open and
// save dialogs, a saved picture's size and the beep. The program uses the system's; the tests answer
// them from a script, so nothing waits on a person or a timer.
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

class QPrinter;

namespace torv::ui {

enum class MessageButtons { Ok, YesNo, SaveDiscardCancel };
enum class MessageIcon { None, Exclamation, Critical };
enum class MessageAnswer { Ok, Yes, No, Save, Discard, Cancel };

struct MessageRequest {
  QString Title;
  QString Text;
  MessageButtons Buttons = MessageButtons::Ok;
  MessageIcon Icon = MessageIcon::None;
  MessageAnswer Default = MessageAnswer::Ok;
  // A second paragraph under the text, in a smaller type; empty for none.
  QString Detail = {};
};

enum class FileDialogKind { Open, Save, Folder };

struct FileRequest {
  FileDialogKind Kind = FileDialogKind::Open;
  QString Title;
  QString Filter;         // pairs of description and pattern joined by "|", as the commands give them
  QString StartIn;        // the folder or file the dialog opens at; empty: the dialog's own choice
  QString DefaultSuffix;  // added by a save dialog to a name without one ("dat")
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // The button pressed; closing the box counts as No, Cancel or OK, the
  // answer that changes nothing.
  virtual MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request) = 0;
  // The chosen path, or empty when the user cancelled.
  virtual QString AskPath(QWidget* parent, const FileRequest& request) = 0;
  // Lets the user choose and set up the printer; false when cancelled.
  virtual bool AskPrinter(QWidget* parent, QPrinter& printer) = 0;
  virtual void Beep() = 0;
  // The size in pixels of a picture to be saved, `offered` to begin with;
  // none when the user cancelled.
  virtual std::optional<QSize> AskPictureSize(QWidget* parent, QSize offered) = 0;
};

// The desktop's own message boxes, file dialogs and beep.
class SystemDialogs : public UserDialogs {
 public:
  MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request) override;
  QString AskPath(QWidget* parent, const FileRequest& request) override;
  bool AskPrinter(QWidget* parent, QPrinter& printer) override;
  void Beep() override;
  std::optional<QSize> AskPictureSize(QWidget* parent, QSize offered) override;
};

// The answer of a box closed without a button: the one that changes nothing.
MessageAnswer ClosedAnswer(MessageButtons buttons);

// The box SystemDialogs shows for `request`: the desktop's message box, or
// where the text is a long list, a box whose list scrolls and that fits the
// screen. Its exec() gives the QMessageBox::StandardButton pressed.
std::unique_ptr<QDialog> MessageDialog(QWidget* parent, const MessageRequest& request);

// "Data Files (*.dat)|*.dat|All Files (*.*)|*.*" as a Qt name filter:
// "Data Files (*.dat);;All Files (*)". "*.*" becomes "*" so that files
// without an extension are listed too.
QString NameFilterFromPairs(const QString& pairs);

}  // namespace torv::ui
