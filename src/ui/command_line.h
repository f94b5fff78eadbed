#pragma once
// What the desktop program is started with: `torv [SCENARIO.dat]`, and the
// unlisted `--screenshots OUTDIR` for checking the layout.
#include <QString>
#include <QStringList>

namespace torv::ui {

struct StartUp {
  QString ScenarioFile;       // opened once the window shows, as an absolute path; empty for none
  QString ScreenshotsFolder;  // empty unless --screenshots was given
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
// Options Qt did not take are ignored, as is everything after the first file.
StartUp ReadCommandLine(const QStringList& arguments);

}  // namespace torv::ui
