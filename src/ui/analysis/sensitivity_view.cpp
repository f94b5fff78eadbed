/*
 * Builds the dialog of a sensitivity study, runs the study as a job and shows its effects as a
 * table and a tornado chart. RunStudy gathers the boxes into a plan, checks it against the inputs
 * and gives the job a Study to fill; Show then moves the finished Study into shown_. The table,
 * the chart and the exports take their figures from shown_ rather than from the boxes, which may
 * have changed since the run. Until shown_ is set, the export commands return without doing
 * anything.
 */
#include "ui/analysis/sensitivity_view.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/non_finite_runs.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "report/sensitivity_report.h"
#include "ui/analysis/replication_setup.h"
#include "ui/analysis/view_parts.h"
#include "ui/pages/controls.h"
#include "ui/pages/parameter_table.h"
#include "ui/run/chart_image.h"
#include "ui/run/draws_choice.h"
#include "ui/run/results_export.h"
#include "ui/scenario_watch.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The columns of the sensitivity report the table shows, under the window's
// headings ("%1" is the output's name). The first is the parameter, named by
// its caption.
// Each end's change from the base stands with the 95% interval of its mean
// paired difference; the rows are ranked by the larger change.
const ViewColumn kEffectColumns[] = {{"param", u"Parameter"_s},
                                     {"low", u"Low"_s},
                                     {"high", u"High"_s},
                                     {"base", u"%1 at base"_s},
                                     {"at_low", u"%1 at low"_s},
                                     {"at_high", u"%1 at high"_s},
                                     {"effect_low", u"Change at low"_s},
                                     {"effect_low_ci_low", u"Change at low: 95% CI from"_s},
                                     {"effect_low_ci_high", u"to"_s},
                                     {"effect_high", u"Change at high"_s},
                                     {"effect_high_ci_low", u"Change at high: 95% CI from"_s},
                                     {"effect_high_ci_high", u"to"_s},
                                     {"rank_by", u"Largest change"_s}};
// Each value is at once a position in kEffectColumns, a column of the table and an index into what
// ReportColumns returns, so a column added or moved must change in both lists alike. Show also
// relies on the order: the three low-end change columns come before kChangeHigh. kColumns is the
// count, 13, and not a column.
enum Column {
  kParameter,
  kLow,
  kHigh,
  kBase,
  kAtLow,
  kAtHigh,
  kChangeLow,
  kChangeLowFrom,
  kChangeLowTo,
  kChangeHigh,
  kChangeHighFrom,
  kChangeHighTo,
  kLargest,
  kColumns
};

// The hint on an end's change: over how many seeds it was paired.
QString PairsHint(const analysis::EndChange& end) {
  return u"The 95% interval is of the mean difference from the base over %1 seeds where both runs have a value; "
         u"%2 seeds without one are left out."_s.arg(end.Pairs)
             .arg(end.Undefined);
}

// The headings with the output's name in them.
QStringList EffectHeadings(const QString& output) {
  QStringList headings;
  // Only headings that hold the marker go through arg, because QString::arg warns when there is
  // none to replace. With "Log SSR", "%1 at base" becomes "Log SSR at base" while "Parameter"
  // stays as it is.
  for (const ViewColumn& column : kEffectColumns)
    headings << (column.Heading.contains(u"%1"_s) ? column.Heading.arg(output) : column.Heading);
  return headings;
}

// A number of the report; with none, "refused" with the refusal as its hint
// when the runs were refused, else "no value".
QTableWidgetItem* NumberCell(const report::Cell& cell, const std::vector<Problem>& refused = {}) {
  // A number wins over a refusal: `refused` is looked at only when the cell has no number. The
  // item belongs to nobody until the caller puts it in a table with setItem.
  const std::optional<double> value = NumberOf(cell);
  auto* item = new QTableWidgetItem;
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (value) {
    item->setText(ShortNumber(*value));
    // Set only when there is a number, so a valid UserRole tells Show that the cell has one; the
    // text is shortened and can't serve for that.
    item->setData(Qt::UserRole, *value);
    item->setToolTip(ExactNumber(*value));
  } else if (!refused.empty()) {
    item->setText(u"refused"_s);
    item->setToolTip(Qs(ShownProblemsText(refused)));
  } else {
    item->setText(u"no value"_s);
    item->setToolTip(u"The output had no value in any replication."_s);
  }
  return item;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. context_
// therefore has to be declared before boxes_ and job_, which use the member after the parameter
// has been moved from, and status_ before job_, which is given the label.
SensitivityView::SensitivityView(AnalysisContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      boxes_(MakeStudyBoxes(context_, u"Sensitivity"_s, u"Whole runs per value, on the same seeds for every value."_s)),
      output_(new QComboBox),
      run_(CommandButton("cmdRunSensitivity", u"&Run Sensitivity"_s)),
      facts_(WrappingLabel(u"No study yet."_s, "lblSensitivityFacts")),
      nonFinite_(NonFiniteLabel("lblSensitivityNonFinite")),
      table_(PlainTable(u"tblSensitivity"_s, EffectHeadings(u"Output"_s))),
      chart_(new TornadoChart),
      exportTable_(CommandButton("cmdExportSensitivity", u"Export Table\u2026"_s)),
      exportJson_(CommandButton("cmdExportSensitivityJson", u"Export JSON\u2026"_s)),
      saveChart_(CommandButton("cmdSaveTornado", u"Save Chart\u2026"_s)),
      status_(Label(QString(), "lblSensitivityStatus")),
      job_(new AnalysisJob(context_.Dialogs, *this, status_)) {
  setObjectName(u"dlgSensitivity"_s);
  setWindowTitle(u"Sensitivity \u2014 Torv"_s);
  output_->setObjectName(u"cboSensitivityOutput"_s);
  // The item texts are the statistics' own names, and RunStudy passes the current text on as the
  // plan's Output. Rewording an item for display would break that link.
  for (const std::string& name : analysis::StatisticNames()) output_->addItem(Qs(name));
  output_->setMaxVisibleItems(20);
  output_->setToolTip(u"The figure of a run whose mean over the replications is compared."_s);
  // If the list had no such name, the call would change nothing and the first statistic would stay
  // chosen.
  SelectOutput(u"Log SSR"_s);
  run_->setToolTip(u"Run the base values and each input at its low and high value, all on the same R seeds."_s);
  // The three export buttons stay off until Show has a study to save.
  exportTable_->setEnabled(false);
  exportJson_->setEnabled(false);
  exportJson_->setToolTip(u"Save the whole study as a JSON file, as torv-run sensitivity --json does."_s);
  saveChart_->setEnabled(false);
  // A long saved path is cut at the dialog's edge rather than widening it.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  QGroupBox* parametersFrame =
      ParametersFrame("fraSensitivityParameters", u"Inputs and their Low and High Values"_s, boxes_.Parameters);

  QGroupBox* settings = Frame("fraSensitivitySettings", u"Output and Seeds"_s);
  auto* form = new QGridLayout(settings);
  form->addWidget(Label(u"Output:"_s), 0, 0);
  form->addWidget(output_, 0, 1, 1, 3);
  form->addWidget(Label(u"Replications (R):"_s), 1, 0);
  form->addWidget(boxes_.Replications, 1, 1);
  form->addWidget(Label(u"Base seed:"_s), 1, 2);
  form->addWidget(boxes_.Seed, 1, 3);
  form->addWidget(DrawsLabel(boxes_.Draws), 2, 2);
  form->addWidget(boxes_.Draws, 2, 3);
  form->setColumnStretch(4, 1);

  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Room for the heading and four inputs before the table scrolls.
  table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                           4 * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() + 2);
  chart_->Clear(u"Run a study to see the tornado chart."_s);

  QGroupBox* resultFrame = Frame("fraSensitivityResult", u"Effects, Largest Change from the Base First"_s);
  auto* resultBox = new QVBoxLayout(resultFrame);
  resultBox->addWidget(facts_);
  resultBox->addWidget(nonFinite_);
  auto* split = new QSplitter(Qt::Vertical);
  // Keeps a drag of the handle from shrinking the table or the chart to nothing.
  split->setChildrenCollapsible(false);
  split->addWidget(table_);
  split->addWidget(chart_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  resultBox->addWidget(split, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in one of the
  // boxes could close the dialog.
  buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
  // The Close button has the reject role, so a click on it arrives as rejected, not accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* buttonLine = new QHBoxLayout;
  buttonLine->addWidget(exportTable_);
  buttonLine->addWidget(exportJson_);
  buttonLine->addWidget(saveChart_);
  buttonLine->addWidget(status_, 1);
  buttonLine->addWidget(buttons);

  // On a small screen the study scrolls and the buttons stay in view below it.
  ScrollingStudy(*this, parametersFrame, settings, RunLine(run_, *job_, u"Sensitivity"_s), resultFrame, 5)
      ->addLayout(buttonLine);
  FitOnScreen(*this, QSize(720, 860));

  connect(run_, &QPushButton::clicked, this, &SensitivityView::RunStudy);
  connect(exportTable_, &QPushButton::clicked, this, &SensitivityView::ExportTable);
  connect(exportJson_, &QPushButton::clicked, this, &SensitivityView::ExportJson);
  connect(saveChart_, &QPushButton::clicked, this, &SensitivityView::SaveChartImage);
  // SetBusy is reached through this callback, so the code that starts a study doesn't lock or
  // unlock the boxes itself.
  FollowFieldsAndJob(context_, boxes_.Parameters, *job_, this, [this](bool busy) { SetBusy(busy); });
}

// The match is on the whole text and is case-sensitive. An unknown name returns false and leaves
// the present choice alone, so a caller can tell that nothing was selected.
bool SensitivityView::SelectOutput(const QString& name) {
  const int index = output_->findText(name);
  if (index < 0) return false;
  output_->setCurrentIndex(index);
  return true;
}

// Locks the Run button and everything the plan is read from, so the boxes keep matching the study
// under way. The export buttons are left out: they work on shown_, which a running job does not
// touch before Show.
void SensitivityView::SetBusy(bool busy) {
  run_->setEnabled(!busy);
  boxes_.Parameters->setEnabled(!busy);
  output_->setEnabled(!busy);
  boxes_.Replications->setEnabled(!busy);
  boxes_.Seed->setEnabled(!busy);
  boxes_.Draws->setEnabled(!busy);
}

void SensitivityView::RunStudy() {
  // The button is disabled during a job, but this method can also be called directly, so it checks
  // for itself.
  if (job_->Running()) return;
  QString problem;
  analysis::SensitivityPlan plan;
  plan.Parameters = boxes_.Parameters->Parameters(&problem);
  // The problem text is the sign of failure here: the returned parameters are used only if it
  // stayed empty.
  if (!problem.isEmpty()) {
    job_->Message(problem);
    return;
  }
  // Every value runs on the same R seeds.
  const std::optional<uint32_t> baseSeed =
      BaseSeedFrom(*boxes_.Seed, {boxes_.Replications->value(), u"of the replications"_s},
                   [this](const QString& text) { job_->Message(text); });
  if (!baseSeed) return;
  plan.Output = Std(output_->currentText());
  plan.Replications = boxes_.Replications->value();
  plan.BaseSeed = *baseSeed;
  plan.Draws = ChosenDraws(*boxes_.Draws);

  // The check sees the plan through a reference, so each field of the plan must be filled in
  // before this call. Without a value back, no job is started and the results on show stay.
  const std::optional<RunInputs> inputs =
      ReplicableInputs(*job_, context_.ReadInputs(), u"The sensitivity study"_s,
                       [&plan](const RunInputs& checked) { return analysis::CheckSensitivityPlan(checked, plan); });
  if (!inputs) return;
  // The plan is copied, not moved, since the progress text below still reads it.
  Study start;
  start.Plan = plan;
  const std::string scenario = ScenarioLabel(Qs(context_.ReadInputs().TextOf(control::kRunName)));
  AnalysisJob::Steps<Study> steps;
  // The work holds its own copies of the scenario label and the inputs and does not capture
  // `this`. Edits to the fields during the run can't reach it; keep widgets out of it, and read
  // what it needs from them beforehand.
  steps.Work = [scenario, inputs = *inputs](Study& out, const std::atomic<bool>& cancel,
                                            const AnalysisJob::Report& report) {
    const analysis::SensitivityRuns runs =
        analysis::RunSensitivityRuns(inputs, out.Plan, JobControlCountingRuns(cancel, report, u"Runs:"_s));
    out.Result = analysis::SensitivityOf(out.Plan, runs);
    // The pointers lead into `runs`, which ends with this function. They serve only the call
    // below; what outlives the work is the summary and the texts stored in `out`.
    std::vector<const analysis::ReplicationSet*> sets;
    for (const analysis::ReplicationSet& set : runs.Sets) sets.push_back(&set);
    out.NonFinite = NonFiniteLine(sets);
    out.NonFiniteLines = analysis::NonFiniteRunLines(
        out.Plan, runs, scenario, [](const std::string& control) { return Quoted(ParameterTable::CaptionOf(control)); },
        kNamedNonFiniteRuns);
  };
  // Cancellation is tested first, so a cancelled study that also lists problems ends as Cancelled
  // and not as Refused.
  steps.EndOf = [](const Study& out) {
    if (out.Result.Cancelled) return JobEnd::Cancelled;
    return out.Result.Problems.empty() ? JobEnd::Finished : JobEnd::Refused;
  };
  steps.Refusal = [](const Study& out) {
    const analysis::SensitivityResult& r = out.Result;
    // An empty RefusedRun means the refusal concerns the study as a whole; otherwise it names the
    // single run that was turned down.
    return (r.RefusedRun.empty() ? u"The sensitivity study was refused:\n\n"_s
                                 : u"The run %1 was refused:\n\n"_s.arg(Qs(r.RefusedRun))) +
           Qs(ShownProblemsText(r.Problems));
  };
  steps.Show = [this](Study&& out) { return Show(std::move(out)); };
  steps.Ended = [this] { Q_EMIT studyFinished(); };
  // Each parameter runs at its low and its high value, and the base runs once for them all: 4
  // parameters give 2 * 4 + 1 = 9 values, which at 100 replications makes 900 runs.
  job_->Run(std::move(start), std::move(steps),
            KeepingShownWords(u"Running %1 values \u00d7 %2 replications from base seed %3\u2026"_s
                                  .arg(2 * plan.Parameters.size() + 1)
                                  .arg(plan.Replications)
                                  .arg(plan.BaseSeed),
                              u"The study"_s, u"Study"_s, u"was"_s));
}

// Takes over a finished study, fills the table, the facts and the chart from it, and returns the
// message for the user, empty when there are no lines on results that are not finite. The
// references below are into shown_, because `done` has been moved from after the first line.
QString SensitivityView::Show(Study&& done) {
  shown_ = std::move(done);
  const analysis::SensitivityPlan& plan = shown_->Plan;
  const analysis::SensitivityResult& r = shown_->Result;
  const QString output = Qs(plan.Output);
  // The report's rows are the effects, in the same order: the refusals
  // behind a "refused" are the effects' own.
  const report::Table effects = report::SensitivityReport(plan, r).Tables.front();
  // Translates this window's columns into the report's: columns[kLow] is where "low" stands in a
  // report row, so the report may order its columns differently.
  const std::vector<size_t> columns = ReportColumns(effects, kEffectColumns);
  // Going through zero rows deletes the previous study's items, so none of them can linger in a
  // cell.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(effects.Rows.size()));
  for (size_t k = 0; k < effects.Rows.size(); ++k) {
    const std::vector<report::Cell>& cells = effects.Rows[k];
    const analysis::Effect& e = r.Effects[k];
    const int row = static_cast<int>(k);
    const QString control = TextOf(cells[columns[kParameter]]);
    auto* caption = new QTableWidgetItem(ParameterTable::CaptionOf(Std(control)));
    // The cell shows the caption, while the control's own name is kept as data and as the hint.
    caption->setData(Qt::UserRole, control);
    caption->setToolTip(control);
    table_->setItem(row, kParameter, caption);
    table_->setItem(row, kLow, NumberCell(cells[columns[kLow]]));
    table_->setItem(row, kHigh, NumberCell(cells[columns[kHigh]]));
    // Only the values at low and at high are given a refusal list, so only these two columns can
    // read "refused"; a missing number elsewhere reads "no value".
    table_->setItem(row, kAtLow, NumberCell(cells[columns[kAtLow]], e.RefusedLow));
    table_->setItem(row, kAtHigh, NumberCell(cells[columns[kAtHigh]], e.RefusedHigh));
    table_->setItem(row, kBase, NumberCell(cells[columns[kBase]]));
    // The comparison with kChangeHigh picks the end: kChangeLow to kChangeLowTo are 6 to 8 and
    // take the low end's pairs, kChangeHigh to kChangeHighTo are 9 to 11 and take the high end's.
    for (Column c : {kChangeLow, kChangeLowFrom, kChangeLowTo, kChangeHigh, kChangeHighFrom, kChangeHighTo}) {
      QTableWidgetItem* item = NumberCell(cells[columns[c]]);
      const QString pairs = PairsHint(c < kChangeHigh ? e.PairedLow : e.PairedHigh);
      // With a number, the pair counts go under its exact value. Without one they replace
      // NumberCell's hint, which speaks of the output having no value in any replication, whereas
      // a change depends on pairs of runs.
      item->setToolTip(item->data(Qt::UserRole).isValid() ? item->toolTip() + u"\n"_s + pairs : pairs);
      table_->setItem(row, c, item);
    }
    table_->setItem(row, kLargest, NumberCell(cells[columns[kLargest]]));
  }
  // The headings carry the output's name, which may differ from the last study's.
  table_->setHorizontalHeaderLabels(EffectHeadings(output));
  // The arguments follow the marker numbers, not their places in the text: %6, the draws, stands
  // in the middle of the sentence, and %5, the base value, at its end.
  facts_->setText(
      u"%1 over %2 replications, base seed %3 (%4), %6 draws, the same seeds for every value. At the values in "
      u"the fields: %5."_s.arg(output)
          .arg(plan.Replications)
          .arg(plan.BaseSeed)
          .arg(SeedsText(r.Seeds))
          .arg(r.Base ? ShortNumber(*r.Base) : u"no value"_s)
          .arg(DrawsName(plan.Draws)));
  ShowNonFinite(*nonFinite_, shown_->NonFinite);
  chart_->ShowEffects(r, output);
  exportTable_->setEnabled(true);
  exportJson_->setEnabled(true);
  saveChart_->setEnabled(true);
  if (shown_->NonFiniteLines.empty()) return {};
  return NonFiniteMessage(
      u"The study finished, but some results of its runs are not finite numbers (inf or "
      u"nan), so they mean nothing; the means on show leave them out."_s,
      shown_->NonFiniteLines);
}

// The report is built anew from the plan and the result in shown_, by the same call that feeds the
// table and the CSV, so the three agree.
void SensitivityView::ExportJson() {
  if (!shown_) return;
  ExportReportJson(context_, this, *status_, u"Export Sensitivity"_s,
                   report::SensitivityReport(shown_->Plan, shown_->Result), u"sensitivity.json"_s);
}

void SensitivityView::ExportTable() {
  if (!shown_) return;
  const QString path = AskCsvPath(context_, this, u"Export Sensitivity"_s, u"sensitivity.csv"_s);
  // An empty path ends the command before anything is written.
  if (path.isEmpty()) return;
  const analysis::SensitivityPlan& plan = shown_->Plan;
  const analysis::SensitivityResult& r = shown_->Result;
  // The file starts with the settings of the study as it was run, taken from shown_. Numbers go
  // out through ExactText, not in the shortened form of the table.
  QString csv = ExportHead(u"Torv sensitivity"_s, {{u"Output"_s, Qs(plan.Output)},
                                                   {u"Replications"_s, QString::number(plan.Replications)},
                                                   {u"Base seed"_s, QString::number(plan.BaseSeed)},
                                                   {u"Random numbers"_s, DrawsName(plan.Draws)},
                                                   {u"At the base values"_s, ExactText(r.Base)},
                                                   {u"Results not finite"_s, shown_->NonFinite}});
  // The blank line parts the settings from the table. These headings are written out by hand and
  // must keep the order of kEffectColumns, with Control put in after Parameter.
  csv += u"\r\n"_s +
         CsvLine({u"Parameter"_s, u"Control"_s, u"Low"_s, u"High"_s, u"At base"_s, u"At low"_s, u"At high"_s,
                  u"Change at low"_s, u"Change at low 95% CI from"_s, u"Change at low 95% CI to"_s, u"Change at high"_s,
                  u"Change at high 95% CI from"_s, u"Change at high 95% CI to"_s, u"Largest change"_s});
  const report::Table effects = report::SensitivityReport(plan, r).Tables.front();
  const std::vector<size_t> columns = ReportColumns(effects, kEffectColumns);
  for (const std::vector<report::Cell>& cells : effects.Rows) {
    const QString control = TextOf(cells[columns[kParameter]]);
    QStringList fields{ParameterTable::CaptionOf(Std(control)), control};
    // Caption and control come first, then the 12 columns from kLow to kLargest, which makes 14
    // fields under 14 headings. A new column before kColumns is written by this loop at once, but
    // its heading has to be added above.
    for (size_t c = kLow; c < kColumns; ++c) fields << ExactText(cells[columns[c]]);
    csv += CsvLine(fields);
  }
  ShowSaved(context_, this, *status_, u"Table"_s, path, WriteTextFile(path, csv));
}

void SensitivityView::SaveChartImage() {
  if (!shown_) return;
  // The seeds and the draws in the caption are those of the study drawn, not the ones now in the
  // boxes.
  SaveChart(context_, this, *status_, *chart_, u"sensitivity_tornado.png"_s,
            ChartCaption(Qs(context_.ReadInputs().TextOf(control::kRunName)), SeedsText(shown_->Result.Seeds),
                         shown_->Plan.Draws));
}

}  // namespace torv::ui
