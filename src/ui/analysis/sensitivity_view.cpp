#include "ui/analysis/sensitivity_view.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "analysis/non_finite_runs.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "ui/run/chart_image.h"
#include "ui/pages/controls.h"
#include "ui/analysis/draws_choice.h"
#include "ui/pages/parameter_table.h"
#include "ui/run/results_export.h"
#include "ui/scenario_watch.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

enum Column { kParameter, kLow, kHigh, kAtLow, kAtHigh, kSwing, kColumns };

const QStringList kHeadings{u"Parameter"_s, u"Low"_s, u"High"_s, u"Output at low"_s, u"Output at high"_s, u"Swing"_s};

// Category labels longer than this are shortened in the middle, so the bars
// keep most of the chart's width.
constexpr int kLongestCategory = 38;

QString ShortCaption(const QString& caption) {
  if (caption.size() <= kLongestCategory) return caption;
  const int half = (kLongestCategory - 1) / 2;
  return caption.left(half) + u"\u2026"_s + caption.right(kLongestCategory - 1 - half);
}

QTableWidgetItem* NumberCell(const std::optional<double>& value, const std::vector<Problem>& refused = {}) {
  auto* item = new QTableWidgetItem;
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (value) {
    item->setText(ShortNumber(*value));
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

QString Exact(const std::optional<double>& value) { return value ? ExactNumber(*value) : QString(); }

QString CsvLine(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields) quoted << CsvField(field);
  return quoted.join(QLatin1Char(',')) + u"\r\n"_s;
}

QString SeedsText(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return {};
  if (seeds.size() == 1) return u"seed %1"_s.arg(seeds.front());
  return u"seeds %1 to %2"_s.arg(seeds.front()).arg(seeds.back());
}

}  // namespace

// ---- The tornado chart ---------------------------------------------------------------

TornadoChart::TornadoChart(QWidget* parent)
    : QChartView(parent),
      series_(new QHorizontalBarSeries),
      low_(new QBarSet(u"At low value"_s)),
      high_(new QBarSet(u"At high value"_s)),
      categories_(new QBarCategoryAxis),
      values_(new QValueAxis) {
  setObjectName(u"grfTornado"_s);
  setRenderHint(QPainter::Antialiasing);
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  low_->setColor(QColor(70, 130, 200));
  high_->setColor(QColor(215, 110, 40));
  series_->append(low_);
  series_->append(high_);
  series_->setBarWidth(0.8);
  chart->addSeries(series_);
  chart->addAxis(categories_, Qt::AlignLeft);
  chart->addAxis(values_, Qt::AlignBottom);
  series_->attachAxis(categories_);
  series_->attachAxis(values_);
  values_->setLabelFormat(u"%.3g"_s);
  chart->legend()->setAlignment(Qt::AlignBottom);
  setChart(chart);
  setMinimumHeight(220);
}

void TornadoChart::ShowEffects(const analysis::SensitivityResult& result, const QString& output) {
  low_->remove(0, low_->count());
  high_->remove(0, high_->count());
  categories_->clear();
  if (!result.Base || result.Effects.empty()) {
    Clear(u"The output \"%1\" had no value at the base values."_s.arg(output));
    return;
  }
  // A horizontal bar series draws its first category at the bottom, so the
  // largest swing goes in last.
  QStringList names;
  QList<qreal> lows, highs;
  double most = 0;
  for (auto e = result.Effects.rbegin(); e != result.Effects.rend(); ++e) {
    names << ShortCaption(ParameterTable::CaptionOf(e->Param));
    const double atLow = e->AtLow ? *e->AtLow - *result.Base : 0;
    const double atHigh = e->AtHigh ? *e->AtHigh - *result.Base : 0;
    lows << atLow;
    highs << atHigh;
    most = std::max({most, std::fabs(atLow), std::fabs(atHigh)});
  }
  // Two inputs may share a shortened caption; the axis needs them apart.
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names.indexOf(names[i]) != i) names[i] += QString(i, QChar(0x200B));
  categories_->append(names);
  low_->append(lows);
  high_->append(highs);
  // Symmetric about 0, so left and right of the base read alike.
  const double reach = most > 0 ? most * 1.08 : 1;
  values_->setRange(-reach, reach);
  values_->setTickCount(9);
  values_->applyNiceNumbers();
  values_->setTitleText(u"Change in %1 from its base value %2"_s.arg(output, ShortNumber(*result.Base)));
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void TornadoChart::Clear(const QString& note) {
  low_->remove(0, low_->count());
  high_->remove(0, high_->count());
  categories_->clear();
  values_->setRange(-1, 1);
  values_->setTitleText(QString());
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QStringList TornadoChart::Categories() const {
  QStringList out = categories_->categories();
  for (QString& name : out) name.remove(QChar(0x200B));
  std::reverse(out.begin(), out.end());
  return out;
}

QList<qreal> TornadoChart::LowBars() const {
  QList<qreal> out;
  for (int i = low_->count() - 1; i >= 0; --i) out << low_->at(i);
  return out;
}

QList<qreal> TornadoChart::HighBars() const {
  QList<qreal> out;
  for (int i = high_->count() - 1; i >= 0; --i) out << high_->at(i);
  return out;
}

// ---- The view ------------------------------------------------------------------------

SensitivityView::SensitivityView(AnalysisContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      parameters_(new ParameterTable(context_.ReadInputs, u"Sensitivity"_s)),
      output_(new QComboBox),
      replications_(new QSpinBox),
      seed_(SeedBox(u"edtSensitivitySeed"_s)),
      draws_(DrawsChoice("cboSensitivityDraws", DrawScheme::Keyed)),
      run_(CommandButton("cmdRunSensitivity", u"&Run Sensitivity"_s)),
      facts_(WrappingLabel(u"No study yet."_s, "lblSensitivityFacts")),
      nonFinite_(NonFiniteLabel("lblSensitivityNonFinite")),
      table_(new QTableWidget(0, kColumns)),
      chart_(new TornadoChart),
      exportTable_(CommandButton("cmdExportSensitivity", u"Export Table\u2026"_s)),
      saveChart_(CommandButton("cmdSaveTornado", u"Save Chart\u2026"_s)),
      status_(Label(QString(), "lblSensitivityStatus")) {
  setObjectName(u"dlgSensitivity"_s);
  setWindowTitle(u"Sensitivity \u2014 Torv"_s);
  output_->setObjectName(u"cboSensitivityOutput"_s);
  for (const std::string& name : analysis::StatisticNames()) output_->addItem(Qs(name));
  output_->setMaxVisibleItems(20);
  output_->setToolTip(u"The figure of a run whose mean over the replications is compared."_s);
  SelectOutput(u"Log SSR"_s);
  replications_->setObjectName(u"spnSensitivityReplications"_s);
  replications_->setRange(1, 10000);
  replications_->setValue(8);
  replications_->setToolTip(u"Whole runs per value, on the same seeds for every value."_s);
  run_->setToolTip(u"Run the base values and each input at its low and high value, all on the same R seeds."_s);
  exportTable_->setEnabled(false);
  saveChart_->setEnabled(false);
  // A long saved path is cut at the dialog's edge rather than widening it.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  parameters_->Add("txtCEAddMean");

  QGroupBox* parametersFrame = Frame("fraSensitivityParameters", u"Inputs and their Low and High Values"_s);
  auto* parametersBox = new QVBoxLayout(parametersFrame);
  parametersBox->addWidget(parameters_);

  QGroupBox* settings = Frame("fraSensitivitySettings", u"Output and Seeds"_s);
  auto* form = new QGridLayout(settings);
  form->addWidget(Label(u"Output:"_s), 0, 0);
  form->addWidget(output_, 0, 1, 1, 3);
  form->addWidget(Label(u"Replications (R):"_s), 1, 0);
  form->addWidget(replications_, 1, 1);
  form->addWidget(Label(u"Base seed:"_s), 1, 2);
  form->addWidget(seed_, 1, 3);
  QLabel* drawsLabel = Label(u"Random numbers:"_s);
  drawsLabel->setBuddy(draws_);
  drawsLabel->setToolTip(draws_->toolTip());
  form->addWidget(drawsLabel, 2, 2);
  form->addWidget(draws_, 2, 3);
  form->setColumnStretch(4, 1);

  auto* runLine = new QHBoxLayout;
  runLine->addWidget(run_);
  runLine->addWidget(new JobProgress(job_, u"Sensitivity"_s), 1);

  table_->setObjectName(u"tblSensitivity"_s);
  table_->setHorizontalHeaderLabels(kHeadings);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->horizontalHeader()->setSectionResizeMode(kParameter, QHeaderView::Stretch);
  for (int c = kLow; c < kColumns; ++c)
    table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  // Room for the heading and four inputs before the table scrolls.
  table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                           4 * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() + 2);
  chart_->Clear(u"Run a study to see the tornado chart."_s);

  QGroupBox* resultFrame = Frame("fraSensitivityResult", u"Effects, Largest Swing First"_s);
  auto* resultBox = new QVBoxLayout(resultFrame);
  resultBox->addWidget(facts_);
  resultBox->addWidget(nonFinite_);
  auto* split = new QSplitter(Qt::Vertical);
  split->setChildrenCollapsible(false);
  split->addWidget(table_);
  split->addWidget(chart_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  resultBox->addWidget(split, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* buttonLine = new QHBoxLayout;
  buttonLine->addWidget(exportTable_);
  buttonLine->addWidget(saveChart_);
  buttonLine->addWidget(status_, 1);
  buttonLine->addWidget(buttons);

  // On a small screen the study scrolls and the buttons stay in view below it.
  auto* body = new QWidget;
  auto* content = new QVBoxLayout(body);
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(parametersFrame, 2);
  content->addWidget(settings);
  content->addLayout(runLine);
  content->addWidget(resultFrame, 5);
  auto* page = new QVBoxLayout(this);
  page->addWidget(ScrollingArea(body), 1);
  page->addLayout(buttonLine);
  FitOnScreen(*this, QSize(720, 860));

  connect(run_, &QPushButton::clicked, this, &SensitivityView::RunStudy);
  // The "Now" column follows the fields.
  connect(&context_.Watch, &FieldWatch::changed, parameters_, &ParameterTable::RefreshNow);
  connect(exportTable_, &QPushButton::clicked, this, &SensitivityView::ExportTable);
  connect(saveChart_, &QPushButton::clicked, this, &SensitivityView::SaveChartImage);
}

SensitivityView::~SensitivityView() {
  job_.Cancel();
  job_.Wait();
}

bool SensitivityView::SelectOutput(const QString& name) {
  const int index = output_->findText(name);
  if (index < 0) return false;
  output_->setCurrentIndex(index);
  return true;
}

void SensitivityView::Message(const QString& text) {
  context_.Dialogs.ShowMessage(this,
                               {AppTitle(), text, MessageButtons::Ok, MessageIcon::Exclamation, MessageAnswer::Ok});
}

void SensitivityView::SetBusy(bool busy) {
  run_->setEnabled(!busy);
  parameters_->setEnabled(!busy);
  output_->setEnabled(!busy);
  replications_->setEnabled(!busy);
  seed_->setEnabled(!busy);
  draws_->setEnabled(!busy);
}

void SensitivityView::RunStudy() {
  if (job_.Running()) return;
  QString problem;
  analysis::SensitivityPlan plan;
  plan.Parameters = parameters_->Parameters(&problem);
  if (!problem.isEmpty()) {
    Message(problem);
    return;
  }
  // Every value runs on the same R seeds.
  const std::optional<uint32_t> baseSeed = BaseSeedFrom(*seed_, {replications_->value(), u"of the replications"_s},
                                                        [this](const QString& text) { Message(text); });
  if (!baseSeed) return;
  plan.Output = Std(output_->currentText());
  plan.Replications = replications_->value();
  plan.BaseSeed = *baseSeed;
  plan.Draws = ChosenDraws(*draws_);

  const ParsedRunInputs parsed = ParseRunInputs(context_.ReadInputs());
  std::vector<Problem> problems = parsed.Ok() ? analysis::CheckSensitivityPlan(parsed.Inputs, plan) : parsed.Problems;
  if (problems.empty()) problems = analysis::CheckReplicationInputs(parsed.Inputs);
  if (!problems.empty()) {
    Message(u"The sensitivity study cannot be run:\n\n"_s + Qs(ShownProblemsText(problems)));
    return;
  }
  auto pending = std::make_shared<Study>();
  pending->Plan = plan;
  pending_ = pending;
  const std::string scenario = ScenarioLabel(Qs(context_.ReadInputs().TextOf(control::kRunName)));
  SetBusy(true);
  status_->setText(
      u"Running %1 values \u00d7 %2 replications from base seed %3\u2026"_s.arg(2 * plan.Parameters.size() + 1)
          .arg(plan.Replications)
          .arg(plan.BaseSeed));
  connect(&job_, &AnalysisJob::finished, this, &SensitivityView::StudyDone, Qt::SingleShotConnection);
  job_.Start([pending, scenario, inputs = parsed.Inputs](const std::atomic<bool>& cancel,
                                                         const AnalysisJob::Report& report) {
    try {
      const analysis::SensitivityRuns runs =
          analysis::RunSensitivityRuns(inputs, pending->Plan, ControlOf(cancel, report, u"Runs:"_s));
      pending->Result = analysis::SensitivityOf(pending->Plan, runs);
      std::vector<const analysis::ReplicationSet*> sets;
      for (const analysis::ReplicationSet& set : runs.Sets) sets.push_back(&set);
      pending->NonFinite = NonFiniteLine(sets);
      pending->NonFiniteLines = analysis::NonFiniteRunLines(
          pending->Plan, runs, scenario,
          [](const std::string& control) { return Quoted(ParameterTable::CaptionOf(control)); }, kNamedNonFiniteRuns);
    } catch (const std::exception& e) {  // out of memory for the runs side by side, or no thread to run them
      pending->Error = QString::fromUtf8(e.what());
    }
  });
}

void SensitivityView::StudyDone() {
  SetBusy(false);
  std::shared_ptr<Study> done = std::move(pending_);
  const analysis::SensitivityResult& r = done->Result;
  if (job_.NotStarted()) {
    status_->setText(NotStartedText(u"The study"_s));
    Message(status_->text());
  } else if (!done->Error.isEmpty()) {
    status_->setText(u"The study stopped: %1. The results on show are as they were."_s.arg(done->Error));
  } else if (r.Cancelled) {
    status_->setText(u"Study cancelled; the results on show are as they were."_s);
  } else if (!r.Problems.empty()) {
    status_->setText(u"The study was refused; the results on show are as they were."_s);
    Message((r.RefusedRun.empty() ? u"The sensitivity study was refused:\n\n"_s
                                  : u"The run %1 was refused:\n\n"_s.arg(Qs(r.RefusedRun))) +
            Qs(ShownProblemsText(r.Problems)));
  } else {
    shown_ = std::move(*done);
    ShowStudy();
    if (shown_->NonFiniteLines.empty()) {
      status_->setText(u"Study finished."_s);
    } else {
      status_->setText(u"Study finished, but some results are not finite numbers."_s);
      Message(
          NonFiniteMessage(u"The study finished, but some results of its runs are not finite numbers (inf or "
                           u"nan), so they mean nothing; the means on show leave them out."_s,
                           shown_->NonFiniteLines));
    }
  }
  Q_EMIT studyFinished();
}

void SensitivityView::ShowStudy() {
  const analysis::SensitivityPlan& plan = shown_->Plan;
  const analysis::SensitivityResult& r = shown_->Result;
  const QString output = Qs(plan.Output);
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(r.Effects.size()));
  for (size_t k = 0; k < r.Effects.size(); ++k) {
    const analysis::Effect& e = r.Effects[k];
    const int row = static_cast<int>(k);
    auto* caption = new QTableWidgetItem(ParameterTable::CaptionOf(e.Param));
    caption->setData(Qt::UserRole, Qs(e.Param));
    caption->setToolTip(Qs(e.Param));
    table_->setItem(row, kParameter, caption);
    table_->setItem(row, kLow, NumberCell(e.Low));
    table_->setItem(row, kHigh, NumberCell(e.High));
    table_->setItem(row, kAtLow, NumberCell(e.AtLow, e.RefusedLow));
    table_->setItem(row, kAtHigh, NumberCell(e.AtHigh, e.RefusedHigh));
    table_->setItem(row, kSwing, NumberCell(e.Swing()));
  }
  table_->setHorizontalHeaderLabels({kHeadings[kParameter], kHeadings[kLow], kHeadings[kHigh],
                                     u"%1 at low"_s.arg(output), u"%1 at high"_s.arg(output), kHeadings[kSwing]});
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
  saveChart_->setEnabled(true);
}

QString SensitivityView::AskSavePath(const QString& title, const QString& filter, const QString& name,
                                     const QString& suffix) {
  const QString folder = context_.FolderNow();
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  return WithSuffix(context_.Dialogs.AskPath(this, {FileDialogKind::Save, title, filter, start, suffix}), suffix);
}

void SensitivityView::ExportTable() {
  if (!shown_) return;
  const QString path = AskSavePath(u"Export Sensitivity"_s, u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"_s,
                                   u"sensitivity.csv"_s, u"csv"_s);
  if (path.isEmpty()) return;
  const analysis::SensitivityPlan& plan = shown_->Plan;
  const analysis::SensitivityResult& r = shown_->Result;
  QString csv = CsvLine({u"Torv sensitivity"_s});
  csv += CsvLine({u"Item"_s, u"Value"_s});
  csv += CsvLine({u"Output"_s, Qs(plan.Output)});
  csv += CsvLine({u"Replications"_s, QString::number(plan.Replications)});
  csv += CsvLine({u"Base seed"_s, QString::number(plan.BaseSeed)});
  csv += CsvLine({u"Random numbers"_s, DrawsName(plan.Draws)});
  csv += CsvLine({u"At the base values"_s, Exact(r.Base)});
  csv += CsvLine({u"Results not finite"_s, shown_->NonFinite});
  csv +=
      u"\r\n"_s + CsvLine({u"Parameter"_s, u"Control"_s, u"Low"_s, u"High"_s, u"At low"_s, u"At high"_s, u"Swing"_s});
  for (const analysis::Effect& e : r.Effects)
    csv += CsvLine({ParameterTable::CaptionOf(e.Param), Qs(e.Param), ExactNumber(e.Low), ExactNumber(e.High),
                    Exact(e.AtLow), Exact(e.AtHigh), Exact(e.Swing())});
  const QString error = WriteTextFile(path, csv);
  if (!error.isEmpty()) {
    context_.Dialogs.ShowMessage(this,
                                 {AppTitle(), error, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok});
    return;
  }
  status_->setText(u"Table saved to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void SensitivityView::SaveChartImage() {
  if (!shown_) return;
  const QString path =
      AskSavePath(u"Save Chart"_s, QString::fromLatin1(kChartImageFilter), u"sensitivity_tornado.png"_s, u"png"_s);
  if (path.isEmpty()) return;
  const QString error = torv::ui::SaveChartImage(*chart_, path);
  if (!error.isEmpty()) {
    context_.Dialogs.ShowMessage(this,
                                 {AppTitle(), error, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok});
    return;
  }
  status_->setText(u"Chart saved to %1"_s.arg(QDir::toNativeSeparators(path)));
}

}  // namespace torv::ui
