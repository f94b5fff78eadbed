#pragma once
// A picture of every page after the example scenario has run, for checking
// the layout by eye: `torv --screenshots OUTDIR` (not a user's option).
#include <QString>

#include "ui/user_dialogs.h"

namespace torv::ui {

class MainWindow;

// Answers every question with its first choice (Yes, OK) and notes each
// message on standard error, so an unattended program never stops on a box.
class AnsweringDialogs : public UserDialogs {
 public:
  MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request) override;
  // The last message answered, to be shown again as the user would see it.
  const MessageRequest& LastMessage() const { return last_; }
  QString AskPath(QWidget* parent, const FileRequest& request) override;
  // Prints nothing: an unattended program has no printer to choose.
  bool AskPrinter(QWidget*, QPrinter&) override { return false; }
  void Beep() override {}
  std::optional<QSize> AskPictureSize(QWidget*, QSize offered) override { return offered; }

 private:
  MessageRequest last_;
};

// Loads the example, runs it and saves a PNG of each page into `folder` (and
// one of the window during the run); then pictures of the whole screen as a
// user sees it, title bars and all: the window, the Sensitivity dialog, and
// the problems of a run of File, New. Quits the application at the end (exit
// code 1 when a picture could not be saved).
void TakeScreenshots(MainWindow& window, AnsweringDialogs& dialogs, const QString& folder);

}  // namespace torv::ui
