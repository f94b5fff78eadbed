// Torv, the desktop program: one window, `torv [SCENARIO.dat]` opening the
// scenario once the window shows. The switch --screenshots OUTDIR is for
// checking the layout and is not shown to users.
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "support/file_replacement.h"
#include "ui/app_icon.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/screenshots.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
  // A scenario or lot file half written when the session ends leaves no temporary file behind.
  torv::RemoveTemporaryFilesOnSignals();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(u"Torv"_s);
  QApplication::setApplicationName(u"Torv"_s);
  QApplication::setApplicationVersion(QStringLiteral(TORV_VERSION));
  QApplication::setWindowIcon(torv::ui::AppIcon());

  const torv::ui::StartUp start = torv::ui::ReadCommandLine(QApplication::arguments());
  const bool screenshots = !start.ScreenshotsFolder.isEmpty();

  std::unique_ptr<torv::ui::UserDialogs> dialogs;
  torv::ui::AnsweringDialogs* answering = nullptr;
  torv::ui::WindowOptions options;
  // Pictures are taken with settings of their own, so the user's remembered
  // folder and window size neither change them nor are changed.
  QTemporaryDir screenshotSettings;
  if (screenshots) {
    auto answeringDialogs = std::make_unique<torv::ui::AnsweringDialogs>();
    answering = answeringDialogs.get();
    dialogs = std::move(answeringDialogs);
    options.Seed = 1;
    options.SettingsFile = screenshotSettings.filePath(u"torv.ini"_s);
  } else {
    dialogs = std::make_unique<torv::ui::SystemDialogs>();
  }
  torv::ui::MainWindow window(*dialogs, options);
  window.show();
  if (!start.ScenarioFile.isEmpty())
    QTimer::singleShot(0, &window, [&window, file = start.ScenarioFile] { window.OpenFile(file); });
  if (screenshots) {
    QTimer::singleShot(0, &window, [&window, answering, folder = start.ScreenshotsFolder] {
      torv::ui::TakeScreenshots(window, *answering, folder);
    });
  }
  return app.exec();
}
