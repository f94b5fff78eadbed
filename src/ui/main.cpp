// Torv, the desktop program: one window, started as it is. The only switch,
// --screenshots OUTDIR, is for checking the layout and is not shown to users.
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "ui/main_window.h"
#include "ui/screenshots.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(u"Torv"_s);
  QApplication::setApplicationName(u"Torv"_s);

  const QStringList args = QApplication::arguments();
  const qsizetype at = args.indexOf(u"--screenshots"_s);
  const bool screenshots = at > 0 && at + 1 < args.size();

  std::unique_ptr<torv::ui::UserDialogs> dialogs;
  torv::ui::WindowOptions options;
  // Pictures are taken with settings of their own, so the user's remembered
  // folder and window size neither change them nor are changed.
  QTemporaryDir screenshotSettings;
  if (screenshots) {
    dialogs = std::make_unique<torv::ui::AnsweringDialogs>();
    options.Seed = 1;
    options.SettingsFile = screenshotSettings.filePath(u"torv.ini"_s);
  } else {
    dialogs = std::make_unique<torv::ui::SystemDialogs>();
  }
  torv::ui::MainWindow window(*dialogs, options);
  window.show();
  if (screenshots) {
    const QString folder = args[at + 1];
    QTimer::singleShot(0, &window, [&window, folder] { torv::ui::TakeScreenshots(window, folder); });
  }
  return app.exec();
}
