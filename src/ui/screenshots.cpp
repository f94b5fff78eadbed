#include "ui/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

#include "ui/main_window.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

MessageAnswer AnsweringDialogs::ShowMessage(QWidget*, const MessageRequest& request) {
  std::fprintf(stderr, "%s\n", qPrintable(request.Text));
  return request.Buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QString AnsweringDialogs::AskPath(QWidget*, const FileRequest&) { return {}; }

namespace {

QString PageFileName(int index, QString caption) {
  caption.remove(QLatin1Char('&'));
  caption = caption.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
  return u"page%1-%2.png"_s.arg(index + 1).arg(caption);
}

void SavePages(MainWindow& window, const QString& folder) {
  auto* tab = window.findChild<QTabWidget*>(u"tabTORVMain"_s);
  int failures = 0;
  for (int page = 0; page < tab->count(); ++page) {
    tab->setCurrentIndex(page);
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(PageFileName(page, tab->tabText(page)));
    if (window.grab().save(path)) {
      std::fprintf(stdout, "%s\n", qPrintable(path));
    } else {
      std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
      ++failures;
    }
  }
  tab->setCurrentIndex(0);
  QApplication::exit(failures ? 1 : 0);
}

}  // namespace

void TakeScreenshots(MainWindow& window, const QString& folder) {
  QDir().mkpath(folder);
  window.cmdExampleData_Click();
  QObject::connect(&window, &MainWindow::runFinished, &window, [&window, folder] { SavePages(window, folder); });
  window.cmdRunModel_Click();
  // The window as it stands while the run goes on: no input, progress shown.
  window.grab().save(QDir(folder).filePath(u"run-in-progress.png"_s));
}

}  // namespace torv::ui
