#pragma once
// File, Recent Files: the scenarios last opened or saved, newest first,
// remembered in the settings. A file that has gone since is reported and
// taken off the list rather than offered again.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/user_dialogs.h"

class QMenu;
class QSettings;
class QWidget;

namespace torv::ui {

inline constexpr int kRecentFilesKept = 8;

class RecentFiles : public QObject {
  Q_OBJECT

 public:
  // Fills `menu` from the settings. `open` opens a chosen file (after the
  // unsaved-changes question, as File, Open does).
  RecentFiles(QMenu& menu, QSettings& settings, UserDialogs& dialogs, QWidget& window,
              std::function<void(const QString&)> open, QObject* parent = nullptr);

  // A file was opened or saved: it goes to the top of the list.
  void Add(const QString& path);
  // What a click on the list's item for `path` does.
  void Choose(const QString& path);
  QStringList Paths() const { return paths_; }

 private:
  void Remove(const QString& path);
  void Store();
  void Rebuild();

  QMenu& menu_;
  QSettings& settings_;
  UserDialogs& dialogs_;
  QWidget& window_;
  std::function<void(const QString&)> open_;
  QStringList paths_;
};

}  // namespace torv::ui
