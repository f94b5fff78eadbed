#include "ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QSettings>

#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

const QString kKey = u"RecentFiles"_s;

// One spelling per file, so that a file opened twice is listed once.
QString Normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The longest path a file system takes (PATH_MAX on Linux).
constexpr qsizetype kLongestPath = 4096;

// An entry no file can have: longer than any path, or with a control
// character (a path with a line break is not one a user saved).
bool CouldBeAPath(const QString& path) {
  if (path.isEmpty() || path.size() > kLongestPath) return false;
  for (const QChar c : path)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

RecentFiles::RecentFiles(QMenu& menu, QSettings& settings, UserDialogs& dialogs, QWidget& window,
                         std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), menu_(menu), settings_(settings), dialogs_(dialogs), window_(window), open_(std::move(open)) {
  const QStringList remembered = settings_.value(kKey).toStringList();
  for (const QString& path : remembered)
    if (CouldBeAPath(path) && !paths_.contains(Normalised(path)) && paths_.size() < kRecentFilesKept)
      paths_.append(Normalised(path));
  // What was dropped is not written back with the next change of settings.
  if (paths_ != remembered && settings_.contains(kKey)) Store();
  Rebuild();
}

void RecentFiles::Add(const QString& path) {
  if (path.isEmpty()) return;
  const QString file = Normalised(path);
  paths_.removeAll(file);
  paths_.prepend(file);
  while (paths_.size() > kRecentFilesKept) paths_.removeLast();
  Store();
  Rebuild();
}

void RecentFiles::Choose(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) {
    dialogs_.ShowMessage(&window_,
                         MessageRequest{AppTitle(),
                                        u"The scenario file \u201c%1\u201d cannot be found: it may have been "
                                        "moved, renamed or deleted.\n\nIt is taken off the Recent Files list."_s.arg(
                                            QDir::toNativeSeparators(path)),
                                        MessageButtons::Ok, MessageIcon::Exclamation, MessageAnswer::Ok});
    Remove(path);
    return;
  }
  open_(path);
}

void RecentFiles::Remove(const QString& path) {
  paths_.removeAll(Normalised(path));
  Store();
  Rebuild();
}

void RecentFiles::Store() { settings_.setValue(kKey, paths_); }

void RecentFiles::Rebuild() {
  menu_.clear();
  const QFontMetrics metrics(menu_.font());
  int number = 1;
  for (const QString& path : paths_) {
    // "&1 a.dat   /home/user/scenarios": the name first, where the eye looks.
    const QString folder = metrics.elidedText(QDir::toNativeSeparators(QFileInfo(path).path()), Qt::ElideMiddle,
                                              metrics.averageCharWidth() * 48);
    QString text = QFileInfo(path).fileName() + u"   "_s + folder;
    text.replace(u'&', u"&&"_s);  // an ampersand of the path is shown, not taken for an access key
    QAction* item = menu_.addAction(u"&%1 %2"_s.arg(number).arg(text));
    item->setObjectName(u"mnuRecentFile%1"_s.arg(number));
    item->setToolTip(QDir::toNativeSeparators(path));
    item->setStatusTip(QDir::toNativeSeparators(path));
    connect(item, &QAction::triggered, this, [this, path] { Choose(path); });
    ++number;
  }
  if (!paths_.isEmpty()) {
    menu_.addSeparator();
    QAction* clear = menu_.addAction(u"&Clear List"_s);
    clear->setObjectName(u"mnuClearRecentFiles"_s);
    connect(clear, &QAction::triggered, this, [this] {
      paths_.clear();
      Store();
      Rebuild();
    });
  }
  menu_.setEnabled(!paths_.isEmpty());
}

}  // namespace torv::ui
