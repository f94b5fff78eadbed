/*
 * Runs a set of replications and shows it as a table of statistics, a band chart and a running
 * mean, each with its own export. RunReplications reads the fields once, gets a plan and checked
 * inputs, and gives the job a set of steps; the work step uses only copies, and Show takes over
 * the result. From then on shown_ is the one source for the charts, the exports and the stale
 * label, so these describe the run on show even after the fields change. Until a first result
 * arrives, shown_ is empty and the methods that read it do nothing.
 */
#include "ui/analysis/replications_view.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/non_finite_runs.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "report/replication_reports.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/curve_band_chart.h"
#include "ui/analysis/running_mean_chart.h"
#include "ui/analysis/view_parts.h"
#include "ui/pages/controls.h"
#include "ui/run/chart_image.h"
#include "ui/run/draws_choice.h"
#include "ui/run/results_export.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The columns of the replications report the table shows, under the
// window's headings. The first is the statistic's name.
const ViewColumn kStatisticColumns[] = {{"statistic", u"Statistic"_s},
                                        {"mean", u"Mean"_s},
                                        {"sd", u"SD"_s},
                                        {"median", u"Median"_s},
                                        {"p025", u"2.5% of runs"_s},
                                        {"p975", u"97.5% of runs"_s},
                                        {"se", u"SEM"_s},
                                        {"undefined", u"Undefined"_s},
                                        {"ci_low", u"Mean 95% low (t)"_s},
                                        {"ci_high", u"Mean 95% high (t)"_s},
                                        {"bootstrap_low", u"Mean 95% low (bootstrap)"_s},
                                        {"bootstrap_high", u"Mean 95% high (bootstrap)"_s}};

// What each heading means, in its hint.
const QString kStatisticHints[] = {
    u"The statistic, the log SSR first."_s,
    u"Mean over the replications where the statistic has a value."_s,
    u"Standard deviation of the replications (n \u2212 1)."_s,
    u"Median of the replications."_s,
    u"2.5% point of the replications' values: the spread of single runs, not an interval of the mean."_s,
    u"97.5% point of the replications' values: the spread of single runs, not an interval of the mean."_s,
    u"Standard error of the mean: SD / \u221an."_s,
    u"Replications in which the statistic has no value (left out of every figure of its row)."_s,
    u"Lower end of the 95% interval of the mean, from Student's t."_s,
    u"Upper end of the 95% interval of the mean, from Student's t."_s,
    u"Lower end of the 95% interval of the mean, from the percentile-t bootstrap (2000 resamples, a fixed "
    u"seed): nearer its 95% than the t interval when the values are skewed."_s,
    u"Upper end of the 95% interval of the mean, from the percentile-t bootstrap."_s};
// Hints match columns by position. This catches a missing or extra hint, but not two in the wrong
// order, so a new column needs its hint at the same place.
static_assert(std::size(kStatisticHints) == std::size(kStatisticColumns));

// Where the column of this key stands in kStatisticColumns.
size_t ViewIndex(std::string_view key) {
  // A key that is not in the table gives the table's size, which is no valid index, so callers
  // must pass a key that is listed.
  size_t c = 0;
  while (c < std::size(kStatisticColumns) && kStatisticColumns[c].Key != key) ++c;
  return c;
}

// The statistic whose undefined values the facts count.
bool IsLogSSRRow(const std::vector<report::Cell>& row, size_t nameColumn) {
  return TextOf(row[nameColumn]) == u"Log SSR"_s;
}

// A page of the result tabs: its view, then its controls on the left.
QWidget* ResultTab(QWidget* view, std::initializer_list<QWidget*> controls) {
  // The widgets may come without a parent; once in the layouts they belong to the tab, which
  // deletes them with itself.
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(view, 1);
  auto* buttons = new QHBoxLayout;
  for (QWidget* control : controls) buttons->addWidget(control);
  buttons->addStretch(1);
  box->addLayout(buttons);
  return tab;
}

}  // namespace

// Builds the view in its empty state and connects it. The page places the Run button among its own
// controls, while its clicks are still handled here.
ReplicationsView::ReplicationsView(ReplicationSetup setup, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      run_(CommandButton("cmdRunReplications", u"Run Replications"_s)),
      facts_(Label(u"No replications yet."_s, "lblReplicationsFacts")),
      stale_(StaleLabel(u"Inputs changed since these replications"_s, "lblReplicationsInputsChanged")),
      nonFinite_(NonFiniteLabel("lblReplicationsNonFinite")),
      views_(new QTabWidget),
      table_(ResultTable(u"tblReplicationStatistics"_s, Headings(kStatisticColumns))),
      chart_(new CurveBandChart),
      exportTable_(CommandButton("cmdExportReplications", u"Export Table\u2026"_s)),
      exportJson_(CommandButton("cmdExportReplicationsJson", u"Export JSON\u2026"_s)),
      saveChart_(CommandButton("cmdSaveBandChart", u"Save Chart\u2026"_s)),
      runningStatistic_(new QComboBox),
      running_(new RunningMeanChart),
      saveRunning_(CommandButton("cmdSaveRunningMeanChart", u"Save Chart\u2026"_s)) {
  run_->setToolTip(u"Run the scenario in the fields R times, replication i seeded with the base seed + i."_s);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts_->setWordWrap(true);
  // The four save buttons wait for a first result: Show enables them, and they then stay enabled
  // because shown_ is only ever replaced by a newer result.
  exportTable_->setEnabled(false);
  exportJson_->setEnabled(false);
  exportJson_->setToolTip(u"Save the whole set as a JSON file, as torv-run replicate --json does."_s);
  saveChart_->setEnabled(false);
  saveRunning_->setEnabled(false);
  for (int c = 0; c < table_->columnCount(); ++c)
    table_->horizontalHeaderItem(c)->setToolTip(kStatisticHints[static_cast<size_t>(c)]);
  chart_->Clear(u"Run replications to see the band of the retail curve."_s);
  running_->Clear(u"Run replications to see how the mean settles as replications are added."_s);
  // The log SSR first, then the others in the table's order.
  runningStatistic_->setObjectName(u"cboRunningMeanStatistic"_s);
  const std::vector<std::string>& names = analysis::StatisticNames();
  const size_t logSSR = analysis::IndexOfStatistic(analysis::kLogSSRStatistic);
  // Each entry carries its index in StatisticNames as data, because moving one to the front breaks
  // the match with list positions. If the log SSR had index 5, entry 0 would carry 5, entry 1
  // would carry 0, and entry 6 would carry 6.
  if (logSSR < names.size()) runningStatistic_->addItem(Qs(names[logSSR]), static_cast<int>(logSSR));
  for (size_t s = 0; s < names.size(); ++s)
    if (s != logSSR) runningStatistic_->addItem(Qs(names[s]), static_cast<int>(s));
  runningStatistic_->setMaxVisibleItems(20);
  runningStatistic_->setToolTip(u"The statistic whose running mean is drawn."_s);

  views_->setObjectName(u"tabReplicationResults"_s);
  views_->addTab(ResultTab(table_, {exportTable_, exportJson_}), u"Statistics"_s);
  views_->addTab(ResultTab(chart_, {saveChart_}), u"Retail Curve"_s);
  views_->addTab(
      ResultTab(running_, {Label(u"Statistic:"_s, "lblRunningMeanStatistic"), runningStatistic_, saveRunning_}),
      u"Running Mean"_s);

  auto* factsLine = new QHBoxLayout;
  factsLine->addWidget(facts_, 1);
  factsLine->addWidget(stale_, 0, Qt::AlignRight | Qt::AlignTop);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(6);
  box->addLayout(factsLine);
  box->addWidget(nonFinite_);
  box->addWidget(views_, 1);

  connect(run_, &QPushButton::clicked, this, &ReplicationsView::RunReplications);
  connect(exportTable_, &QPushButton::clicked, this, &ReplicationsView::ExportTable);
  connect(exportJson_, &QPushButton::clicked, this, &ReplicationsView::ExportJson);
  connect(saveChart_, &QPushButton::clicked, this, &ReplicationsView::SaveChartImage);
  connect(saveRunning_, &QPushButton::clicked, this, &ReplicationsView::SaveRunningMeanImage);
  // Connected after the list is filled, as adding the first entry already changes the current
  // index.
  connect(runningStatistic_, &QComboBox::currentIndexChanged, this, &ReplicationsView::ShowRunningMean);
  // The job is shared with other analyses, so the button follows the job's signals and is also off
  // while another of them runs.
  connect(&setup_.Job, &AnalysisJob::started, run_, [this] { run_->setEnabled(false); });
  connect(&setup_.Job, &AnalysisJob::finished, run_, [this] { run_->setEnabled(true); });
  // Each change of a field compares the inputs again, so the stale label follows the user's
  // typing.
  connect(&setup_.Context.Watch, &FieldWatch::changed, this, &ReplicationsView::Recheck);
}

void ReplicationsView::AddResultTab(QWidget* tab, const QString& caption) { views_->addTab(tab, caption); }

// Checks in turn that the job is free, the plan is valid and the inputs can be replicated, and
// leaves at the first failure. The results on show are untouched until Show runs.
void ReplicationsView::RunReplications() {
  if (setup_.Job.Running()) return;
  // One reading of the fields serves both the run and the copy kept for the stale check, so the
  // two cannot differ.
  const Fields fields = setup_.Context.ReadInputs();
  const std::optional<analysis::ReplicationPlan> plan = setup_.Plan();
  // Plan has already told the user what is wrong.
  if (!plan) return;
  const std::optional<RunInputs> inputs = ReplicableInputs(setup_.Job, fields, u"The scenario"_s);
  if (!inputs) return;
  Shown start;
  // Keeps just the fields that bear on the results, so that Recheck compares like with like and a
  // change elsewhere does not mark them stale.
  start.Inputs = Restricted(fields, ReplicationInputControls());
  start.ScenarioName = Qs(fields.TextOf(control::kRunName));
  start.Lots = inputs->Params.NLots;
  AnalysisJob::Steps<Shown> steps;
  // Called here, not within the work step, because it reads the page's boxes, and widgets may be
  // used only on the interface's thread.
  ReplicateRun replicate = setup_.Replicate ? setup_.Replicate() : ReplicateRun{};
  // Everything is captured by value, since this runs on the job's thread after the method has
  // returned and its locals are gone.
  steps.Work = [plan = *plan, inputs = *inputs, replicate](Shown& out, const std::atomic<bool>& cancel,
                                                           const AnalysisJob::Report& report) {
    const analysis::JobControl control = JobControlCountingRuns(cancel, report, u"Replications:"_s);
    out.Set = replicate ? replicate(inputs, plan, control) : analysis::RunReplications(inputs, plan, control);
  };
  steps.EndOf = [](const Shown& out) {
    // Cancelling is tested first, so a cancelled set counts as cancelled even if it also holds
    // problems.
    if (out.Set.Cancelled) return JobEnd::Cancelled;
    return out.Set.Problems.empty() ? JobEnd::Finished : JobEnd::Refused;
  };
  steps.Refusal = [](const Shown& out) {
    return u"The replication with seed %1 was refused:\n\n"_s.arg(out.Set.RefusedSeed) +
           Qs(ShownProblemsText(out.Set.Problems));
  };
  // The result is moved through to shown_, which avoids copying a set with its curves.
  steps.Show = [this](Shown&& out) { return Show(std::move(out)); };
  steps.Ended = [this] { Q_EMIT replicationsFinished(); };
  setup_.Job.Run(std::move(start), std::move(steps),
                 KeepingShownWords(
                     u"Running %1 replications from base seed %2\u2026"_s.arg(plan->Replications).arg(plan->BaseSeed),
                     u"The replications"_s, u"Replications"_s, u"were"_s));
}

// Replaces the result on show and redraws everything from it. Returns a warning for the user when
// some results are not finite numbers, and otherwise an empty text.
QString ReplicationsView::Show(Shown&& done) {
  // Stored first, because ShowRunningMean and Recheck below read shown_ rather than a parameter.
  shown_ = std::move(done);
  const analysis::ReplicationSet& set = shown_->Set;
  // The report is a temporary that ends with this statement, so its first table is copied; a
  // reference to it would dangle.
  const report::Table summary = report::ReplicationsReport(set).Tables.front();
  // For each column of the view, the place of its figures in the report's rows, so the two may be
  // ordered differently.
  const std::vector<size_t> columns = ReportColumns(summary, kStatisticColumns);
  // Going through 0 rows drops the old items, so nothing of the previous result is left in a cell.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(summary.Rows.size()));
  int undefinedLogSSR = 0;
  for (size_t k = 0; k < summary.Rows.size(); ++k) {
    const std::vector<report::Cell>& cells = summary.Rows[k];
    const int row = static_cast<int>(k);
    const QString statistic = TextOf(cells[columns[0]]);
    table_->setItem(row, 0, TextItem(statistic));
    // Starts at 1 because column 0 is the statistic's name, set above as text, while the rest are
    // numbers that may be absent.
    for (size_t c = 1; c < columns.size(); ++c)
      table_->setItem(row, static_cast<int>(c),
                      StatisticCellItem(statistic, kStatisticColumns[c].Key, NumberOf(cells[columns[c]])));
    if (IsLogSSRRow(cells, columns[0]))
      undefinedLogSSR = static_cast<int>(NumberOf(cells[columns[ViewIndex("undefined")]]).value_or(0));
  }
  // Counted from the seeds rather than taken from the plan, since a run with a stopping rule may
  // end with more replications than the R it began with.
  const int r = static_cast<int>(set.Seeds.size());
  QString facts = u"%1 replications of \"%2\" at %3 lots, base seed %4 (%5), %6 draws."_s.arg(r)
                      .arg(shown_->ScenarioName)
                      .arg(shown_->Lots)
                      .arg(set.BaseSeed)
                      .arg(SeedsText(set.Seeds))
                      .arg(DrawsName(set.Draws));
  facts +=
      undefinedLogSSR == 0
          ? u" The log SSR is defined in every replication."_s
          : u" The log SSR is undefined in %1 of %2 replications; the figures are over the rest."_s.arg(undefinedLogSSR)
                .arg(r);
  facts_->setText(facts);
  ShowNonFinite(*nonFinite_, NonFiniteLine({&set}));
  chart_->ShowBand(analysis::RetailCurveBand(set), r);
  ShowRunningMean();
  exportTable_->setEnabled(true);
  exportJson_->setEnabled(true);
  saveChart_->setEnabled(true);
  saveRunning_->setEnabled(true);
  // The fields may have changed while the job ran, so the new result can be stale from the start.
  Recheck();
  const std::vector<std::string> lines =
      analysis::NonFiniteRunLines(set, ScenarioLabel(shown_->ScenarioName), kNamedNonFiniteRuns);
  if (lines.empty()) return {};
  return NonFiniteMessage(
      u"The replications finished, but some of their results are not finite numbers (inf "
      u"or nan), so they mean nothing; the statistics on show leave them out."_s,
      lines);
}

// Runs when the user picks another statistic and when a new result arrives; the first can happen
// before there is any result.
void ReplicationsView::ShowRunningMean() {
  if (!shown_) return;
  // The entry's data, not its position in the list, is the index into Values, as the log SSR was
  // moved to the front.
  const size_t s = static_cast<size_t>(runningStatistic_->currentData().toInt());
  if (s >= shown_->Set.Values.size()) return;
  running_->ShowRunning(analysis::RunningMean(shown_->Set.Values[s]), runningStatistic_->currentText());
}

// Compares values instead of remembering that something changed, so putting a field back to what
// the run used hides the label again.
void ReplicationsView::Recheck() {
  stale_->setVisible(
      shown_ && !SameFields(Restricted(setup_.Context.Watch.Current(), ReplicationInputControls()), shown_->Inputs));
}

// Writes the same columns as the table on show, with a head that says which run they came from.
void ReplicationsView::ExportTable() {
  if (!shown_) return;
  const QString path = AskCsvPath(setup_.Context, this, u"Export Replications"_s,
                                  FileStem(shown_->ScenarioName) + u"_replications.csv"_s);
  // No path means there is nowhere to write, so the export ends without a message.
  if (path.isEmpty()) return;
  const analysis::ReplicationSet& set = shown_->Set;
  QString csv = ExportHead(u"Torv replications"_s, {{u"Scenario"_s, shown_->ScenarioName},
                                                    {u"Lots simulated per plant size"_s, QString::number(shown_->Lots)},
                                                    {u"Replications"_s, QString::number(set.Seeds.size())},
                                                    {u"Base seed"_s, QString::number(set.BaseSeed)},
                                                    {u"Random numbers"_s, DrawsName(set.Draws)},
                                                    {u"Results not finite"_s, NonFiniteLine({&set})}});
  csv += u"\r\n"_s + CsvLine(Headings(kStatisticColumns));
  // The figures are taken from the report again, not from the table's cells, so the file does not
  // depend on how the window formats them.
  const report::Table summary = report::ReplicationsReport(set).Tables.front();
  const std::vector<size_t> columns = ReportColumns(summary, kStatisticColumns);
  for (const std::vector<report::Cell>& cells : summary.Rows) {
    QStringList fields{TextOf(cells[columns[0]])};
    for (size_t c = 1; c < columns.size(); ++c) fields << ExactText(cells[columns[c]]);
    csv += CsvLine(fields);
  }
  // The file is written while the arguments are evaluated, so ShowSaved receives the outcome of
  // the writing.
  ShowSaved(setup_.Context, this, setup_.Status, u"Replications table"_s, path, WriteTextFile(path, csv));
}

void ReplicationsView::ExportJson() {
  if (!shown_) return;
  // Passes on the whole report, where the CSV export takes only the chosen columns of its first
  // table.
  ExportReportJson(setup_.Context, this, setup_.Status, u"Export Replications"_s,
                   report::ReplicationsReport(shown_->Set), FileStem(shown_->ScenarioName) + u"_replications.json"_s);
}

void ReplicationsView::SaveChartImage() {
  if (!shown_) return;
  // File name and caption come from the stored run, so they fit the picture even if the scenario's
  // name has been edited since.
  SaveChart(setup_.Context, this, setup_.Status, *chart_, FileStem(shown_->ScenarioName) + u"_retail_band.png"_s,
            ChartCaption(shown_->ScenarioName, SeedsText(shown_->Set.Seeds), shown_->Set.Draws));
}

void ReplicationsView::SaveRunningMeanImage() {
  if (!shown_) return;
  // Saves the curve of the statistic now chosen. The file name does not include that statistic, so
  // pictures of two statistics are offered the same name.
  SaveChart(setup_.Context, this, setup_.Status, *running_, FileStem(shown_->ScenarioName) + u"_running_mean.png"_s,
            ChartCaption(shown_->ScenarioName, SeedsText(shown_->Set.Seeds), shown_->Set.Draws));
}

}  // namespace torv::ui
