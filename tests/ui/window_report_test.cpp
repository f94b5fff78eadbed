// File, Export Report: the PDF of the run on show, drawn by the report layer
// as torv-run --report draws it, offered as "<scenario>_report.pdf"; nothing
// to export before a run, and Print keeps its state.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include "report/pdf_run_report.h"
#include "ui/run/report_export.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::MenuItem;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

class WindowReportTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void exportWritesTheRunsReport();
};

void WindowReportTest::exportWritesTheRunsReport() {
  WindowUnderTest w;
  QAction* exportReport = MenuItem(w, "mnuExportReport");
  QVERIFY(exportReport);
  QVERIFY(!exportReport->isEnabled());  // nothing to report before a run
  // It follows Export Results in the File menu; Print stays disabled.
  auto* menu = qobject_cast<QMenu*>(exportReport->parent());
  QVERIFY(menu);
  const QList<QAction*> file = menu->actions();
  const qsizetype results = file.indexOf(MenuItem(w, "mnuExportResults"));
  QVERIFY(results >= 0);
  QCOMPARE(file.value(results + 1), exportReport);
  QVERIFY(!MenuItem(w, "mnuPrint")->isEnabled());

  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"1000"_s);
  QVERIFY(RunAndWait(w));
  QVERIFY(exportReport->isEnabled());
  QVERIFY(!MenuItem(w, "mnuPrint")->isEnabled());

  w.Dialogs.Paths.push_back(w.Folder.filePath(u"report"_s));
  exportReport->trigger();
  const FileRequest& asked = w.Dialogs.FileRequests.back();
  QCOMPARE(asked.Kind, FileDialogKind::Save);
  QCOMPARE(asked.Title, u"Export Report"_s);
  QCOMPARE(asked.DefaultSuffix, u"pdf"_s);
  QVERIFY2(asked.StartIn.endsWith(u"/Base_listeria_report.pdf"_s), qPrintable(asked.StartIn));
  QFile written(w.Folder.filePath(u"report.pdf"_s));
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  // The bytes of the report layer's document of the run on show.
  std::string error;
  const std::string expected = report::PdfBytes(report::RunPdf(ReportFactsOf(*w.Window->Runs().Shown())), error);
  QCOMPARE(QString::fromStdString(error), QString());
  QCOMPARE(bytes, QByteArray::fromStdString(expected));
  QVERIFY(bytes.startsWith("%PDF-"));

  // A folder that is not there: told, and nothing written.
  const size_t messages = w.Dialogs.Messages.size();
  w.Dialogs.Paths.push_back(w.Folder.filePath(u"missing/r.pdf"_s));
  exportReport->trigger();
  QCOMPARE(w.Dialogs.Messages.size(), messages + 1);
  QVERIFY2(w.Dialogs.Messages.back().Text.contains(u"missing/r.pdf"_s), qPrintable(w.Dialogs.Messages.back().Text));
  QVERIFY(!QFile::exists(w.Folder.filePath(u"missing"_s)));
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowReportTest)
#include "window_report_test.moc"
