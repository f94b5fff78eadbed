#pragma once
// The folder the lot file goes to, shown on the Simulation page with a
// Browse button and remembered between sessions. Until the user picks one it
// is the program's folder when that can be written to (a copy unpacked in the
// user's own folder), otherwise the user's documents folder (an installed
// program's folder is not writable).
#include <QObject>
#include <QString>

#include "ui/user_dialogs.h"

class QSettings;
class QWidget;

namespace torv::ui {

class ElidingLabel;

// The program's folder when it is an existing, writable folder, otherwise
// the documents folder.
QString DefaultOutputFolder(const QString& programFolder);

class OutputFolder : public QObject {
  Q_OBJECT

 public:
  // Shows the folder in the lblOutputFolder label under `root` and answers
  // its cmdBrowseOutputFolder button.
  OutputFolder(QWidget& root, UserDialogs& dialogs, QSettings& settings, const QString& programFolder,
               QObject* parent = nullptr);

  QString Folder() const { return folder_; }
  void Browse();

 Q_SIGNALS:
  void folderChanged(const QString& folder);

 private:
  void Show();

  QWidget& root_;
  UserDialogs& dialogs_;
  QSettings& settings_;
  ElidingLabel* label_;
  QString folder_;
};

}  // namespace torv::ui
