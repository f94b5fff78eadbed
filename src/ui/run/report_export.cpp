/*
 * Writes the PDF report of the run on show when the menu action is triggered. The run is fetched
 * through a callback each time rather than kept, so the report follows what the window shows at
 * that moment. Export turns it into report facts, asks for a path and writes the file, ending in a
 * message box on failure or a status line on success. The action starts disabled, and Refresh must
 * be called when the shown run changes.
 */
#include "ui/run/report_export.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>

#include "ui/run/results_export.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

report::RunReportFacts ReportFactsOf(const ShownRun& run) {
  report::RunReportFacts facts;
  facts.ScenarioName = std::string(run.Inputs.TextOf("txtRunName"));
  facts.ScenarioFile = run.Source.ScenarioFile.toStdString();
  facts.Unsaved = run.Source.Unsaved;
  facts.Seed = run.Seed;
  facts.Draws = run.Draws;
  facts.Inputs = run.Inputs;
  facts.Grids = run.Grids;
  facts.RetailCurve = run.RetailCurve;
  return facts;
}

// The window becomes the parent and deletes this object; the dialogs and the action are held by
// reference and must outlive it.
ReportExport::ReportExport(QMainWindow& window, UserDialogs& dialogs, QAction& action,
                           std::function<const std::optional<ShownRun>&()> shown, std::function<QString()> folder)
    : QObject(&window),
      window_(window),
      dialogs_(dialogs),
      action_(action),
      shown_(std::move(shown)),
      folder_(std::move(folder)) {
  action_.setEnabled(false);
  connect(&action_, &QAction::triggered, this, &ReportExport::Export);
}

void ReportExport::Refresh() { action_.setEnabled(shown_().has_value()); }

void ReportExport::Export() {
  const std::optional<ShownRun>& run = shown_();
  if (!run) return;
  // The facts are gathered before the dialog opens, and the run is not read again after it.
  const report::RunReportFacts facts = ReportFactsOf(*run);
  const QString name = QString::fromStdString(report::RunReportFileName(facts.ScenarioName));
  const QString folder = folder_ ? folder_() : QString();
  // Without a folder the bare file name is offered.
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  const QString path =
      WithSuffix(dialogs_.AskPath(&window_, {FileDialogKind::Save, u"Export Report"_s,
                                             u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*"_s, start, u"pdf"_s}),
                 u"pdf"_s);
  // An empty path means the user cancelled, which is no error.
  if (path.isEmpty()) return;
  const std::string error = report::WritePdfReport(report::RunPdf(facts), QFile::encodeName(path).toStdString());
  if (!error.empty()) {
    dialogs_.ShowMessage(&window_, {AppTitle(), QString::fromStdString(error), MessageButtons::Ok,
                                    MessageIcon::Critical, MessageAnswer::Ok});
    return;
  }
  window_.statusBar()->showMessage(u"Report exported to %1"_s.arg(QDir::toNativeSeparators(path)));
}

}  // namespace torv::ui
