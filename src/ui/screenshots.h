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
  QString AskPath(QWidget* parent, const FileRequest& request) override;
  // Prints nothing: an unattended program has no printer to choose.
  bool AskPrinter(QWidget*, QPrinter&) override { return false; }
  void Beep() override {}
};

// Loads the example, runs it and saves a PNG of each page into `folder` (and
// one of the window during the run), then
// quits the application (exit code 1 when a picture could not be saved).
void TakeScreenshots(MainWindow& window, const QString& folder);

}  // namespace torv::ui
