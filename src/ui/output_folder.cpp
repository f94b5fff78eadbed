#include "ui/output_folder.h"

#include "ui/pages/controls.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

const QString kSettingsKey = u"outputFolder"_s;

bool UsableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return !folder.isEmpty() && info.isDir() && info.isWritable();
}

}  // namespace

QString DefaultOutputFolder(const QString& programFolder) {
  if (UsableFolder(programFolder)) return QDir(programFolder).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() ? QDir::homePath() : documents;
}

OutputFolder::OutputFolder(QWidget& root, UserDialogs& dialogs, QSettings& settings, const QString& programFolder,
                           QObject* parent)
    : QObject(parent),
      root_(root),
      dialogs_(dialogs),
      settings_(settings),
      label_(root.findChild<ElidingLabel*>(u"lblOutputFolder"_s)) {
  // A remembered folder that has gone, or can no longer be written to, is
  // not offered again.
  const QString remembered = settings_.value(kSettingsKey).toString();
  folder_ = UsableFolder(remembered) ? remembered : DefaultOutputFolder(programFolder);
  if (auto* browse = root.findChild<QPushButton*>(u"cmdBrowseOutputFolder"_s))
    connect(browse, &QPushButton::clicked, this, &OutputFolder::Browse);
  Show();
}

void OutputFolder::Browse() {
  const QString chosen = dialogs_.AskPath(&root_, {FileDialogKind::Folder, u"Output Folder"_s, QString(), folder_, {}});
  if (chosen.isEmpty()) return;
  folder_ = QDir(chosen).absolutePath();
  settings_.setValue(kSettingsKey, folder_);
  Show();
  Q_EMIT folderChanged(folder_);
}

void OutputFolder::Show() {
  if (!label_) return;
  label_->SetFullText(QDir::toNativeSeparators(folder_));
}

}  // namespace torv::ui
