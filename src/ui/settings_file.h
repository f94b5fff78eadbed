#pragma once
// The window's settings file (output folder, window size and place, recent
// files). It is read only when it is a regular file of a sane size: a pipe
// would block the start before any window shows, a device or a huge file
// would fill the memory. Any other file is left as it is for the session,
// and the window starts from its defaults, remembered in a scratch file.
#include <QString>
#include <memory>

class QSettings;

namespace torv::ui {

// Settings take a few kilobytes; a file far larger is not settings.
inline constexpr qint64 kLargestSettingsFile = 1024 * 1024;

// The file the program's settings live in when none is named: the user's
// configuration folder, Torv/Torv.conf, as Qt names it on this desktop.
// Empty where the desktop keeps settings elsewhere than in a file of ours.
QString UserSettingsFile();

// Why `path` is not to be read as settings ("it is a pipe, not a file"), or
// empty when it may be: a regular file of at most kLargestSettingsFile
// bytes, or no file yet. Looks at the file without opening it.
QString SettingsFileRefusal(const QString& path);

struct OpenedSettings {
  std::unique_ptr<QSettings> Settings;
  // For the status bar: the file that was not read and why; empty when read.
  QString Note;
};

// The settings of `file` (empty: the user's own), or defaults in a scratch
// file when that file is refused.
OpenedSettings OpenSettings(const QString& file);

}  // namespace torv::ui
