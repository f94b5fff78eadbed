#include "ui/settings_file.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The scratch folder of refused settings; a child of the QSettings, so it
// goes once the settings have been written there for the last time.
class ScratchFolder : public QObject {
 public:
  QString FilePath(const QString& name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
};

QString KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return u"a pipe"_s;
  if (S_ISDIR(mode)) return u"a folder"_s;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return u"a device"_s;
  if (S_ISSOCK(mode)) return u"a socket"_s;
  return u"not a regular file"_s;
}

}  // namespace

QString UserSettingsFile() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
  // As QSettings() names it: the organisation's folder, the application's .conf.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty()) return {};
  QString organisation = QCoreApplication::organizationName();
  if (organisation.isEmpty()) organisation = u"Unknown Organization"_s;
  return folder + u'/' + organisation + u'/' + QCoreApplication::applicationName() + u".conf"_s;
#else
  return {};
#endif
}

QString SettingsFileRefusal(const QString& path) {
  struct stat info {};
  // stat, not open: opening a pipe waits for a writer that never comes.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};  // no file yet, or none we may see
  if (!S_ISREG(info.st_mode)) return u"it is %1, not a file"_s.arg(KindOf(info.st_mode));
  if (info.st_size > kLargestSettingsFile)
    return u"it holds %1 bytes, far more than settings take (at most %2)"_s.arg(info.st_size).arg(kLargestSettingsFile);
  return {};
}

OpenedSettings OpenSettings(const QString& file) {
  const QString path = file.isEmpty() ? UserSettingsFile() : file;
  if (path.isEmpty()) return {std::make_unique<QSettings>(), QString()};
  const QString refusal = SettingsFileRefusal(path);
  if (refusal.isEmpty()) return {std::make_unique<QSettings>(path, QSettings::IniFormat), QString()};
  auto* scratch = new ScratchFolder;
  auto settings = std::make_unique<QSettings>(scratch->FilePath(u"torv.ini"_s), QSettings::IniFormat);
  scratch->setParent(settings.get());
  return {std::move(settings),
          u"Settings file \u201c%1\u201d not read: %2. The window starts from its defaults "
          "and leaves that file as it is."_s.arg(QDir::toNativeSeparators(path), refusal)};
}

}  // namespace torv::ui
