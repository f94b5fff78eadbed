#include "ui/analysis/replications_page.h"

#include <QAreaSeries>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "analysis/non_finite_runs.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "scenario/scenario_io.h"
#include "ui/analysis/calibrate_dialog.h"
#include "ui/run/chart_image.h"
#include "ui/pages/controls.h"
#include "ui/analysis/draws_choice.h"
#include "ui/run/results_export.h"
#include "ui/scenario_watch.h"
#include "ui/analysis/sensitivity_view.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// Not scenario fields: their names keep off the txt prefix that the field
// binding reads.
const QStringList kStatisticHeadings{u"Statistic"_s, u"Mean"_s,  u"SD"_s,  u"Median"_s,
                                     u"2.5%"_s,      u"97.5%"_s, u"SEM"_s, u"Undefined"_s};
const QStringList kComparisonHeadings{u"Statistic"_s, u"Mean A"_s, u"Mean B"_s,  u"Mean B \u2212 A"_s,
                                      u"2.5%"_s,      u"97.5%"_s,  u"B lower"_s, u"Verdict"_s};

// The inputs whose change makes the results on show stale: what a run reads,
// and the calibration product, whose targets the log SSR is measured against.
const ControlNames& ReplicationInputControls() {
  static const ControlNames names = [] {
    ControlNames all = RunInputControls();
    all.insert(control::kCalibrateDeliMeats);
    all.insert(control::kCalibrateFrankfurters);
    return all;
  }();
  return names;
}

QTableWidget* ResultTable(const QString& name, const QStringList& headings) {
  auto* table = new QTableWidget(0, static_cast<int>(headings.size()));
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headings);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table->setAlternatingRowColors(true);
  // The numbers keep their widths; the names take what is left, shortened
  // where the page is narrow (the whole name is their hint).
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table->setTextElideMode(Qt::ElideMiddle);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  return table;
}

// A number cell: the short text on show, the exact value behind it.
QTableWidgetItem* NumberItem(const std::optional<double>& value) {
  auto* item = new QTableWidgetItem(value ? ShortNumber(*value) : QString());
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (value) {
    item->setData(Qt::UserRole, *value);
    item->setToolTip(ExactNumber(*value));
  }
  return item;
}

QTableWidgetItem* TextItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(text);
  return item;
}

QString Exact(const std::optional<double>& value) { return value ? ExactNumber(*value) : QString(); }

QString CsvLine(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields) quoted << CsvField(field);
  return quoted.join(QLatin1Char(',')) + u"\r\n"_s;
}

QString VerdictText(analysis::Verdict verdict) {
  switch (verdict) {
    case analysis::Verdict::TooFew:
      return u"too few values"_s;
    case analysis::Verdict::Identical:
      return u"identical"_s;
    case analysis::Verdict::WithinNoise:
      return u"within noise"_s;
    case analysis::Verdict::BLower:
      return u"B lower"_s;
    case analysis::Verdict::BHigher:
      return u"B higher"_s;
  }
  return {};
}

QString SeedsText(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return {};
  if (seeds.size() == 1) return u"seed %1"_s.arg(seeds.front());
  return u"seeds %1 to %2"_s.arg(seeds.front()).arg(seeds.back());
}

QString FileStem(const QString& name) {
  QString stem = name.trimmed();
  for (QChar& c : stem)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
      c = QLatin1Char('_');
  return stem.isEmpty() ? u"torv"_s : stem;
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// ---- The band chart ------------------------------------------------------------

CurveBandChart::CurveBandChart(QWidget* parent)
    : QChartView(parent),
      median_(new QLineSeries),
      low_(new QLineSeries),
      high_(new QLineSeries),
      area_(new QAreaSeries(high_, low_)),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis) {
  setObjectName(u"grfReplicationsBand"_s);
  setRenderHint(QPainter::Antialiasing);
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  area_->setName(u"95% of replications"_s);
  QColor fill(70, 130, 200, 90);
  area_->setBrush(fill);
  area_->setPen(QPen(fill.darker(130), 0.5));
  median_->setName(u"Median"_s);
  median_->setPen(QPen(QColor(20, 50, 120), 1.5));
  chart->addSeries(area_);
  chart->addSeries(median_);
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(area_), static_cast<QAbstractSeries*>(median_)}) {
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  xAxis_->setTitleText(u"log10 Lm Conc (cfu/gm) at Retail"_s);
  yAxis_->setTitleText(u"Cumulative Probability"_s);
  xAxis_->setRange(0, 1);
  xAxis_->setLabelFormat(u"%.0f"_s);
  yAxis_->setRange(0, 1);
  yAxis_->setTickCount(6);
  yAxis_->setLabelFormat(u"%.1f"_s);
  chart->legend()->setAlignment(Qt::AlignBottom);
  setChart(chart);
}

void CurveBandChart::ShowBand(const analysis::CurveBand& band, int replications) {
  // The axis starts a whole log unit below the smallest concentration above 0.
  double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
  for (const std::vector<double>* side : {&band.Low, &band.Median, &band.High})
    for (double v : *side)
      if (v > 0) {
        smallest = std::min(smallest, std::log10(v));
        largest = std::max(largest, std::log10(v));
      }
  if (!std::isfinite(smallest)) {
    Clear(band.Probability.empty() ? u"No lot reached retail in any replication."_s
                                   : u"No lot reached retail with Lm above 0 in any replication."_s);
    return;
  }
  const double from = std::floor(smallest) - (smallest == std::floor(smallest) ? 1 : 0);
  const double to = std::ceil(largest) + (largest == std::ceil(largest) ? 1 : 0);
  QList<QPointF> median, low, high;
  for (size_t k = 0; k < band.Probability.size(); ++k) {
    const double p = band.Probability[k];
    if (band.Median[k] > 0) median.append({std::log10(band.Median[k]), p});
    if (band.High[k] > 0) {
      high.append({std::log10(band.High[k]), p});
      low.append({band.Low[k] > 0 ? std::log10(band.Low[k]) : from, p});
    }
  }
  chart()->setTitle(QString());
  median_->setName(u"Median of %1 replications"_s.arg(replications));
  median_->replace(median);
  low_->replace(low);
  high_->replace(high);
  xAxis_->setRange(from, to);
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  xAxis_->setTickAnchor(0);
  xAxis_->setTickInterval(std::max(1.0, std::ceil((to - from) / 10)));
  chart()->legend()->setVisible(true);
}

void CurveBandChart::Clear(const QString& note) {
  median_->clear();
  low_->clear();
  high_->clear();
  xAxis_->setRange(0, 1);
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> CurveBandChart::Median() const { return median_->points(); }
QList<QPointF> CurveBandChart::Low() const { return low_->points(); }
QList<QPointF> CurveBandChart::High() const { return high_->points(); }

// ---- The page ----------------------------------------------------------------

ReplicationsPage::ReplicationsPage(AnalysisContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      replications_(new QSpinBox),
      seed_(SeedBox(u"edtReplicationsSeed"_s)),
      draws_(DrawsChoice("cboReplicationsDraws", DrawScheme::Keyed)),
      run_(CommandButton("cmdRunReplications", u"Run Replications"_s)),
      compare_(CommandButton("cmdCompare", u"Compare"_s)),
      facts_(Label(QString(), "lblReplicationsFacts")),
      stale_(Label(u"Inputs changed since these replications"_s, "lblReplicationsInputsChanged")),
      nonFinite_(NonFiniteLabel("lblReplicationsNonFinite")),
      views_(new QTabWidget),
      table_(ResultTable(u"tblReplicationStatistics"_s, kStatisticHeadings)),
      chart_(new CurveBandChart),
      alternativeFile_(new ElidingLabel("lblAlternativeScenario")),
      compareFacts_(Label(QString(), "lblComparisonFacts")),
      compareStale_(Label(u"Inputs changed since this comparison"_s, "lblComparisonInputsChanged")),
      compareNonFinite_(NonFiniteLabel("lblComparisonNonFinite")),
      comparison_(ResultTable(u"tblComparison"_s, kComparisonHeadings)),
      words_(new QTextEdit),
      exportTable_(CommandButton("cmdExportReplications", u"Export Table\u2026"_s)),
      saveChart_(CommandButton("cmdSaveBandChart", u"Save Chart\u2026"_s)),
      exportComparison_(CommandButton("cmdExportComparison", u"Export Comparison\u2026"_s)),
      status_(Label(QString(), "lblReplicationsStatus")) {
  setObjectName(u"elaReplications"_s);
  replications_->setObjectName(u"spnReplications"_s);
  // Each replication keeps its retail curve for the band (16 kB), so the
  // largest set stays within some 160 MB.
  replications_->setRange(1, 10000);
  replications_->setValue(16);
  replications_->setToolTip(u"R: how many whole runs of the scenario, each with its own seed."_s);
  run_->setToolTip(u"Run the scenario in the fields R times, replication i seeded with the base seed + i."_s);
  compare_->setToolTip(u"Run the scenario in the fields (A) and the chosen file (B) over the same R seeds."_s);
  for (QLabel* label : {facts_, compareFacts_}) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
  }
  for (QLabel* marker : {stale_, compareStale_}) {
    QFont bold = marker->font();
    bold.setBold(true);
    marker->setFont(bold);
    marker->setStyleSheet(u"color: #a03000;"_s);
    marker->hide();
  }
  exportTable_->setEnabled(false);
  saveChart_->setEnabled(false);
  exportComparison_->setEnabled(false);
  compare_->setEnabled(false);

  // The controls: R, seed, Run; progress and Cancel; the other analyses.
  auto* controls = new QGridLayout;
  controls->setHorizontalSpacing(8);
  controls->addWidget(Label(u"Replications (R):"_s), 0, 0);
  controls->addWidget(replications_, 0, 1);
  controls->addWidget(Label(u"Base seed:"_s), 0, 2);
  controls->addWidget(seed_, 0, 3);
  controls->addWidget(run_, 0, 4);
  controls->setColumnStretch(5, 1);
  QPushButton* calibrate = CommandButton("cmdOpenCalibrate", u"Calibrate\u2026"_s);
  QPushButton* sensitivity = CommandButton("cmdOpenSensitivity", u"Sensitivity\u2026"_s);
  calibrate->setToolTip(u"Fit chosen inputs to the retail targets by the mean log SSR over fixed seeds."_s);
  sensitivity->setToolTip(u"An output at each chosen input's low and high value, as a tornado chart."_s);
  controls->addWidget(calibrate, 0, 6);
  controls->addWidget(sensitivity, 0, 7);
  // Under the seed: the seed replays a replication only with the same draws.
  QLabel* drawsLabel = Label(u"Random numbers:"_s);
  drawsLabel->setBuddy(draws_);
  drawsLabel->setToolTip(draws_->toolTip());
  controls->addWidget(drawsLabel, 1, 2);
  controls->addWidget(draws_, 1, 3, 1, 2, Qt::AlignLeft);
  controls->addWidget(new JobProgress(job_, u"Replications"_s), 2, 0, 1, 8);

  auto* factsLine = new QHBoxLayout;
  factsLine->addWidget(facts_, 1);
  factsLine->addWidget(stale_, 0, Qt::AlignRight | Qt::AlignTop);

  // Statistics.
  auto* statistics = new QWidget;
  auto* statisticsBox = new QVBoxLayout(statistics);
  statisticsBox->setContentsMargins(4, 4, 4, 4);
  statisticsBox->addWidget(table_, 1);
  auto* statisticsButtons = new QHBoxLayout;
  statisticsButtons->addWidget(exportTable_);
  statisticsButtons->addStretch(1);
  statisticsBox->addLayout(statisticsButtons);

  // The retail curve.
  auto* curve = new QWidget;
  auto* curveBox = new QVBoxLayout(curve);
  curveBox->setContentsMargins(4, 4, 4, 4);
  curveBox->addWidget(chart_, 1);
  auto* curveButtons = new QHBoxLayout;
  curveButtons->addWidget(saveChart_);
  curveButtons->addStretch(1);
  curveBox->addLayout(curveButtons);
  chart_->Clear(u"Run replications to see the band of the retail curve."_s);

  // Compare.
  auto* compare = new QWidget;
  auto* compareBox = new QVBoxLayout(compare);
  compareBox->setContentsMargins(4, 4, 4, 4);
  auto* fileLine = new QHBoxLayout;
  fileLine->addWidget(Label(u"A: the scenario in the fields.  B:"_s));
  alternativeFile_->SetFullText(u"(no file chosen)"_s);
  fileLine->addWidget(alternativeFile_, 1);
  QPushButton* choose = CommandButton("cmdChooseAlternative", u"Choose\u2026"_s);
  choose->setToolTip(u"Choose a saved scenario file as the alternative, B."_s);
  fileLine->addWidget(choose);
  fileLine->addWidget(compare_);
  compareBox->addLayout(fileLine);
  auto* compareFactsLine = new QHBoxLayout;
  compareFactsLine->addWidget(compareFacts_, 1);
  compareFactsLine->addWidget(compareStale_, 0, Qt::AlignRight | Qt::AlignTop);
  compareBox->addLayout(compareFactsLine);
  compareBox->addWidget(compareNonFinite_);
  compareBox->addWidget(comparison_, 3);
  words_->setObjectName(u"edtComparisonInWords"_s);
  words_->setReadOnly(true);
  words_->setMinimumHeight(words_->fontMetrics().height() * 3 + 10);
  words_->setMaximumHeight(words_->fontMetrics().height() * 6 + 10);
  compareBox->addWidget(words_, 1);
  auto* compareButtons = new QHBoxLayout;
  compareButtons->addWidget(exportComparison_);
  compareButtons->addStretch(1);
  compareBox->addLayout(compareButtons);

  views_->setObjectName(u"tabReplicationResults"_s);
  views_->addTab(statistics, u"Statistics"_s);
  views_->addTab(curve, u"Retail Curve"_s);
  views_->addTab(compare, u"Compare"_s);

  // The page scrolls when the window is smaller than its layout.
  auto* page = new QVBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(10, 8, 10, 6);
  page->setSpacing(6);
  page->addLayout(controls);
  page->addLayout(factsLine);
  page->addWidget(nonFinite_);
  page->addWidget(views_, 1);
  page->addWidget(status_);
  facts_->setText(u"No replications yet."_s);

  connect(run_, &QPushButton::clicked, this, &ReplicationsPage::RunReplications);
  connect(compare_, &QPushButton::clicked, this, &ReplicationsPage::CompareWithAlternative);
  connect(choose, &QPushButton::clicked, this, &ReplicationsPage::ChooseAlternative);
  connect(exportTable_, &QPushButton::clicked, this, &ReplicationsPage::ExportTable);
  connect(saveChart_, &QPushButton::clicked, this, &ReplicationsPage::SaveChartImage);
  connect(exportComparison_, &QPushButton::clicked, this, &ReplicationsPage::ExportComparison);
  connect(calibrate, &QPushButton::clicked, this, &ReplicationsPage::OpenCalibrate);
  connect(sensitivity, &QPushButton::clicked, this, &ReplicationsPage::OpenSensitivity);
  connect(&context_.Watch, &FieldWatch::changed, this, &ReplicationsPage::Recheck);
}

ReplicationsPage::~ReplicationsPage() {
  job_.Cancel();
  job_.Wait();
}

void ReplicationsPage::Message(const QString& text) {
  context_.Dialogs.ShowMessage(this,
                               {AppTitle(), text, MessageButtons::Ok, MessageIcon::Exclamation, MessageAnswer::Ok});
}

std::optional<analysis::ReplicationPlan> ReplicationsPage::Plan() {
  // Replication i of a set (and of each side of a comparison) takes base + i.
  const std::optional<uint32_t> baseSeed = BaseSeedFrom(*seed_, {replications_->value(), u"of the replications"_s},
                                                        [this](const QString& text) { Message(text); });
  if (!baseSeed) return std::nullopt;
  analysis::ReplicationPlan plan;
  plan.Replications = replications_->value();
  plan.BaseSeed = *baseSeed;
  plan.Draws = ChosenDraws(*draws_);
  plan.CurvePoints = kBandCurvePoints;
  return plan;
}

std::optional<RunInputs> ReplicationsPage::Inputs(const Fields& fields, const QString& what) {
  const ParsedRunInputs parsed = ParseRunInputs(fields);
  const std::vector<Problem> problems = parsed.Ok() ? analysis::CheckReplicationInputs(parsed.Inputs) : parsed.Problems;
  if (problems.empty()) return parsed.Inputs;
  Message(u"%1 cannot be run:\n\n"_s.arg(what) + Qs(ShownProblemsText(problems)));
  return std::nullopt;
}

void ReplicationsPage::SetBusy(bool busy) {
  run_->setEnabled(!busy);
  compare_->setEnabled(!busy && !alternative_.isEmpty());
  replications_->setEnabled(!busy);
  seed_->setEnabled(!busy);
  draws_->setEnabled(!busy);
}

// ---- Replications ---------------------------------------------------------------

void ReplicationsPage::RunReplications() {
  if (job_.Running()) return;
  const Fields fields = context_.ReadInputs();
  const std::optional<analysis::ReplicationPlan> plan = Plan();
  if (!plan) return;
  const std::optional<RunInputs> inputs = Inputs(fields, u"The scenario"_s);
  if (!inputs) return;
  auto pending = std::make_shared<Shown>();
  pending->Inputs = Restricted(fields, ReplicationInputControls());
  pending->ScenarioName = Qs(fields.TextOf(control::kRunName));
  pending->Lots = inputs->Params.NLots;
  auto error = std::make_shared<QString>();
  pendingSet_ = pending;
  pendingError_ = error;
  SetBusy(true);
  status_->setText(u"Running %1 replications from base seed %2\u2026"_s.arg(plan->Replications).arg(plan->BaseSeed));
  connect(&job_, &AnalysisJob::finished, this, &ReplicationsPage::ReplicationsDone, Qt::SingleShotConnection);
  job_.Start([pending, error, plan = *plan, inputs = *inputs](const std::atomic<bool>& cancel,
                                                              const AnalysisJob::Report& report) {
    try {
      pending->Set = analysis::RunReplications(inputs, plan, ControlOf(cancel, report, u"Replications:"_s));
    } catch (const std::exception& e) {  // out of memory for the runs side by side, or no thread to run them
      *error = QString::fromUtf8(e.what());
    }
  });
}

void ReplicationsPage::ReplicationsDone() {
  SetBusy(false);
  std::shared_ptr<Shown> done = std::move(pendingSet_);
  const QString error = *pendingError_;
  if (job_.NotStarted()) {
    status_->setText(NotStartedText(u"The replications"_s));
    Message(status_->text());
  } else if (!error.isEmpty()) {
    status_->setText(u"The replications stopped: %1. The results on show are as they were."_s.arg(error));
  } else if (done->Set.Cancelled) {
    status_->setText(u"Replications cancelled; the results on show are as they were."_s);
  } else if (!done->Set.Problems.empty()) {
    status_->setText(u"The replications were refused; the results on show are as they were."_s);
    Message(u"The replication with seed %1 was refused:\n\n"_s.arg(done->Set.RefusedSeed) +
            Qs(ShownProblemsText(done->Set.Problems)));
  } else {
    shown_ = std::move(*done);
    ShowSet();
    const std::vector<std::string> lines =
        analysis::NonFiniteRunLines(shown_->Set, ScenarioLabel(shown_->ScenarioName), kNamedNonFiniteRuns);
    if (lines.empty()) {
      status_->setText(u"Replications finished."_s);
    } else {
      status_->setText(u"Replications finished, but some results are not finite numbers."_s);
      Message(
          NonFiniteMessage(u"The replications finished, but some of their results are not finite numbers (inf "
                           u"or nan), so they mean nothing; the statistics on show leave them out."_s,
                           lines));
    }
  }
  Q_EMIT replicationsFinished();
}

void ReplicationsPage::ShowSet() {
  const analysis::ReplicationSet& set = shown_->Set;
  const std::vector<std::string>& names = analysis::StatisticNames();
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(names.size()));
  int undefinedLogSSR = 0;
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    const analysis::Summary summary = analysis::Summarize(set.Values[s]);
    if (names[s] == "Log SSR") undefinedLogSSR = summary.Undefined;
    const int row = static_cast<int>(s);
    table_->setItem(row, 0, TextItem(Qs(names[s])));
    const std::optional<double> cells[] = {summary.Mean, summary.Sd,   summary.Median,
                                           summary.Q025, summary.Q975, summary.Se};
    for (int c = 0; c < 6; ++c) table_->setItem(row, c + 1, NumberItem(cells[c]));
    table_->setItem(row, 7, NumberItem(static_cast<double>(summary.Undefined)));
  }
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
  exportTable_->setEnabled(true);
  saveChart_->setEnabled(true);
  Recheck();
}

// ---- Compare ----------------------------------------------------------------------

void ReplicationsPage::ChooseAlternative() {
  const QString path =
      context_.Dialogs.AskPath(this, {FileDialogKind::Open, u"Choose the Alternative Scenario"_s,
                                      u"Data Files (*.dat)|*.dat|All Files (*.*)|*.*"_s,
                                      alternative_.isEmpty() ? context_.FolderNow() : alternative_, u"dat"_s});
  if (path.isEmpty()) return;
  alternative_ = path;
  alternativeFile_->SetFullText(QDir::toNativeSeparators(path));
  compare_->setEnabled(!job_.Running());
}

void ReplicationsPage::CompareWithAlternative() {
  if (job_.Running() || alternative_.isEmpty()) return;
  const Fields fields = context_.ReadInputs();
  const std::optional<analysis::ReplicationPlan> plan = Plan();
  if (!plan) return;
  const std::optional<RunInputs> a = Inputs(fields, u"The scenario in the fields (A)"_s);
  if (!a) return;
  // B is read as File, Open reads it, into fields of its own.
  Fields alternativeFields;
  const ScenarioLoad load = LoadScenario(LocalPath(alternative_), alternativeFields);
  if (!load.Ok()) {
    Message(Qs(load.Error));
    return;
  }
  const std::optional<RunInputs> b =
      Inputs(alternativeFields, u"The alternative scenario %1 (B)"_s.arg(QDir::toNativeSeparators(alternative_)));
  if (!b) return;
  auto pending = std::make_shared<Compared>();
  pending->Inputs = Restricted(fields, ReplicationInputControls());
  pending->ScenarioName = Qs(fields.TextOf(control::kRunName));
  pending->Alternative = alternative_;
  auto error = std::make_shared<QString>();
  pendingComparison_ = pending;
  pendingError_ = error;
  analysis::ReplicationPlan comparePlan = *plan;
  comparePlan.CurvePoints = 0;
  SetBusy(true);
  status_->setText(u"Comparing over %1 seeds from %2\u2026"_s.arg(plan->Replications).arg(plan->BaseSeed));
  connect(&job_, &AnalysisJob::finished, this, &ReplicationsPage::ComparisonDone, Qt::SingleShotConnection);
  job_.Start([pending, error, comparePlan, a = *a, b = *b](const std::atomic<bool>& cancel,
                                                           const AnalysisJob::Report& report) {
    try {
      pending->Result = analysis::CompareScenarios(a, b, comparePlan, ControlOf(cancel, report, u"Runs:"_s));
    } catch (const std::exception& e) {
      *error = QString::fromUtf8(e.what());
    }
  });
}

void ReplicationsPage::ComparisonDone() {
  SetBusy(false);
  std::shared_ptr<Compared> done = std::move(pendingComparison_);
  const QString error = *pendingError_;
  const analysis::Comparison& c = done->Result;
  if (job_.NotStarted()) {
    status_->setText(NotStartedText(u"The comparison"_s));
    Message(status_->text());
  } else if (!error.isEmpty()) {
    status_->setText(u"The comparison stopped: %1. The results on show are as they were."_s.arg(error));
  } else if (c.A.Cancelled || c.B.Cancelled) {
    status_->setText(u"Comparison cancelled; the results on show are as they were."_s);
  } else if (!c.A.Problems.empty() || !c.B.Problems.empty()) {
    const bool aRefused = !c.A.Problems.empty();
    const analysis::ReplicationSet& refused = aRefused ? c.A : c.B;
    status_->setText(u"The comparison was refused; the results on show are as they were."_s);
    Message(u"Scenario %1 with seed %2 was refused:\n\n"_s.arg(aRefused ? u"A"_s : u"B"_s).arg(refused.RefusedSeed) +
            Qs(ShownProblemsText(refused.Problems)));
  } else {
    compared_ = std::move(*done);
    ShowComparison();
    std::vector<std::string> lines = analysis::NonFiniteRunLines(
        compared_->Result.A, "A, " + ScenarioLabel(compared_->ScenarioName), kNamedNonFiniteRuns);
    for (std::string& line : analysis::NonFiniteRunLines(
             compared_->Result.B, "B, " + Std(QFileInfo(compared_->Alternative).fileName()), kNamedNonFiniteRuns))
      lines.push_back(std::move(line));
    if (lines.empty()) {
      status_->setText(u"Comparison finished."_s);
    } else {
      status_->setText(u"Comparison finished, but some results are not finite numbers."_s);
      Message(
          NonFiniteMessage(u"The comparison finished, but some results of its runs are not finite numbers (inf "
                           u"or nan), so they mean nothing; the differences on show leave them out."_s,
                           lines));
    }
  }
  Q_EMIT comparisonFinished();
}

void ReplicationsPage::ShowComparison() {
  const analysis::Comparison& c = compared_->Result;
  comparison_->setRowCount(0);
  comparison_->setRowCount(static_cast<int>(c.Differences.size()));
  for (size_t k = 0; k < c.Differences.size(); ++k) {
    const analysis::Difference& d = c.Differences[k];
    const int row = static_cast<int>(k);
    comparison_->setItem(row, 0, TextItem(Qs(d.Name)));
    comparison_->setItem(row, 1, NumberItem(d.MeanA));
    comparison_->setItem(row, 2, NumberItem(d.MeanB));
    comparison_->setItem(row, 3, NumberItem(d.MeanDiff));
    comparison_->setItem(row, 4, NumberItem(d.DiffInterval ? std::optional(d.DiffInterval->Low) : std::nullopt));
    comparison_->setItem(row, 5, NumberItem(d.DiffInterval ? std::optional(d.DiffInterval->High) : std::nullopt));
    comparison_->setItem(row, 6, NumberItem(d.ShareBLower));
    comparison_->setItem(row, 7, TextItem(VerdictText(d.Judged)));
  }
  compareFacts_->setText(u"A: \"%1\" in the fields; B: %2. %3 replications each, base seed %4 (%5), %6 draws."_s
                             .arg(compared_->ScenarioName)
                             .arg(QFileInfo(compared_->Alternative).fileName())
                             .arg(c.A.Seeds.size())
                             .arg(c.A.BaseSeed)
                             .arg(SeedsText(c.A.Seeds))
                             .arg(DrawsName(c.A.Draws)));
  ShowNonFinite(*compareNonFinite_, NonFiniteLine({&c.A, &c.B}));
  words_->setPlainText(Qs(analysis::ComparisonInWords(c.Differences)));
  exportComparison_->setEnabled(true);
  Recheck();
}

// ---- Stale results ------------------------------------------------------------------

void ReplicationsPage::Recheck() {
  const Fields now = Restricted(context_.Watch.Current(), ReplicationInputControls());
  stale_->setVisible(shown_ && !SameFields(now, shown_->Inputs));
  compareStale_->setVisible(compared_ && !SameFields(now, compared_->Inputs));
}

// ---- Export -------------------------------------------------------------------------

QString ReplicationsPage::AskSavePath(const QString& title, const QString& filter, const QString& name,
                                      const QString& suffix) {
  const QString folder = context_.FolderNow();
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  return WithSuffix(context_.Dialogs.AskPath(this, {FileDialogKind::Save, title, filter, start, suffix}), suffix);
}

void ReplicationsPage::Saved(const QString& what, const QString& path, const QString& error) {
  if (!error.isEmpty()) {
    context_.Dialogs.ShowMessage(this,
                                 {AppTitle(), error, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok});
    return;
  }
  status_->setText(u"%1 saved to %2"_s.arg(what, QDir::toNativeSeparators(path)));
}

void ReplicationsPage::ExportTable() {
  if (!shown_) return;
  const QString path = AskSavePath(u"Export Replications"_s, u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"_s,
                                   FileStem(shown_->ScenarioName) + u"_replications.csv"_s, u"csv"_s);
  if (path.isEmpty()) return;
  const analysis::ReplicationSet& set = shown_->Set;
  QString csv = CsvLine({u"Torv replications"_s});
  csv += CsvLine({u"Item"_s, u"Value"_s});
  csv += CsvLine({u"Scenario"_s, shown_->ScenarioName});
  csv += CsvLine({u"Lots simulated per plant size"_s, QString::number(shown_->Lots)});
  csv += CsvLine({u"Replications"_s, QString::number(set.Seeds.size())});
  csv += CsvLine({u"Base seed"_s, QString::number(set.BaseSeed)});
  csv += CsvLine({u"Random numbers"_s, DrawsName(set.Draws)});
  csv += CsvLine({u"Results not finite"_s, NonFiniteLine({&set})});
  csv += u"\r\n"_s + CsvLine(kStatisticHeadings);
  const std::vector<std::string>& names = analysis::StatisticNames();
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    const analysis::Summary m = analysis::Summarize(set.Values[s]);
    csv += CsvLine({Qs(names[s]), Exact(m.Mean), Exact(m.Sd), Exact(m.Median), Exact(m.Q025), Exact(m.Q975),
                    Exact(m.Se), QString::number(m.Undefined)});
  }
  Saved(u"Replications table"_s, path, WriteTextFile(path, csv));
}

void ReplicationsPage::ExportComparison() {
  if (!compared_) return;
  const QString path = AskSavePath(u"Export Comparison"_s, u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"_s,
                                   FileStem(compared_->ScenarioName) + u"_comparison.csv"_s, u"csv"_s);
  if (path.isEmpty()) return;
  const analysis::Comparison& c = compared_->Result;
  QString csv = CsvLine({u"Torv comparison"_s});
  csv += CsvLine({u"Item"_s, u"Value"_s});
  csv += CsvLine({u"Scenario A"_s, compared_->ScenarioName});
  csv += CsvLine({u"Scenario B file"_s, QDir::toNativeSeparators(compared_->Alternative)});
  csv += CsvLine({u"Replications"_s, QString::number(c.A.Seeds.size())});
  csv += CsvLine({u"Base seed"_s, QString::number(c.A.BaseSeed)});
  csv += CsvLine({u"Random numbers"_s, DrawsName(c.A.Draws)});
  csv += CsvLine({u"Results not finite"_s, NonFiniteLine({&c.A, &c.B})});
  csv += u"\r\n"_s + CsvLine(kComparisonHeadings);
  for (const analysis::Difference& d : c.Differences)
    csv += CsvLine({Qs(d.Name), Exact(d.MeanA), Exact(d.MeanB), Exact(d.MeanDiff),
                    d.DiffInterval ? ExactNumber(d.DiffInterval->Low) : QString(),
                    d.DiffInterval ? ExactNumber(d.DiffInterval->High) : QString(), Exact(d.ShareBLower),
                    VerdictText(d.Judged)});
  csv += u"\r\n"_s + CsvLine({Qs(analysis::ComparisonInWords(c.Differences))});
  Saved(u"Comparison"_s, path, WriteTextFile(path, csv));
}

void ReplicationsPage::SaveChartImage() {
  if (!shown_) return;
  const QString path = AskSavePath(u"Save Chart"_s, QString::fromLatin1(kChartImageFilter),
                                   FileStem(shown_->ScenarioName) + u"_retail_band.png"_s, u"png"_s);
  if (path.isEmpty()) return;
  Saved(u"Chart"_s, path, torv::ui::SaveChartImage(*chart_, path));
}

// ---- The other analyses ------------------------------------------------------------

void ReplicationsPage::OpenCalibrate() {
  if (!calibrate_) calibrate_ = new CalibrateDialog(context_, window());
  calibrate_->show();
  calibrate_->raise();
  calibrate_->activateWindow();
}

void ReplicationsPage::OpenSensitivity() {
  if (!sensitivity_) sensitivity_ = new SensitivityView(context_, window());
  sensitivity_->show();
  sensitivity_->raise();
  sensitivity_->activateWindow();
}

namespace {

// The tabs with a little less space either side of their captions, so that
// nine captions fit the width eight filled; the captions keep their font.
class NarrowTabs : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
  }
};

}  // namespace

ReplicationsPage* AddReplicationsPage(QTabWidget& pages, AnalysisContext context) {
  auto* page = new ReplicationsPage(std::move(context));
  pages.addTab(page, u"Replica&tions"_s);
  QTabBar* bar = pages.tabBar();
  auto* narrow = new NarrowTabs(bar->style()->name());
  narrow->setParent(bar);
  bar->setStyle(narrow);
  return page;
}

void AddAnalysisMenu(QMenuBar& bar, ReplicationsPage& page) {
  auto* menu = new QMenu(u"A&nalysis"_s, &bar);
  menu->setObjectName(u"mnuAnalysis"_s);
  QAction* help = nullptr;
  for (QAction* action : bar.actions())
    if (action->menu() && action->menu()->objectName() == u"mnuHelp"_s) help = action;
  bar.insertMenu(help, menu);
  auto item = [menu](const char* name, const QString& caption, const QString& hint, auto handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    QObject::connect(action, &QAction::triggered, menu, handler);
  };
  item("mnuReplications", u"&Replications"_s, u"Show the Replications page."_s, [&page] {
    if (auto* pages = qobject_cast<QTabWidget*>(page.parentWidget() ? page.parentWidget()->parentWidget() : nullptr))
      pages->setCurrentWidget(&page);
  });
  item("mnuCalibrate", u"&Calibrate\u2026"_s, u"Fit chosen inputs to the retail targets."_s,
       [&page] { page.OpenCalibrate(); });
  item("mnuSensitivity", u"&Sensitivity\u2026"_s, u"An output at each chosen input's low and high value."_s,
       [&page] { page.OpenSensitivity(); });
}

}  // namespace torv::ui
