/*
 * Turns the argument list into the scenario file and the screenshots folder to start with, in one
 * pass.
 */
#include "ui/command_line.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace torv::ui {

StartUp ReadCommandLine(const QStringList& arguments) {
  StartUp start;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == u"--screenshots"_s) {
      if (i + 1 < arguments.size()) start.ScreenshotsFolder = arguments[++i];
    } else if (argument == u"--"_s) {
      // After "--" the next argument is a file even with a leading dash, unless a file was already
      // found.
      if (i + 1 < arguments.size() && start.ScenarioFile.isEmpty())
        start.ScenarioFile = QFileInfo(arguments[i + 1]).absoluteFilePath();
      break;
    } else if (!argument.startsWith(u'-') && start.ScenarioFile.isEmpty()) {
      start.ScenarioFile = QFileInfo(argument).absoluteFilePath();
    }
  }
  return start;
}

}  // namespace torv::ui
