// The window's menu bar and the commands behind its items: File, Edit and
// Help (the Analysis menu comes with the Replications page).
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTabWidget>

#include "ui/analysis/uncertainty_view.h"
#include "ui/edit_commands.h"
#include "ui/help_dialogs.h"
#include "ui/main_window.h"
#include "ui/output_folder.h"
#include "ui/run/report_export.h"
#include "ui/run/results_actions.h"
#include "ui/scenario_controller.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

const QString kOverview =
    u"This model performs a risk assessment for Listeria monocytogenes based on food contact surface testing at the RTE processing line."_s;

// The pages that Print shows and prints, numbered from 0: every input page
// and the graph; not the simulation page nor the output tables.
constexpr int kPrintedPages[] = {0, 1, 2, 3, 4, 6};

// The desktop's keys for a command, or `usual` where it has none (Windows
// has no keys for Save As or Quit).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& usual = {}) {
  // The result is empty only when the platform has no binding and no usual key was given. Where
  // the desktop has no keys for Save As, the list becomes just Ctrl+Shift+S.
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty() && !usual.isEmpty()) keys.append(usual);
  return keys;
}

bool IsEditShortcut(const QKeyEvent& key) {
  return key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste);
}

}  // namespace

// Needs runs_ only when a report callback runs, but makes recentMenu_ and results_ itself, so code
// that uses either must come after this call.
void MainWindow::BuildMenus() {
  auto menu = [this](const char* name, const QString& caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
  };
  // Returns the action so that callers can add platform shortcuts or hand it to another object. A
  // null handler leaves triggered unconnected here, for items whose behaviour is attached
  // elsewhere.
  auto item = [this](QMenu* m, const char* name, const QString& caption, void (MainWindow::*handler)(),
                     bool enabled = true, const QKeySequence& shortcut = {}) {
    QAction* action = m->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  QMenu* file = menu("mnuFile", u"&File"_s);
  item(file, "mnuNew", u"&New"_s, &MainWindow::mnuNew_Click)->setShortcuts(QKeySequence::New);
  item(file, "mnuOpen", u"&Open"_s, &MainWindow::mnuOpen_Click)->setShortcuts(QKeySequence::Open);
  recentMenu_ = file->addMenu(u"Recent &Files"_s);
  recentMenu_->setObjectName(u"mnuRecentFiles"_s);
  item(file, "mnuSave", u"&Save"_s, &MainWindow::mnuSave_Click)->setShortcuts(QKeySequence::Save);
  item(file, "mnuSaveAs", u"Save &As"_s, &MainWindow::mnuSaveAs_Click)
      ->setShortcuts(StandardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
  results_ = new ResultsActions(*this, dialogs_, *item(file, "mnuExportResults", u"&Export Results\u2026"_s, nullptr));
  // Both callbacks read the window's members when called, not now. The spelled-out reference
  // return type matters: without it the first lambda would return a copy of the shown run. The
  // folder callback allows for outputFolder_ still being null and then gives an empty string.
  auto* report = new ReportExport(
      *this, dialogs_, *item(file, "mnuExportReport", u"Export Repor&t\u2026"_s, nullptr),
      [this]() -> const std::optional<ShownRun>& { return runs_->Shown(); },
      [this] { return outputFolder_ ? outputFolder_->Folder() : QString(); });
  connect(this, &MainWindow::runFinished, report, &ReportExport::Refresh);
  // The last argument creates the item disabled.
  item(file, "mnuPrint", u"&Print"_s, &MainWindow::mnuPrint_Click, false);
  item(file, "mnuExit", u"E&xit"_s, &MainWindow::mnuExit_Click)
      ->setShortcuts(StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
  QMenu* edit = menu("mnuEdit", u"&Edit"_s);
  item(edit, "mnuCut", u"Cu&t"_s, &MainWindow::mnuCut_Click, true, QKeySequence(Qt::CTRL | Qt::Key_X));
  item(edit, "mnuCopy", u"&Copy"_s, &MainWindow::mnuCopy_Click, true, QKeySequence(Qt::CTRL | Qt::Key_C));
  item(edit, "mnuPaste", u"&Paste"_s, &MainWindow::mnuPaste_Click, true, QKeySequence(Qt::CTRL | Qt::Key_V));
  QMenu* help = menu("mnuHelp", u"&Help"_s);
  item(help, "mnuOverview", u"&Overview"_s, &MainWindow::mnuOverview_Click);
  item(help, "mnuHelpContents", u"&Contents"_s, &MainWindow::mnuHelpContents_Click)
      ->setShortcuts(QKeySequence::HelpContents);
  // The analyses' part of the guide: Replications, Compare, Calibrate,
  // Sensitivity, Uncertainty and the stopping rule.
  connect(item(help, "mnuHelpAnalyses", u"A&nalyses"_s, nullptr), &QAction::triggered, this,
          [this] { ShowHelpContents(*this, u"analyses"_s); });
  item(help, "mnuAbout", u"&About"_s, &MainWindow::mnuAbout_Click);
}

// The Analysis menu must already be in the menu bar, since it is looked up by object name; without
// it no item is added.
void MainWindow::AddUncertaintyItem(const AnalysisContext& context) {
  auto* analysis = menuBar()->findChild<QMenu*>(u"mnuAnalysis"_s);
  if (!analysis) return;
  QAction* before = nullptr;  // the item after Sensitivity, if any
  const QList<QAction*> items = analysis->actions();
  // Stops one short of the end so that items[i + 1] exists. If Sensitivity is last or absent,
  // before stays null and insertAction then appends the new item at the end of the menu.
  for (qsizetype i = 0; i + 1 < items.size(); ++i)
    if (items[i]->objectName() == u"mnuSensitivity"_s) before = items[i + 1];
  auto* action = new QAction(u"&Uncertainty\u2026"_s, analysis);
  action->setObjectName(u"mnuUncertainty"_s);
  action->setStatusTip(u"The outputs over samples of the inputs drawn from their distributions."_s);
  analysis->insertAction(before, action);
  // The context is captured by value because the lambda runs long after this call has returned,
  // when the referenced object may be gone.
  connect(action, &QAction::triggered, this, [this, context] {
    // The view is built on the first use and kept in uncertainty_, so later clicks show the same
    // one again. The window is its parent and owns it.
    if (!uncertainty_) uncertainty_ = new UncertaintyView(context, this);
    uncertainty_->show();
    // show() alone does nothing for a view that is already open behind the window, so it is also
    // raised and given the focus.
    uncertainty_->raise();
    uncertainty_->activateWindow();
  });
}

// ---- Scenario commands ------------------------------------------------------

void MainWindow::cmdExampleData_Click() {
  if (!running_) scenario_->ExampleData();
}

// Like the other scenario commands, this does nothing while running_ is set, so a shortcut or a
// direct call cannot replace the scenario during a run.
void MainWindow::mnuNew_Click() {
  if (!running_) scenario_->NewScenario();
}

void MainWindow::mnuOpen_Click() {
  if (!running_) scenario_->Open();
}

void MainWindow::mnuSave_Click() {
  if (!running_) scenario_->Save();
}

void MainWindow::mnuSaveAs_Click() {
  if (!running_) scenario_->SaveAs();
}

// ---- Print, Exit, Edit, Help ------------------------------------------------

void MainWindow::mnuPrint_Click() {
  if (running_) return;
  QPrinter printer(QPrinter::HighResolution);
  if (dialogs_.AskPrinter(this, printer)) PrintPages(printer);
}

void MainWindow::PrintPages(QPrinter& printer) {
  // The pages are printed by really switching tabs, because grab() draws the window as it stands.
  // The user's page is noted here and put back at the end.
  const int remembered = tab_->currentIndex();
  QPainter painter(&printer);
  bool first = true;
  for (int page : kPrintedPages) {
    tab_->setCurrentIndex(page);
    const QPixmap image = grab();
    // Starting the painter already opened the first sheet, so a new one is asked for only from the
    // second image on; otherwise the printout would begin with a blank sheet.
    if (!first) printer.newPage();
    first = false;
    const QRect area = painter.viewport();
    // Fits the image into the sheet without distortion. A 1000 by 800 image on a 5000 by 7000 area
    // gets a 5000 by 4000 viewport, and the window set below makes one image unit cover 5 printer
    // units each way.
    const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.setViewport(area.x(), area.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    // The next pass reads its area from painter.viewport(), so the full sheet is restored here;
    // otherwise the next image would be fitted into this one's rectangle.
    painter.setViewport(area);
    painter.setWindow(area);
  }
  painter.end();
  tab_->setCurrentIndex(remembered);
}

// Goes through close(), so leaving by the menu passes closeEvent just as the title bar's close
// button does.
void MainWindow::mnuExit_Click() { close(); }

// focusWidget() is the child this window remembers as focused, so the command still finds the
// user's box after the menu was opened. It is null if no child has had the focus, and is passed on
// as it is.
void MainWindow::mnuCut_Click() {
  if (!running_) CutCommand(focusWidget());
}

void MainWindow::mnuCopy_Click() {
  if (!running_) CopyCommand(focusWidget());
}

void MainWindow::mnuPaste_Click() {
  if (!running_) PasteCommand(focusWidget());
}

void MainWindow::mnuOverview_Click() { Message(kOverview, MessageButtons::Ok, MessageIcon::None, MessageAnswer::Ok); }

void MainWindow::mnuHelpContents_Click() { ShowHelpContents(*this); }

// Calls dialogs_ directly because Message() has no parameter for a title.
void MainWindow::mnuAbout_Click() {
  dialogs_.ShowMessage(
      this, MessageRequest{u"About Torv"_s, AboutText(), MessageButtons::Ok, MessageIcon::None, MessageAnswer::Ok});
}

void MainWindow::OpenFile(const QString& path) {
  if (!running_) scenario_->OpenFile(path);
}

// ---- Edit keys ----------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Left unaccepted, the override lets the menu's shortcut act.
  if (event->type() == QEvent::ShortcutOverride && IsEditShortcut(*static_cast<QKeyEvent*>(event))) {
    // Returning true keeps the event from the watched control. A text box would otherwise claim
    // the key and edit by itself, bypassing the running_ check in the Cut, Copy and Paste
    // handlers.
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace torv::ui
