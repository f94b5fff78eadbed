/*
 * Works out the output folder on demand and keeps the label in step with it. A folder picked in
 * Browse() is stored in the settings and wins from then on; otherwise Folder() derives one from
 * the scenario's path at each call. Whoever changes the scenario must therefore call
 * ScenarioChanged() to refresh the label and notify listeners.
 */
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

// The folder the user picked; its key is the one earlier versions kept too.
const QString kSettingsKey = u"outputFolder"_s;

bool UsableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return !folder.isEmpty() && info.isDir() && info.isWritable();
}

}  // namespace

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() ? QDir::homePath() : documents;
}

QString DefaultOutputFolder(const QString& scenarioPath, const QString& documents) {
  if (!scenarioPath.isEmpty()) {
    const QString folder = QFileInfo(scenarioPath).absolutePath();
    // A scenario in a read-only or vanished folder falls through to the documents folder, which is
    // returned unchecked.
    if (UsableFolder(folder)) return folder;
  }
  return documents;
}

OutputFolder::OutputFolder(QWidget& root, UserDialogs& dialogs, QSettings& settings,
                           std::function<QString()> scenarioPath, QString documents, QObject* parent)
    : QObject(parent),
      root_(root),
      dialogs_(dialogs),
      settings_(settings),
      scenarioPath_(std::move(scenarioPath)),
      documents_(documents.isEmpty() ? DocumentsFolder() : std::move(documents)),
      label_(root.findChild<ElidingLabel*>(u"lblOutputFolder"_s)) {
  // A remembered folder that has gone, or can no longer be written to, is
  // not offered again.
  const QString remembered = settings_.value(kSettingsKey).toString();
  // Only chosen_ is left empty on failure; the stored setting stays, so a drive that is back next
  // session is used again.
  if (UsableFolder(remembered)) chosen_ = remembered;
  if (auto* browse = root.findChild<QPushButton*>(u"cmdBrowseOutputFolder"_s))
    connect(browse, &QPushButton::clicked, this, &OutputFolder::Browse);
  // May call scenarioPath_ at once through Folder(), so the callback must already work during
  // construction.
  Show();
}

QString OutputFolder::Folder() const {
  if (!chosen_.isEmpty()) return chosen_;
  return DefaultOutputFolder(scenarioPath_ ? scenarioPath_() : QString(), documents_);
}

void OutputFolder::Browse() {
  const QString chosen =
      dialogs_.AskPath(&root_, {FileDialogKind::Folder, u"Output Folder"_s, QString(), Folder(), {}});
  // An empty answer leaves the earlier choice and the settings untouched.
  if (chosen.isEmpty()) return;
  chosen_ = QDir(chosen).absolutePath();
  settings_.setValue(kSettingsKey, chosen_);
  Show();
  Q_EMIT folderChanged(chosen_);
}

void OutputFolder::ScenarioChanged() {
  // A picked folder does not depend on the scenario, so there is nothing to show or announce.
  if (!chosen_.isEmpty()) return;
  Show();
  Q_EMIT folderChanged(Folder());
}

void OutputFolder::Show() {
  if (!label_) return;
  // Native separators are for display only; Folder() keeps Qt's forward slashes.
  label_->SetFullText(QDir::toNativeSeparators(Folder()));
}

}  // namespace torv::ui
