#pragma once
// The folder the lot file and every export go to, shown on the Simulation
// page with a Browse button. Until the user picks one it is the scenario's
// own folder, or for an untitled scenario the user's documents folder (the
// program's folder is no place for them: an installed program's cannot be
// written to). A folder the user picked stays chosen, between sessions too.
#include <QObject>
#include <QString>
#include <functional>

#include "ui/user_dialogs.h"

class QSettings;
class QWidget;

namespace torv::ui {

class ElidingLabel;

// The user's documents folder (the home folder where there is none).
QString DocumentsFolder();

// Where files go when the user has chosen no folder: the folder of
// `scenarioPath` when it exists and can be written to, otherwise `documents`.
QString DefaultOutputFolder(const QString& scenarioPath, const QString& documents);

class OutputFolder : public QObject {
  Q_OBJECT

 public:
  // Shows the folder in the lblOutputFolder label under `root` and answers
  // its cmdBrowseOutputFolder button. `scenarioPath` gives the scenario's
  // file, empty while it is untitled; `documents` is the folder for an
  // untitled one.
  OutputFolder(QWidget& root, UserDialogs& dialogs, QSettings& settings, std::function<QString()> scenarioPath,
               QString documents, QObject* parent = nullptr);

  // The folder chosen by the user, or the default for the scenario now.
  QString Folder() const;
  // True once the user has picked a folder (in this session or an earlier one).
  bool Chosen() const { return !chosen_.isEmpty(); }
  void Browse();
  // Shows the folder again after the scenario changed (opened, saved under
  // another name, new).
  void ScenarioChanged();

 Q_SIGNALS:
  void folderChanged(const QString& folder);

 private:
  void Show();

  QWidget& root_;
  UserDialogs& dialogs_;
  QSettings& settings_;
  std::function<QString()> scenarioPath_;
  QString documents_;
  ElidingLabel* label_;
  QString chosen_;
};

}  // namespace torv::ui
