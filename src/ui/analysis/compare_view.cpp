/*
 * Runs two scenarios over the same seeds and puts their paired differences in a table and in
 * words. A press of Compare reads the fields as A and the chosen file as B, then hands a
 * `Compared` value and its steps to the job shared through `setup_`. The job fills in the result
 * and, when the run finishes, passes it to `Show`, which keeps it in `compared_`. Both exports and
 * the stale mark read that kept value, not the current fields or the newly chosen file, so they
 * stay in step with the table. `kComparisonColumns` sets the column order for the screen and the
 * CSV alike.
 */
#include "ui/analysis/compare_view.h"

#include <iterator>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "analysis/non_finite_runs.h"
#include "inputs/control_catalogue.h"
#include "report/replication_reports.h"
#include "scenario/scenario_commands.h"
#include "scenario/scenario_io.h"
#include "ui/analysis/analysis_job.h"
#include "ui/analysis/view_parts.h"
#include "ui/pages/controls.h"
#include "ui/run/draws_choice.h"
#include "ui/run/results_export.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The columns of the comparison report the table shows, under the window's
// headings. The first is the statistic's name, the eighth the verdict.
const ViewColumn kComparisonColumns[] = {{"statistic", u"Statistic"_s},
                                         {"mean_a", u"Mean A"_s},
                                         {"mean_b", u"Mean B"_s},
                                         {"mean_diff", u"Mean B \u2212 A"_s},
                                         {"ci_low", u"95% interval of B \u2212 A: low"_s},
                                         {"ci_high", u"95% interval of B \u2212 A: high"_s},
                                         {"share_b_lower", u"B lower in (share of pairs)"_s},
                                         {"verdict", u"Verdict"_s},
                                         {"pairs", u"Pairs"_s},
                                         {"undefined_a", u"Undefined A"_s},
                                         {"undefined_b", u"Undefined B"_s},
                                         {"bootstrap_low", u"B \u2212 A low (bootstrap)"_s},
                                         {"bootstrap_high", u"B \u2212 A high (bootstrap)"_s}};
// A zero-based index into kComparisonColumns, so it must move if a column is put in before the
// verdict. The cell here holds words, and both the table and the CSV test for this index to keep
// it away from their number formatting.
constexpr size_t kVerdictColumn = 7;

// What each heading means, in its hint.
const QString kComparisonHints[] = {
    u"The statistic, the log SSR and the share of replications without one first. A row \"... undefined\" "
    u"pairs 1 (no value) and 0 (a value) on each seed: its means are the shares undefined."_s,
    u"Mean of A over the pairs (the seeds where both A and B have a value)."_s,
    u"Mean of B over the pairs."_s,
    u"Mean of the paired differences B \u2212 A."_s,
    u"Lower end of the 95% interval of the mean difference B \u2212 A (Student's t over the pairs)."_s,
    u"Upper end of the 95% interval of the mean difference B \u2212 A."_s,
    u"The share of the pairs in which B is lower than A: 1 means B was lower on every seed, 0.5 on half of "
    u"them."_s,
    u"B lower or higher than A beyond Monte Carlo noise (the t interval excludes 0), within noise, identical, "
    u"or too few values."_s,
    u"Seeds on which both A and B have a value; the others are left out of this row."_s,
    u"Replications of A in which the statistic has no value."_s,
    u"Replications of B in which the statistic has no value."_s,
    u"Lower end of the 95% interval of the mean difference from the percentile-t bootstrap (2000 resamples, a "
    u"fixed seed)."_s,
    u"Upper end of the 95% interval of the mean difference from the percentile-t bootstrap."_s};
// The constructor reads one hint per table column by index, so a shorter list would be read past
// its end. The check covers the length only; the order of the two lists has to be kept by hand.
static_assert(std::size(kComparisonHints) == std::size(kComparisonColumns));

// The window's word for a verdict of the report: the report's, but for too
// few values.
QString VerdictText(const report::Cell& verdict) {
  const QString text = TextOf(verdict);
  // Compared with the report's own word for this verdict rather than a literal, so a new wording
  // there still matches.
  if (text == Qs(report::VerdictText(analysis::Verdict::TooFew))) return u"too few values"_s;
  return text;
}

// A row of the export: the statistic, the exact numbers, the verdict in its place.
QStringList ExportRow(const std::vector<report::Cell>& cells, const std::vector<size_t>& columns) {
  // `columns[c]` is the place in the report's row of the view's column c. The name comes first as
  // plain text, which is why the loop starts at 1.
  QStringList texts{TextOf(cells[columns.front()])};
  // The verdict test is on c, the view's position, not on `columns[c]`: with c = 7 the cell goes
  // through VerdictText, wherever the report keeps it.
  for (size_t c = 1; c < columns.size(); ++c)
    texts << (c == kVerdictColumn ? VerdictText(cells[columns[c]]) : ExactText(cells[columns[c]]));
  return texts;
}

// The pairs left out, then in words which differences are beyond noise.
std::string ComparisonWords(const analysis::Comparison& c) {
  std::string out;
  // Each line ends in a newline, so the sentences on the differences start on a line of their own;
  // with no pairs dropped they are the whole text.
  for (const std::string& line : report::DroppedPairLines(c)) out += line + "\n";
  return out + analysis::ComparisonInWords(analysis::ShownDifferences(c));
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// The widgets are made without a parent. Adding them to the layouts under `box`, which is
// installed on this view, gives them to the view, and it then deletes them.
CompareView::CompareView(ReplicationSetup setup, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      alternativeFile_(new ElidingLabel("lblAlternativeScenario")),
      choose_(CommandButton("cmdChooseAlternative", u"Choose\u2026"_s)),
      compare_(CommandButton("cmdCompare", u"Compare"_s)),
      facts_(Label(QString(), "lblComparisonFacts")),
      stale_(StaleLabel(u"Inputs changed since this comparison"_s, "lblComparisonInputsChanged")),
      nonFinite_(NonFiniteLabel("lblComparisonNonFinite")),
      table_(ResultTable(u"tblComparison"_s, Headings(kComparisonColumns))),
      words_(new QTextEdit),
      export_(CommandButton("cmdExportComparison", u"Export Comparison\u2026"_s)),
      exportJson_(CommandButton("cmdExportComparisonJson", u"Export JSON\u2026"_s)) {
  compare_->setToolTip(u"Run the scenario in the fields (A) and the chosen file (B) over the same R seeds."_s);
  // Stays off until a file is chosen; SetBusy is the one place that turns it on.
  compare_->setEnabled(false);
  choose_->setToolTip(u"Choose a saved scenario file as the alternative, B."_s);
  alternativeFile_->SetFullText(u"(no file chosen)"_s);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts_->setWordWrap(true);
  words_->setObjectName(u"edtComparisonInWords"_s);
  words_->setReadOnly(true);
  // Room for about three to six lines of text: with a line height of 16 pixels, 58 at least and
  // 106 at most.
  words_->setMinimumHeight(words_->fontMetrics().height() * 3 + 10);
  words_->setMaximumHeight(words_->fontMetrics().height() * 6 + 10);
  // Both exports need a kept comparison, so they wait for the first call of Show. A later run that
  // is cancelled or refused leaves them on, as the earlier comparison is still kept.
  export_->setEnabled(false);
  exportJson_->setEnabled(false);
  exportJson_->setToolTip(u"Save the whole comparison as a JSON file, as torv-run compare --json does."_s);
  for (int c = 0; c < table_->columnCount(); ++c)
    table_->horizontalHeaderItem(c)->setToolTip(kComparisonHints[static_cast<size_t>(c)]);
  // The table is wider than the page, so the names keep their whole width
  // ("Log SSR undefined" shortened in the middle reads as a second log SSR).
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(4, 4, 4, 4);
  auto* fileLine = new QHBoxLayout;
  fileLine->addWidget(Label(u"A: the scenario in the fields.  B:"_s));
  fileLine->addWidget(alternativeFile_, 1);
  fileLine->addWidget(choose_);
  fileLine->addWidget(compare_);
  box->addLayout(fileLine);
  auto* factsLine = new QHBoxLayout;
  factsLine->addWidget(facts_, 1);
  factsLine->addWidget(stale_, 0, Qt::AlignRight | Qt::AlignTop);
  box->addLayout(factsLine);
  box->addWidget(nonFinite_);
  box->addWidget(table_, 3);
  box->addWidget(words_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(export_);
  buttons->addWidget(exportJson_);
  buttons->addStretch(1);
  box->addLayout(buttons);

  connect(choose_, &QPushButton::clicked, this, &CompareView::ChooseAlternative);
  connect(compare_, &QPushButton::clicked, this, &CompareView::CompareWithAlternative);
  connect(export_, &QPushButton::clicked, this, &CompareView::ExportComparison);
  connect(exportJson_, &QPushButton::clicked, this, &CompareView::ExportJson);
  // Tied to the job's signals rather than to this view's own click, so Compare is off during any
  // run of that job, whoever started it.
  connect(&setup_.Job, &AnalysisJob::started, this, [this] { SetBusy(true); });
  connect(&setup_.Job, &AnalysisJob::finished, this, [this] { SetBusy(false); });
  connect(&setup_.Context.Watch, &FieldWatch::changed, this, &CompareView::Recheck);
}

// Compare needs both an idle job and a chosen file, so the end of a run does not enable it while
// `alternative_` is empty.
void CompareView::SetBusy(bool busy) { compare_->setEnabled(!busy && !alternative_.isEmpty()); }

void CompareView::ChooseAlternative() {
  const QString path = setup_.Context.Dialogs.AskPath(
      this, {FileDialogKind::Open, u"Choose the Alternative Scenario"_s, Qs(kScenarioFileFilter),
             alternative_.isEmpty() ? setup_.Context.FolderNow() : alternative_, u"dat"_s});
  // An empty path means no choice was made; the file chosen before, if any, stays.
  if (path.isEmpty()) return;
  alternative_ = path;
  alternativeFile_->SetFullText(QDir::toNativeSeparators(path));
  // A file can be chosen while the job runs. Passing the job's real state keeps Compare off until
  // that run ends.
  SetBusy(setup_.Job.Running());
}

void CompareView::CompareWithAlternative() {
  // Repeats the button's condition, because this method is public and can be called without the
  // button.
  if (setup_.Job.Running() || alternative_.isEmpty()) return;
  // Read once: the same values feed A's run and the copy kept for Recheck, so the two cannot
  // differ.
  const Fields fields = setup_.Context.ReadInputs();
  const std::optional<analysis::ReplicationPlan> plan = setup_.Plan();
  if (!plan) return;
  const std::optional<RunInputs> a = ReplicableInputs(setup_.Job, fields, u"The scenario in the fields (A)"_s);
  if (!a) return;
  // B is read as File, Open reads it, into fields of its own.
  Fields alternativeFields;
  // The file is read at each press, not when it is chosen, so changes saved to it in between
  // count.
  const ScenarioLoad load = LoadScenario(LocalPath(alternative_), alternativeFields);
  // Nothing has been started yet, so a file that fails to load gives a message and leaves the
  // comparison on show as it was.
  if (!load.Ok()) {
    setup_.Job.Message(Qs(load.Error));
    return;
  }
  const std::optional<RunInputs> b = ReplicableInputs(
      setup_.Job, alternativeFields, u"The alternative scenario %1 (B)"_s.arg(QDir::toNativeSeparators(alternative_)));
  if (!b) return;
  // Carries what describes this run along with its result. The fields and `alternative_` may
  // change before the run ends, and the facts line and exports must still name what was compared.
  Compared start;
  // Cut down to the controls that Recheck also compares, so an edit to any other field does not
  // mark the comparison as stale.
  start.Inputs = Restricted(fields, ReplicationInputControls());
  start.ScenarioName = Qs(fields.TextOf(control::kRunName));
  start.Alternative = alternative_;
  analysis::ReplicationPlan comparePlan = *plan;
  // This view draws no curves, so its copy of the plan asks for no curve points.
  comparePlan.CurvePoints = 0;
  AnalysisJob::Steps<Compared> steps;
  // The plan and both inputs are captured by value, so the work does not depend on this method's
  // locals.
  steps.Work = [comparePlan, a = *a, b = *b](Compared& out, const std::atomic<bool>& cancel,
                                             const AnalysisJob::Report& report) {
    out.Result = analysis::CompareScenarios(a, b, comparePlan, JobControlCountingRuns(cancel, report, u"Runs:"_s));
  };
  steps.EndOf = [](const Compared& out) {
    const analysis::Comparison& c = out.Result;
    // Cancellation is tested first: if either side was cancelled, the run counts as cancelled even
    // when a side also has problems.
    if (c.A.Cancelled || c.B.Cancelled) return JobEnd::Cancelled;
    return c.A.Problems.empty() && c.B.Problems.empty() ? JobEnd::Finished : JobEnd::Refused;
  };
  steps.Refusal = [](const Compared& out) {
    // Names one scenario only, A when both have problems. It relies on EndOf having found a
    // refusal: if A has no problems, B is taken as the refused one.
    const bool aRefused = !out.Result.A.Problems.empty();
    const analysis::ReplicationSet& refused = aRefused ? out.Result.A : out.Result.B;
    return u"Scenario %1 with seed %2 was refused:\n\n"_s.arg(aRefused ? u"A"_s : u"B"_s).arg(refused.RefusedSeed) +
           Qs(ShownProblemsText(refused.Problems));
  };
  steps.Show = [this](Compared&& out) { return Show(std::move(out)); };
  steps.Ended = [this] { Q_EMIT comparisonFinished(); };
  setup_.Job.Run(
      std::move(start), std::move(steps),
      KeepingShownWords(u"Comparing over %1 seeds from %2\u2026"_s.arg(plan->Replications).arg(plan->BaseSeed),
                        u"The comparison"_s, u"Comparison"_s, u"was"_s));
}

QString CompareView::Show(Compared&& done) {
  // Stored before anything is drawn; `c` below refers into `compared_`, as do the exports later.
  compared_ = std::move(done);
  const analysis::Comparison& c = compared_->Result;
  // Copied, because the report is a temporary that is gone after this statement.
  const report::Table differences = report::ComparisonReport(c).Tables.front();
  const std::vector<size_t> columns = ReportColumns(differences, kComparisonColumns);
  // Dropping to zero rows first clears the previous comparison's items before the new rows are
  // made.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(differences.Rows.size()));
  for (size_t k = 0; k < differences.Rows.size(); ++k) {
    const std::vector<report::Cell>& cells = differences.Rows[k];
    const int row = static_cast<int>(k);
    const QString statistic = TextOf(cells[columns.front()]);
    table_->setItem(row, 0, TextItem(statistic));
    for (size_t n = 1; n < columns.size(); ++n)
      table_->setItem(row, static_cast<int>(n),
                      n == kVerdictColumn
                          ? TextItem(VerdictText(cells[columns[n]]))
                          : StatisticCellItem(statistic, kComparisonColumns[n].Key, NumberOf(cells[columns[n]])));
  }
  const QString alternative = QFileInfo(compared_->Alternative).fileName();
  facts_->setText(u"A: \"%1\" in the fields; B: %2. %3 replications each, base seed %4 (%5), %6 draws."_s
                      .arg(compared_->ScenarioName)
                      .arg(alternative)
                      .arg(c.A.Seeds.size())
                      .arg(c.A.BaseSeed)
                      .arg(SeedsText(c.A.Seeds))
                      .arg(DrawsName(c.A.Draws)));
  ShowNonFinite(*nonFinite_, NonFiniteLine({&c.A, &c.B}));
  words_->setPlainText(Qs(ComparisonWords(c)));
  export_->setEnabled(true);
  exportJson_->setEnabled(true);
  // The fields may have been edited while the runs were going, so the mark is settled as soon as
  // the result is shown.
  Recheck();
  std::vector<std::string> lines =
      analysis::NonFiniteRunLines(c.A, "A, " + ScenarioLabel(compared_->ScenarioName), kNamedNonFiniteRuns);
  for (std::string& line : analysis::NonFiniteRunLines(c.B, "B, " + Std(alternative), kNamedNonFiniteRuns))
    lines.push_back(std::move(line));
  // An empty string tells the caller that there is nothing to warn about.
  if (lines.empty()) return {};
  return NonFiniteMessage(
      u"The comparison finished, but some results of its runs are not finite numbers (inf "
      u"or nan), so they mean nothing; the differences on show leave them out."_s,
      lines);
}

// Called on every change of the watched fields and after each Show. The comparison is with values,
// not with the fact of an edit: changing a field from 5 to 6 shows the mark, and setting it back
// to 5 hides it. Only A's fields count.
void CompareView::Recheck() {
  stale_->setVisible(compared_ && !SameFields(Restricted(setup_.Context.Watch.Current(), ReplicationInputControls()),
                                              compared_->Inputs));
}

void CompareView::ExportJson() {
  if (!compared_) return;
  // Writes the whole report, not just the columns on show.
  ExportReportJson(setup_.Context, this, setup_.Status, u"Export Comparison"_s,
                   report::ComparisonReport(compared_->Result),
                   FileStem(compared_->ScenarioName) + u"_comparison.json"_s);
}

void CompareView::ExportComparison() {
  if (!compared_) return;
  const QString path = AskCsvPath(setup_.Context, this, u"Export Comparison"_s,
                                  FileStem(compared_->ScenarioName) + u"_comparison.csv"_s);
  // No path chosen: return before any text is built or written.
  if (path.isEmpty()) return;
  const analysis::Comparison& c = compared_->Result;
  QString csv =
      ExportHead(u"Torv comparison"_s, {{u"Scenario A"_s, compared_->ScenarioName},
                                        {u"Scenario B file"_s, QDir::toNativeSeparators(compared_->Alternative)},
                                        {u"Replications"_s, QString::number(c.A.Seeds.size())},
                                        {u"Base seed"_s, QString::number(c.A.BaseSeed)},
                                        {u"Random numbers"_s, DrawsName(c.A.Draws)},
                                        {u"Results not finite"_s, NonFiniteLine({&c.A, &c.B})}});
  csv += u"\r\n"_s + CsvLine(Headings(kComparisonColumns));
  // Builds the table from the kept result again, so the file gets the exact numbers instead of the
  // text shown in the cells.
  const report::Table differences = report::ComparisonReport(c).Tables.front();
  const std::vector<size_t> columns = ReportColumns(differences, kComparisonColumns);
  for (const std::vector<report::Cell>& cells : differences.Rows) csv += CsvLine(ExportRow(cells, columns));
  // After a blank line, the words go in as a single field, line breaks included.
  csv += u"\r\n"_s + CsvLine({Qs(ComparisonWords(c))});
  // The file is written while the arguments are evaluated, so ShowSaved receives the outcome of
  // the write.
  ShowSaved(setup_.Context, this, setup_.Status, u"Comparison"_s, path, WriteTextFile(path, csv));
}

}  // namespace torv::ui
