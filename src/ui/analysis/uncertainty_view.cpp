/*
 * Builds the dialog that samples a scenario's uncertain inputs, runs the samples as a job and
 * shows how the outputs spread and, with ABC, which inputs meet the targets. RunAnalysis turns the
 * widgets into a plan, has it checked and hands a Study to job_ with the steps that fill it, judge
 * how it ended and show it. Show moves the finished Study into shown_, and the tables, charts and
 * exports read from there, so they describe the analysis on show even after the settings are
 * edited. Until a first analysis is shown, shown_ is empty and the drawing and export handlers
 * return at once.
 */
#include "ui/analysis/uncertainty_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "report/pdf_report.h"
#include "report/report_csv.h"
#include "report/report_json.h"
#include "results/calibration.h"
#include "results/result_grids.h"
#include "ui/analysis/replication_setup.h"
#include "ui/analysis/view_parts.h"
#include "ui/named_controls.h"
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

// These values are the tabs' indices in tabs_, so they must keep the order of the addTab calls in
// the constructor. SaveChartImage compares them with the current index, and the constructor and
// Show use them to hide or show the two ABC tabs.
enum Tab { kStatisticsTab, kEcdfTab, kTornadoTab, kPosteriorTab, kPredictiveTab };

// The points each statistic is summarised by over the samples, as the tables
// head them.
const QStringList kSpreadHeadings{u"Median"_s, u"2.5%"_s, u"25%"_s, u"75%"_s, u"97.5%"_s};

// The order here is a contract with kSpreadHeadings and with the headings written in ExportTable:
// median first, then the percentiles from low to high. A point without a value stays an empty
// optional, so the later ones keep their columns.
std::vector<std::optional<double>> SpreadPoints(const analysis::Spread& s) {
  return {s.Median, s.P025, s.P25, s.P75, s.P975};
}

// The retail percentiles' names, rows 1..9 ("Retail 80th" .. "Retail max").
std::vector<std::string> RetailPercentileNames() {
  std::vector<std::string> names;
  // Keys and names are parallel lists: the name at index k belongs to the key at index k. The
  // resulting order matters too, as ShowPredictive and ExportTable pair the k-th name with the
  // k-th retail target.
  const std::vector<analysis::StatisticKey>& keys = analysis::StatisticKeys();
  for (size_t k = 0; k < keys.size(); ++k)
    if (keys[k].What == analysis::Measure::Retail) names.push_back(analysis::StatisticNames()[k]);
  return names;
}

// The result points into `spreads`, so it holds only while that vector lives unchanged. It is null
// when no spread has the name, and callers turn that into empty values; with duplicate names the
// first is taken.
const analysis::Spread* SpreadNamed(const std::vector<analysis::Spread>& spreads, const std::string& name) {
  for (const analysis::Spread& s : spreads)
    if (s.Name == name) return &s;
  return nullptr;
}

// The cell shows the readable caption, while the control's own name travels along as the item's
// user data and tooltip, so that the row can still be traced to its control.
QTableWidgetItem* CaptionItem(const std::string& control) {
  QTableWidgetItem* item = TextItem(ParameterTable::CaptionOf(control));
  item->setData(Qt::UserRole, Qs(control));
  item->setToolTip(Qs(control));
  return item;
}

// A spread's row: the statistic, how many samples gave it, its points.
void FillSpreadRow(QTableWidget& table, int row, const analysis::Spread& s) {
  const QString name = Qs(s.Name);
  table.setItem(row, 0, TextItem(name));
  // The Samples column shows only the samples that gave a value; the tooltip adds those that did
  // not. With 18 defined and 2 undefined the cell holds 18.
  QTableWidgetItem* defined = CountOrNumberItem(static_cast<double>(s.Defined));
  defined->setToolTip(u"%1 samples gave a value, %2 did not."_s.arg(s.Defined).arg(s.Undefined));
  table.setItem(row, 1, defined);
  const std::vector<std::optional<double>> points = SpreadPoints(s);
  // The name and the count take columns 0 and 1, so point k goes to column k + 2: the median (k =
  // 0) to column 2 and the 97.5% point (k = 4) to column 6.
  for (size_t k = 0; k < points.size(); ++k)
    table.setItem(row, static_cast<int>(k) + 2, StatisticCellItem(name, "median", points[k]));
}

// Puts the two leading columns before the shared spread headings, seven in all, which is the
// layout FillSpreadRow writes into.
QStringList SpreadHeadings(const QString& first, const QString& count) {
  return QStringList{first, count} + kSpreadHeadings;
}

QString CsvNumber(const std::optional<double>& value) { return ExactText(value); }

// The seeds the runs took: without ABC, the R seeds every sample shares;
// with it, every sample's own, generation by generation.
QString RunSeedsText(const report::UncertaintyOutcome& o) {
  if (!o.AbcSettings) return SeedsText(o.Prior.Seeds) + u", the same for every sample"_s;
  const int generations = static_cast<int>(o.Abc.Generations.size());
  // Without a generation there is no last one to take a seed from: generations - 1 would be -1
  // below. The text is then empty.
  if (generations == 0) return {};
  const analysis::UncertaintyPlan& plan = o.Plan;
  // The range runs from the first replication of the first sample in generation 0 to the last
  // replication of the last sample in the last generation held. With 4 generations of 20 samples
  // and 2 replications, the last seed is that of generation 3, sample 19, replication 1. Counting
  // the generations held, not those asked for, keeps the text right when fewer were run.
  const uint32_t first = analysis::SampleSeed(analysis::GenerationPlan(plan, 0), 0, 0);
  const uint32_t last =
      analysis::SampleSeed(analysis::GenerationPlan(plan, generations - 1), plan.Samples - 1, plan.Replications - 1);
  return SeedsText({first, last}) + u", each sample on seeds of its own"_s;
}

}  // namespace

// The context is moved into context_ first, and inputs_ and job_ are built from the member, not
// from the emptied parameter. Members are initialised in the order of their declaration, so
// context_ must stay declared before both, and status_ before job_, which is given it.
UncertaintyView::UncertaintyView(AnalysisContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      inputs_(new UncertainInputsTable(context_.ReadInputs)),
      load_(CommandButton("cmdLoadUncertainInputs", u"Load\u2026"_s)),
      save_(CommandButton("cmdSaveUncertainInputs", u"Save\u2026"_s)),
      samples_(new QSpinBox),
      replications_(
          ReplicationsBox(u"spnUncertaintyReplications"_s,
                          u"Whole runs of each sample: on the same seeds for every sample, or with ABC on seeds of "
                          u"each sample's own."_s)),
      seed_(SeedBox(u"edtUncertaintySeed"_s)),
      draws_(DrawsChoice("cboUncertaintyDraws", DrawScheme::Keyed)),
      abc_(new QCheckBox(u"Posterior from the targets (ABC)"_s)),
      generations_(new QSpinBox),
      keep_(new QDoubleSpinBox),
      run_(CommandButton("cmdRunUncertainty", u"&Run Uncertainty"_s)),
      facts_(WrappingLabel(u"No analysis yet."_s, "lblUncertaintyFacts")),
      tabs_(new QTabWidget),
      statistics_(ResultTable(u"tblUncertaintyStatistics"_s, SpreadHeadings(u"Statistic"_s, u"Samples"_s))),
      ecdf_(new EcdfEnvelopeChart),
      tornadoOutput_(new QComboBox),
      tornado_(new RankTornadoChart),
      posteriorPage_(new QWidget),
      posterior_(ResultTable(u"tblUncertaintyPosterior"_s, {u"Input"_s, u"Median"_s, u"2.5%"_s, u"97.5%"_s})),
      histogramInput_(new QComboBox),
      histogram_(new PosteriorHistogramChart),
      scatterX_(new QComboBox),
      scatterY_(new QComboBox),
      scatter_(new PosteriorScatterChart),
      posteriorCharts_(new QWidget),
      predictivePage_(new QWidget),
      predictive_(ResultTable(u"tblUncertaintyPredictive"_s, {u"Retail percentile"_s, u"Target"_s, u"Median"_s,
                                                              u"2.5%"_s, u"97.5%"_s, u"Target within 95%"_s})),
      predictiveChart_(new PredictiveChart),
      exportTable_(CommandButton("cmdExportUncertainty", u"Export Table\u2026"_s)),
      exportSamples_(CommandButton("cmdExportUncertaintySamples", u"Export Samples\u2026"_s)),
      exportJson_(CommandButton("cmdExportUncertaintyJson", u"Export JSON\u2026"_s)),
      exportPdf_(CommandButton("cmdExportUncertaintyReport", u"Export Report\u2026"_s)),
      saveChart_(CommandButton("cmdSaveUncertaintyChart", u"Save Chart\u2026"_s)),
      status_(Label(QString(), "lblUncertaintyStatus")),
      job_(new AnalysisJob(context_.Dialogs, *this, status_)) {
  setObjectName(u"dlgUncertainty"_s);
  setWindowTitle(u"Uncertainty \u2014 Torv"_s);
  inputs_->Add("txtCEAddMean");
  load_->setToolTip(u"Read the uncertain inputs from a JSON file, replacing the table."_s);
  save_->setToolTip(u"Write the table's uncertain inputs to a JSON file that Load and torv-run uncertainty read."_s);
  samples_->setObjectName(u"spnUncertaintySamples"_s);
  samples_->setRange(1, 100000);
  samples_->setValue(20);
  samples_->setToolTip(
      u"Samples of the inputs, one in each 1/N of every input's distribution (a Latin hypercube); "
      u"with ABC, the samples of each generation."_s);
  replications_->setValue(2);
  abc_->setObjectName(u"chkUncertaintyAbc"_s);
  abc_->setToolTip(
      u"Weigh the samples by how near their mean log SSR comes to the calibration targets, over "
      u"generations that gather where the targets are met (approximate Bayesian computation)."_s);
  generations_->setObjectName(u"spnUncertaintyGenerations"_s);
  generations_->setRange(0, 50);
  generations_->setValue(3);
  generations_->setToolTip(u"Generations after the prior sample; 0 keeps the best of the prior sample alone."_s);
  keep_->setObjectName(u"spnUncertaintyKeep"_s);
  keep_->setRange(0.01, 1);
  keep_->setDecimals(3);
  keep_->setSingleStep(0.05);
  keep_->setValue(0.1);
  keep_->setToolTip(u"The share of each generation's samples kept: those with the smallest mean log SSR."_s);
  run_->setToolTip(u"Run every sample of the inputs R times on the same seeds, from the scenario's other values."_s);
  // There is nothing to export or draw yet; Show enables these buttons once an analysis has been
  // stored in shown_.
  for (QPushButton* b : {exportTable_, exportSamples_, exportJson_, exportPdf_, saveChart_}) b->setEnabled(false);
  exportTable_->setToolTip(u"Save the statistics on show as a CSV file."_s);
  exportSamples_->setToolTip(
      u"Save one row per sample (its inputs, seed and every statistic; with ABC its generation, distance, weight "
      u"and whether it was kept) as a CSV file, as torv-run uncertainty --csv does."_s);
  exportJson_->setToolTip(u"Save the whole analysis as a JSON file, as torv-run uncertainty --json does."_s);
  exportPdf_->setToolTip(u"Save the analysis as a PDF report, as torv-run uncertainty --report does."_s);
  saveChart_->setToolTip(u"Save the chart of the tab on show as PNG or SVG."_s);
  // The status text can hold a long file path. Ignoring its width hint lets the label take the
  // room that is left instead of forcing the dialog wider.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The inputs, with their file.
  QGroupBox* inputsFrame = Frame("fraUncertaintyInputs", u"Uncertain Inputs and their Distributions"_s);
  auto* inputsBox = new QVBoxLayout(inputsFrame);
  inputsBox->addWidget(inputs_);
  auto* fileLine = new QHBoxLayout;
  fileLine->addWidget(Label(u"Inputs file:"_s));
  fileLine->addWidget(load_);
  fileLine->addWidget(save_);
  fileLine->addStretch(1);
  inputsBox->addLayout(fileLine);

  QGroupBox* settings = Frame("fraUncertaintySettings", u"Samples and Seeds"_s);
  auto* form = new QGridLayout(settings);
  form->addWidget(Label(u"Samples:"_s), 0, 0);
  form->addWidget(samples_, 0, 1);
  form->addWidget(Label(u"Replications per sample (R):"_s), 0, 2);
  form->addWidget(replications_, 0, 3);
  form->addWidget(Label(u"Base seed:"_s), 1, 0);
  form->addWidget(seed_, 1, 1);
  form->addWidget(DrawsLabel(draws_), 1, 2);
  form->addWidget(draws_, 1, 3);
  form->addWidget(abc_, 2, 0, 1, 2);
  auto* abcLine = new QHBoxLayout;
  abcLine->addWidget(Label(u"Generations:"_s));
  abcLine->addWidget(generations_);
  abcLine->addWidget(Label(u"Kept share:"_s));
  abcLine->addWidget(keep_);
  abcLine->addStretch(1);
  form->addLayout(abcLine, 2, 2, 1, 2);
  form->setColumnStretch(4, 1);

  // The results, a tab each.
  auto* ecdfPage = ecdf_;
  auto* tornadoPage = new QWidget;
  auto* tornadoBox = new QVBoxLayout(tornadoPage);
  tornadoBox->setContentsMargins(0, 0, 0, 0);
  auto* outputLine = new QHBoxLayout;
  outputLine->addWidget(Label(u"Output:"_s));
  tornadoOutput_->setObjectName(u"cboUncertaintyTornadoOutput"_s);
  for (const std::string& name : analysis::StatisticNames()) tornadoOutput_->addItem(Qs(name));
  tornadoOutput_->setMaxVisibleItems(20);
  tornadoOutput_->setToolTip(u"The statistic whose rank correlation with each input is drawn."_s);
  // This runs after the box is filled, since the name is looked up among its items, and before its
  // signal is connected further down. Should the name be missing, the box stays on its first
  // statistic.
  SelectTornadoOutput(u"Log SSR"_s);
  outputLine->addWidget(tornadoOutput_);
  outputLine->addStretch(1);
  tornadoBox->addLayout(outputLine);
  tornadoBox->addWidget(tornado_, 1);

  histogramInput_->setObjectName(u"cboUncertaintyPosteriorInput"_s);
  scatterX_->setObjectName(u"cboUncertaintyScatterX"_s);
  scatterY_->setObjectName(u"cboUncertaintyScatterY"_s);
  auto* posteriorBox = new QVBoxLayout(posteriorPage_);
  posteriorBox->setContentsMargins(0, 0, 0, 0);
  auto* choiceLine = new QHBoxLayout;
  choiceLine->addWidget(Label(u"Histogram of:"_s));
  choiceLine->addWidget(histogramInput_, 1);
  choiceLine->addWidget(Label(u"Scatter of:"_s));
  choiceLine->addWidget(scatterX_, 1);
  choiceLine->addWidget(Label(u"against"_s));
  choiceLine->addWidget(scatterY_, 1);
  auto* chartsBox = new QHBoxLayout(posteriorCharts_);
  chartsBox->setContentsMargins(0, 0, 0, 0);
  chartsBox->addWidget(histogram_, 1);
  chartsBox->addWidget(scatter_, 1);
  auto* posteriorSplit = new QSplitter(Qt::Vertical);
  posteriorSplit->setChildrenCollapsible(false);
  posterior_->setMinimumHeight(48);
  posteriorSplit->addWidget(posterior_);
  posteriorSplit->addWidget(posteriorCharts_);
  // A third of the height for the table, two for the charts.
  posteriorSplit->setStretchFactor(0, 1);
  posteriorSplit->setStretchFactor(1, 2);
  // Sizes given before the splitter is laid out work as proportions, which it scales to the height
  // it gets; the stretch factors then keep the share as the dialog is resized.
  posteriorSplit->setSizes({1, 2});
  posteriorBox->addLayout(choiceLine);
  posteriorBox->addWidget(posteriorSplit, 1);

  auto* predictiveBox = new QVBoxLayout(predictivePage_);
  predictiveBox->setContentsMargins(0, 0, 0, 0);
  predictiveBox->addWidget(
      WrappingLabel(u"The retail percentiles over the kept samples of the last generation, "
                    u"weighted: their posterior predictive median and 95% interval beside "
                    u"the calibration targets."_s));
  // The table and its chart side by side, so both keep the tab's height.
  // Its few names are read whole; the numbers scroll beside them.
  predictive_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* predictiveSplit = new QSplitter(Qt::Horizontal);
  predictiveSplit->setChildrenCollapsible(false);
  predictiveSplit->addWidget(predictive_);
  predictiveSplit->addWidget(predictiveChart_);
  predictiveSplit->setStretchFactor(0, 2);
  predictiveSplit->setStretchFactor(1, 3);
  predictiveSplit->setSizes({2, 3});
  predictiveBox->addWidget(predictiveSplit, 1);
  predictiveChart_->Clear(u"Run an analysis with ABC to see the posterior predictive."_s);

  tabs_->setObjectName(u"tabUncertaintyResults"_s);
  tabs_->addTab(statistics_, u"Statistics"_s);
  tabs_->addTab(ecdfPage, u"Cumulative distribution"_s);
  tabs_->addTab(tornadoPage, u"Tornado"_s);
  tabs_->addTab(posteriorPage_, u"Posterior"_s);
  tabs_->addTab(predictivePage_, u"Predictive"_s);
  // The tabs are hidden and not removed, so the indices in the Tab enum hold whether or not an
  // analysis used ABC.
  tabs_->setTabVisible(kPosteriorTab, false);
  tabs_->setTabVisible(kPredictiveTab, false);
  ecdf_->Clear(u"Run an analysis to see the cumulative distribution."_s);
  tornado_->Clear(u"Run an analysis to see the inputs' rank correlations."_s);

  QGroupBox* resultFrame = Frame("fraUncertaintyResult", u"Over the Samples"_s);
  auto* resultBox = new QVBoxLayout(resultFrame);
  resultBox->addWidget(facts_);
  resultBox->addWidget(tabs_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // A push button in a dialog is an auto-default button unless told otherwise, so pressing Enter
  // in a field could otherwise trigger Close.
  buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* buttonLine = new QHBoxLayout;
  for (QPushButton* b : {exportTable_, exportSamples_, exportJson_, exportPdf_, saveChart_}) buttonLine->addWidget(b);
  buttonLine->addWidget(status_, 1);
  buttonLine->addWidget(buttons);

  // The inputs, the settings and the Run line scroll above the results,
  // which keep the rest of the height; the handle between them moves the
  // share. On a wide dialog the settings and the Run line stand beside the
  // inputs. The buttons below stay in view.
  auto* setup = new QWidget;
  // The direction given here is a starting value; resizeEvent sets it again from the dialog's
  // width.
  setupLine_ = new QBoxLayout(QBoxLayout::TopToBottom, setup);
  setupLine_->setContentsMargins(0, 0, 0, 0);
  setupLine_->addWidget(inputsFrame, 1);
  auto* runColumn = new QVBoxLayout;
  runColumn->addWidget(settings);
  runColumn->addLayout(RunLine(run_, *job_, u"Uncertainty"_s));
  runColumn->addStretch(1);
  setupLine_->addLayout(runColumn);
  setupArea_ = ScrollingArea(setup);
  split_ = new QSplitter(Qt::Vertical);
  split_->setObjectName(u"splUncertainty"_s);
  split_->setChildrenCollapsible(false);
  split_->addWidget(setupArea_);
  split_->addWidget(resultFrame);
  // With a stretch of 0 for the setup area and 1 for the results, extra height goes to the results
  // when the dialog grows.
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  auto* page = new QVBoxLayout(this);
  page->addWidget(split_, 1);
  page->addLayout(buttonLine);
  FitOnScreen(*this, QSize(1180, 900));

  // The splitter emits this when its handle is moved, not when setSizes is called. PlaceSplit can
  // therefore set sizes without being taken for the user, and after a real drag it leaves the
  // share alone.
  connect(split_, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
  connect(run_, &QPushButton::clicked, this, &UncertaintyView::RunAnalysis);
  connect(load_, &QPushButton::clicked, this, &UncertaintyView::LoadInputs);
  connect(save_, &QPushButton::clicked, this, &UncertaintyView::SaveInputs);
  connect(exportTable_, &QPushButton::clicked, this, &UncertaintyView::ExportTable);
  connect(exportSamples_, &QPushButton::clicked, this, &UncertaintyView::ExportSamples);
  connect(exportJson_, &QPushButton::clicked, this, &UncertaintyView::ExportJson);
  connect(exportPdf_, &QPushButton::clicked, this, &UncertaintyView::ExportPdf);
  connect(saveChart_, &QPushButton::clicked, this, &UncertaintyView::SaveChartImage);
  // Toggling ABC does not change whether a job runs, so the present state is passed again; SetBusy
  // then works out anew whether the generations and the kept share can be edited.
  connect(abc_, &QCheckBox::toggled, this, [this] { SetBusy(job_->Running()); });
  // These four handlers read the boxes' current choice themselves, so the index in the signal is
  // dropped. They can fire before any analysis exists, which the Show functions they call allow
  // for.
  connect(tornadoOutput_, &QComboBox::currentIndexChanged, this, [this] { ShowTornado(); });
  connect(histogramInput_, &QComboBox::currentIndexChanged, this, [this] { ShowHistogram(); });
  connect(scatterX_, &QComboBox::currentIndexChanged, this, [this] { ShowScatter(); });
  connect(scatterY_, &QComboBox::currentIndexChanged, this, [this] { ShowScatter(); });
  connect(&context_.Watch, &FieldWatch::changed, inputs_, &UncertainInputsTable::RefreshNow);
  connect(job_, &AnalysisJob::started, this, [this] { SetBusy(true); });
  connect(job_, &AnalysisJob::finished, this, [this] { SetBusy(false); });
  // Brings the widgets to their idle state at the start, which also disables the generations and
  // the kept share, as ABC is not yet checked.
  SetBusy(false);
}

// Wide enough for the settings beside the inputs.
constexpr int kSideBySideWidth = 1100;

// The direction is set before PlaceSplit, because the height the setup area asks for depends on
// whether its two parts are stacked or side by side. At a width of 1180 they stand side by side,
// at 1099 one above the other.
void UncertaintyView::resizeEvent(QResizeEvent* event) {
  setupLine_->setDirection(width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  QDialog::resizeEvent(event);
  PlaceSplit();
}

// PlaceSplit does nothing while the dialog is hidden, so resizes before the first showing leave
// the share unset; it is set here, once the dialog is visible.
void UncertaintyView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceSplit();
}

// Until the handle is moved, the inputs and settings take what they need up
// to 38% of the height, and the results the rest.
void UncertaintyView::PlaceSplit() {
  if (splitMoved_ || !isVisible()) return;
  // Size hints and heights may be out of date just after a resize or a change of direction, so the
  // layout is brought up to date before they are read.
  layout()->activate();
  // The handle takes part of the splitter's height, so it is left out of what the two panes share.
  const int total = split_->height() - split_->handleWidth();
  // The setup area gets its wanted height, capped at 38% of the total, though the cap never falls
  // below the area's minimum. With a total of 800 the cap is 304, if the minimum is smaller: a
  // setup wanting 260 gets 260 and leaves 540 for the results, one wanting 500 gets 304 and leaves
  // 496.
  const int setup = std::min(setupArea_->widget()->sizeHint().height(),
                             std::max(setupArea_->minimumSizeHint().height(), total * 38 / 100));
  split_->setSizes({setup, total - setup});
}

// Returns false and keeps the present choice when no statistic has this name. Once the constructor
// has connected the box, a change of index redraws the tornado through its signal; choosing the
// statistic already selected emits nothing.
bool UncertaintyView::SelectTornadoOutput(const QString& name) {
  const int index = tornadoOutput_->findText(name);
  if (index < 0) return false;
  tornadoOutput_->setCurrentIndex(index);
  return true;
}

// Called when a job starts and ends, and when ABC is toggled. The widgets a plan is made from are
// locked while a job runs, whereas Save is not in the list and stays usable.
void UncertaintyView::SetBusy(bool busy) {
  for (QWidget* w : std::initializer_list<QWidget*>{inputs_, load_, run_, samples_, replications_, seed_, draws_, abc_})
    w->setEnabled(!busy);
  // These two need both conditions: no job running and ABC checked. They are kept out of the loop
  // above, which would enable them after every job even without ABC.
  generations_->setEnabled(!busy && abc_->isChecked());
  keep_->setEnabled(!busy && abc_->isChecked());
}

// ---- The inputs file

void UncertaintyView::LoadInputs() {
  const QString path = context_.Dialogs.AskPath(
      this, {FileDialogKind::Open, u"Load Uncertain Inputs"_s, u"JSON Files (*.json)|*.json|All Files (*.*)|*.*"_s,
             context_.FolderNow(), u"json"_s});
  // An empty path means no file was chosen, and nothing changes.
  if (path.isEmpty()) return;
  const analysis::UncertainInputsRead read = analysis::ReadUncertainInputs(QFile::encodeName(path).toStdString());
  // A file that cannot be read is reported before anything is assigned, so the table and the
  // remembered file stay as they were.
  if (!read.Error.empty()) {
    job_->Message(u"The uncertain inputs were not loaded:\n\n"_s + Qs(read.Error));
    return;
  }
  inputs_->SetInputs(read.Inputs);
  // The path is remembered together with a copy of what the file held. RunAnalysis compares that
  // copy with the table to tell whether the file still describes the inputs being run.
  inputsFile_ = path;
  fileInputs_ = read.Inputs;
  status_->setText(u"%1 uncertain inputs loaded from %2"_s.arg(read.Inputs.size()).arg(QDir::toNativeSeparators(path)));
}

void UncertaintyView::SaveInputs() {
  QString problem;
  const std::vector<analysis::UncertainInput> inputs = inputs_->Inputs(&problem);
  // The table is checked before a path is asked for, so faulty inputs neither open the file dialog
  // nor overwrite an existing file.
  if (!problem.isEmpty()) {
    job_->Message(problem);
    return;
  }
  const QString path =
      AskSavePath(context_, this, u"Save Uncertain Inputs"_s, u"JSON Files (*.json)|*.json|All Files (*.*)|*.*"_s,
                  u"uncertain_inputs.json"_s, u"json"_s);
  if (path.isEmpty()) return;
  const QString error = WriteTextFile(path, Qs(analysis::UncertainInputsJson(inputs)));
  // An empty error means the file was written. Only then does it become the file the table belongs
  // to; after a failed write the earlier path and its inputs still stand.
  if (error.isEmpty()) {
    inputsFile_ = path;
    fileInputs_ = inputs;
  }
  ShowSaved(context_, this, *status_, u"Uncertain inputs"_s, path, error);
}

// ---- Running

std::optional<analysis::UncertaintyPlan> UncertaintyView::Plan(const std::optional<analysis::AbcPlan>& abc) {
  // Reads the settings into a plan, or shows a message and returns nothing when the table has a
  // problem, holds no input, or no base seed can be had. The ABC plan is needed just to count the
  // seeds; it is not stored in the result.
  QString problem;
  analysis::UncertaintyPlan plan;
  plan.Inputs = inputs_->Inputs(&problem);
  if (!problem.isEmpty()) {
    job_->Message(problem);
    return std::nullopt;
  }
  if (plan.Inputs.empty()) {
    job_->Message(u"Add at least one uncertain input to the table before running."_s);
    return std::nullopt;
  }
  // Without ABC every sample runs on the same R seeds; with it every sample
  // of every generation on R seeds of its own.
  const SeedsWanted wanted =
      abc ? SeedsWanted{int64_t{abc->Generations + 1} * samples_->value() * replications_->value(),
                        u"of every sample of every generation"_s}
          : SeedsWanted{replications_->value(), u"of the replications"_s};
  // The count of seeds wanted goes along with the base seed's field. With 3 generations, 20
  // samples and 2 replications, ABC wants (3 + 1) * 20 * 2 = 160 seeds, and without it 2. The
  // product is taken in 64 bits: 51 generations of 100000 samples already make 5100000, which 422
  // replications would carry past a 32-bit int.
  const std::optional<uint32_t> baseSeed =
      BaseSeedFrom(*seed_, wanted, [this](const QString& text) { job_->Message(text); });
  if (!baseSeed) return std::nullopt;
  plan.Samples = samples_->value();
  plan.Replications = replications_->value();
  plan.BaseSeed = *baseSeed;
  plan.Draws = ChosenDraws(*draws_);
  return plan;
}

// Everything that can stop a run is settled before the job starts: a job already running, a plan
// that cannot be made, and inputs that fail the checks. After that the Study is filled with what
// is known beforehand, and the steps do the rest.
void UncertaintyView::RunAnalysis() {
  if (job_->Running()) return;
  std::optional<analysis::AbcPlan> abc;
  if (abc_->isChecked()) abc = analysis::AbcPlan{generations_->value(), keep_->value()};
  const std::optional<analysis::UncertaintyPlan> plan = Plan(abc);
  if (!plan) return;
  const std::optional<RunInputs> inputs =
      ReplicableInputs(*job_, context_.ReadInputs(), u"The uncertainty analysis"_s, [&](const RunInputs& checked) {
        // The plan's problems and the ABC settings' problems go into one list, so that a single
        // refusal can name them all.
        std::vector<Problem> problems = analysis::CheckUncertaintyPlan(checked, *plan);
        if (abc)
          for (Problem& p : analysis::CheckAbcPlan(*abc)) problems.push_back(std::move(p));
        return problems;
      });
  if (!inputs) return;
  // The plan, the scenario's name, the targets and the caption are fixed in the Study at the
  // start. Changes to the fields during or after the run therefore do not alter what the results
  // are said to come from.
  Study start;
  start.Outcome.Plan = *plan;
  start.Outcome.AbcSettings = abc;
  start.Outcome.Scenario = Std(ScenarioName());
  // The file the table last came from or went to, while the table holds what it holds.
  if (!inputsFile_.isEmpty() && plan->Inputs == fileInputs_)
    start.Outcome.InputsFile = Std(QDir::toNativeSeparators(inputsFile_));
  // The targets come from the checked inputs and are taken with or without ABC. They are kept
  // twice: in the Outcome, which the report functions are given, and in the Study, where
  // ShowPredictive and ExportTable read them.
  start.Targets = analysis::RetailTargets(inputs->Product);
  start.Outcome.Targets = start.Targets;
  start.Scenario = Caption();
  AnalysisJob::Steps<Study> steps;
  // The work holds its own copy of the inputs and writes to `out` alone, without touching a widget
  // or a member of the view.
  steps.Work = [inputs = *inputs](Study& out, const std::atomic<bool>& cancel, const AnalysisJob::Report& report) {
    report::UncertaintyOutcome& o = out.Outcome;
    const analysis::JobControl control = JobControlCountingRuns(cancel, report, u"Runs:"_s);
    // This stays null unless the analysis ran to its end, and then points at the sample set to
    // summarise: the prior sample, or with ABC the last generation. The weights stay empty without
    // ABC.
    const analysis::SampleSet* last = nullptr;
    std::vector<double> weights;
    if (!o.AbcSettings) {
      o.Prior = analysis::RunSamples(inputs, o.Plan, analysis::PriorPoints(o.Plan), control);
      if (o.Prior.Complete()) last = &o.Prior;
    } else {
      o.Abc = analysis::RunAbc(inputs, o.Plan, *o.AbcSettings, control);
      if (!o.Abc.Cancelled && o.Abc.Problems.empty() && !o.Abc.Generations.empty()) {
        last = &o.Abc.Generations.back().Set;
        weights = o.Abc.Generations.back().Weights;
      }
    }
    // A cancelled or refused analysis gets no summary; EndOf and Refusal then work from the flags
    // and problems in the outcome.
    if (!last) return;
    o.Summary = analysis::Summarise(o.Plan, *last, weights);
    // The runs whose results are not all finite, in every generation.
    std::vector<std::pair<std::string, const analysis::SampleSet*>> sets{{std::string(), &o.Prior}};
    // With ABC the prior set in the outcome was never filled, so the list is started afresh with
    // one set per generation, each with a prefix that names it. Without ABC the single set keeps
    // its empty prefix.
    if (o.AbcSettings) {
      sets.clear();
      for (size_t g = 0; g < o.Abc.Generations.size(); ++g)
        sets.push_back({"generation " + std::to_string(g) + ", ", &o.Abc.Generations[g].Set});
    }
    // Runs are stored by their place in the set, and the set's Part turns that place into the
    // sample's number. A warning from sample 7 of generation 2 begins with "generation 2, sample
    // 7, ".
    for (const auto& [generation, set] : sets)
      for (size_t j = 0; j < set->Runs.size(); ++j)
        for (const std::string& warning : set->Runs[j].Warnings)
          out.Warnings.push_back(generation + "sample " + std::to_string(set->Part.Replication(static_cast<int>(j))) +
                                 ", " + warning);
  };
  // The setting decides which half of the outcome is read, Abc or Prior, as only that one was
  // filled. Cancelling is tested first, so an analysis that was cancelled and also has problems
  // counts as cancelled.
  steps.EndOf = [](const Study& out) {
    const report::UncertaintyOutcome& o = out.Outcome;
    if (o.AbcSettings ? o.Abc.Cancelled : o.Prior.Cancelled) return JobEnd::Cancelled;
    const bool refused = o.AbcSettings ? !o.Abc.Problems.empty() : !o.Prior.Problems.empty();
    return refused ? JobEnd::Refused : JobEnd::Finished;
  };
  // A named run means that the problems belong to that run; an empty name means that they concern
  // the analysis as a whole. The wording follows, and the problems are listed after it.
  steps.Refusal = [](const Study& out) {
    const report::UncertaintyOutcome& o = out.Outcome;
    const std::string& run = o.AbcSettings ? o.Abc.RefusedRun : o.Prior.RefusedRun;
    const std::vector<Problem>& problems = o.AbcSettings ? o.Abc.Problems : o.Prior.Problems;
    return (run.empty() ? u"The uncertainty analysis was refused:\n\n"_s
                        : u"The run of %1 was refused:\n\n"_s.arg(Qs(run))) +
           Qs(ShownProblemsText(problems));
  };
  steps.Show = [this](Study&& out) { return Show(std::move(out)); };
  steps.Ended = [this] { Q_EMIT analysisFinished(); };
  // The prior sample counts as a generation here, so a setting of 3 is announced as up to 4
  // generations.
  const QString starting =
      abc ? u"Running up to %1 generations of %2 samples \u00d7 %3 replications from base seed %4\u2026"_s
                .arg(abc->Generations + 1)
                .arg(plan->Samples)
                .arg(plan->Replications)
                .arg(plan->BaseSeed)
          : u"Running %1 samples \u00d7 %2 replications from base seed %3\u2026"_s.arg(plan->Samples)
                .arg(plan->Replications)
                .arg(plan->BaseSeed);
  job_->Run(std::move(start), std::move(steps),
            KeepingShownWords(starting, u"The analysis"_s, u"Analysis"_s, u"was"_s));
}

QString UncertaintyView::Caption() const {
  // A run name of nothing but spaces is trimmed to an empty one and so gets the general wording.
  const QString name = Qs(context_.ReadInputs().TextOf(control::kRunName)).trimmed();
  return name.isEmpty() ? u"the scenario"_s : name;
}

// The scenario as the exports name it: its file, when it has one (with a
// note when the fields have changed since it was saved), else its run name.
QString UncertaintyView::ScenarioName() const {
  // ScenarioFile and Unsaved are callbacks that may be unset, so each is tested before it is
  // called. Without the first there is no file and the caption is used; without the second the
  // path is given with no note.
  const QString file = context_.ScenarioFile ? context_.ScenarioFile() : QString();
  if (file.isEmpty()) return Caption();
  const QString path = QDir::toNativeSeparators(file);
  return context_.Unsaved && context_.Unsaved() ? path + u" (with changes not saved)"_s : path;
}

// ---- Showing

QString UncertaintyView::Show(Study&& done) {
  // The Study is stored before anything is drawn, because the functions called below read shown_
  // and not the argument. The text returned is empty, or a message about results that are not
  // finite.
  shown_ = std::move(done);
  const report::UncertaintyOutcome& o = shown_->Outcome;
  const analysis::UncertaintyPlan& plan = o.Plan;
  // The last two texts are passed in one arg call, so each fills its own place and a percent sign
  // in the first cannot be taken for the second's place.
  QString facts =
      u"%1, %2 samples \u00d7 %3, base seed %4 (%5), %6 draws."_s
          .arg(plan.Inputs.size() == 1 ? u"1 uncertain input"_s : u"%1 uncertain inputs"_s.arg(plan.Inputs.size()))
          .arg(plan.Samples)
          .arg(plan.Replications == 1 ? u"1 replication"_s : u"%1 replications"_s.arg(plan.Replications))
          .arg(plan.BaseSeed)
          .arg(RunSeedsText(o), DrawsName(plan.Draws));
  if (o.Summary.Refused > 0) facts += u" %1 samples were refused by the checks and left out."_s.arg(o.Summary.Refused);
  // With ABC the summary was made from the last generation with its weights, so the facts say that
  // the statistics describe the posterior and not the prior sample.
  if (o.AbcSettings) {
    const analysis::Posterior& p = o.Abc.Result;
    facts +=
        u" Posterior from the targets: %1 generations, kept %2 samples of the last (effective sample size "
        u"%3, tolerance %4 on the mean log SSR); the statistics, distribution and tornado are of them, "
        u"weighted."_s.arg(o.Abc.Generations.size())
            .arg(p.Kept)
            .arg(ShortNumber(p.EffectiveSampleSize), ShortNumber(p.Tolerance));
  }
  facts_->setText(facts);
  ShowStatistics();
  // The envelope is labelled with the samples behind it: with ABC those kept, otherwise all that
  // were planned.
  const QString over = o.AbcSettings ? u"%1 kept samples"_s.arg(o.Abc.Result.Kept) : u"%1 samples"_s.arg(plan.Samples);
  ecdf_->ShowEnvelope(o.Summary.Ecdf, over);
  ShowTornado();
  // Both tabs follow the analysis just shown, not the check box, so a later run without ABC hides
  // them again.
  tabs_->setTabVisible(kPosteriorTab, o.AbcSettings.has_value());
  tabs_->setTabVisible(kPredictiveTab, o.AbcSettings.has_value());
  if (o.AbcSettings) {
    ShowPosterior();
    ShowPredictive();
  }
  for (QPushButton* b : {exportTable_, exportSamples_, exportJson_, exportPdf_, saveChart_}) b->setEnabled(true);
  // The warnings do not hold back the results: by now everything is on show, and the message is
  // added to it.
  if (shown_->Warnings.empty()) return {};
  return NonFiniteMessage(
      u"The analysis finished, but some results of its runs are not finite numbers (inf or nan), so they mean "
      u"nothing; the means on show leave them out."_s,
      shown_->Warnings);
}

void UncertaintyView::ShowStatistics() {
  const std::vector<analysis::Spread>& spreads = shown_->Outcome.Summary.Statistics;
  // Going through zero rows drops the previous analysis's items before the new rows are made.
  statistics_->setRowCount(0);
  statistics_->setRowCount(static_cast<int>(spreads.size()));
  for (size_t k = 0; k < spreads.size(); ++k) FillSpreadRow(*statistics_, static_cast<int>(k), spreads[k]);
}

void UncertaintyView::ShowTornado() {
  // The output box can be changed before the first analysis, when there are no correlations to
  // pick from.
  if (!shown_) return;
  const std::string output = Std(tornadoOutput_->currentText());
  std::vector<analysis::TornadoEntry> entries;
  // The summary holds the entries of every output in one list. Picking those of the chosen output
  // keeps their order, which the chart relies on to draw the strongest at the top.
  for (const analysis::TornadoEntry& e : shown_->Outcome.Summary.Tornado)
    if (e.Output == output) entries.push_back(e);
  tornado_->ShowCorrelations(entries, tornadoOutput_->currentText());
}

// Fills the posterior table and the three choice boxes from the same list of inputs, then draws
// the two charts. It expects an analysis with ABC in shown_, which Show makes sure of.
void UncertaintyView::ShowPosterior() {
  const analysis::Posterior& p = shown_->Outcome.Abc.Result;
  posterior_->setRowCount(0);
  posterior_->setRowCount(static_cast<int>(p.Inputs.size()));
  // Clearing and refilling a box changes its current index, which would redraw the charts from
  // half-filled boxes. The signals stay blocked until this function returns, which is why both
  // charts are drawn by hand at the end.
  const QSignalBlocker quietHistogram(histogramInput_), quietX(scatterX_), quietY(scatterY_);
  histogramInput_->clear();
  scatterX_->clear();
  scatterY_->clear();
  for (size_t k = 0; k < p.Inputs.size(); ++k) {
    const analysis::PosteriorInput& in = p.Inputs[k];
    const int row = static_cast<int>(k);
    posterior_->setItem(row, 0, CaptionItem(in.Control));
    posterior_->setItem(row, 1, NumberItem(in.Median));
    posterior_->setItem(row, 2, NumberItem(in.P025));
    posterior_->setItem(row, 3, NumberItem(in.P975));
    // The boxes are filled in the order of p.Inputs, so a box's index is also the input's index;
    // ShowHistogram and ShowScatter depend on this.
    const QString caption = ParameterTable::CaptionOf(in.Control);
    for (QComboBox* box : {histogramInput_, scatterX_, scatterY_}) box->addItem(caption, Qs(in.Control));
  }
  histogramInput_->setCurrentIndex(0);
  scatterX_->setCurrentIndex(0);
  // The scatter starts on the first two inputs. With a single input both boxes stand on it, and
  // ShowScatter puts a note in place of the dots.
  scatterY_->setCurrentIndex(p.Inputs.size() > 1 ? 1 : 0);
  ShowHistogram();
  ShowScatter();
}

void UncertaintyView::ShowHistogram() {
  // An analysis without ABC has no posterior, so whatever the hidden chart holds is left alone.
  if (!shown_ || !shown_->Outcome.AbcSettings) return;
  const std::vector<analysis::PosteriorInput>& inputs = shown_->Outcome.Abc.Result.Inputs;
  const int k = histogramInput_->currentIndex();
  // The index is -1 when the box is empty, and the upper bound guards the access below should the
  // box and the list differ in length.
  if (k < 0 || k >= static_cast<int>(inputs.size())) {
    histogram_->Clear(u"No posterior to show."_s);
    return;
  }
  histogram_->ShowInput(inputs[k]);
}

void UncertaintyView::ShowScatter() {
  if (!shown_ || !shown_->Outcome.AbcSettings || shown_->Outcome.Abc.Generations.empty()) return;
  const analysis::AbcGeneration& last = shown_->Outcome.Abc.Generations.back();
  // The boxes' indices are passed on as the places of the two inputs within each sample's point.
  // The posterior's inputs, which filled the boxes, must therefore be in the same order as the
  // points' values.
  const int x = scatterX_->currentIndex(), y = scatterY_->currentIndex();
  // Tested before the comparison of the two choices, because with one input both boxes name the
  // same one, and asking for two different inputs would be of no use.
  if (shown_->Outcome.Plan.Inputs.size() < 2) {
    scatter_->Clear(u"The scatter needs two uncertain inputs."_s);
    return;
  }
  if (x < 0 || y < 0 || x == y) {
    scatter_->Clear(u"Choose two different inputs for the scatter."_s);
    return;
  }
  scatter_->ShowPair(last.Set.Points, last.Weights, x, y, scatterX_->currentText(), scatterY_->currentText());
}

// Fills the table and the chart's rows in one pass, so that both show the same values in the same
// order. A percentile without a spread or a target still gets its row, with the missing values
// empty.
void UncertaintyView::ShowPredictive() {
  const std::vector<analysis::Spread>& predictive = shown_->Outcome.Abc.Result.Predictive;
  const std::vector<std::string> names = RetailPercentileNames();
  predictive_->setRowCount(0);
  predictive_->setRowCount(static_cast<int>(names.size()));
  std::vector<PredictiveChart::Row> rows;
  for (size_t k = 0; k < names.size(); ++k) {
    const int row = static_cast<int>(k);
    const QString name = Qs(names[k]);
    // Spreads are found by name but targets by position, so the targets must follow the order of
    // RetailPercentileNames. A name without a spread gives null, and a place past the end of the
    // targets gives no target.
    const analysis::Spread* s = SpreadNamed(predictive, names[k]);
    const std::optional<double> target = k < shown_->Targets.size() ? shown_->Targets[k] : std::nullopt;
    predictive_->setItem(row, 0, TextItem(name));
    predictive_->setItem(row, 1, StatisticCellItem(name, "median", target));
    predictive_->setItem(row, 2, StatisticCellItem(name, "median", s ? s->Median : std::nullopt));
    predictive_->setItem(row, 3, StatisticCellItem(name, "median", s ? s->P025 : std::nullopt));
    predictive_->setItem(row, 4, StatisticCellItem(name, "median", s ? s->P975 : std::nullopt));
    QString within;
    // Both ends of the interval count as inside: for 2 to 50, a target of 50 gives yes and one of
    // 51 gives no. If the target or either end is missing the cell stays empty, as there is
    // nothing to compare.
    if (target && s && s->P025 && s->P975) within = *s->P025 <= *target && *target <= *s->P975 ? u"yes"_s : u"no"_s;
    predictive_->setItem(row, 5, TextItem(within));
    rows.push_back(
        {name, s ? s->Median : std::nullopt, s ? s->P025 : std::nullopt, s ? s->P975 : std::nullopt, target});
  }
  predictiveChart_->ShowRows(rows);
}

// ---- Exports

void UncertaintyView::ExportTable() {
  if (!shown_) return;
  const QString path = AskCsvPath(context_, this, u"Export Uncertainty"_s, u"uncertainty.csv"_s);
  if (path.isEmpty()) return;
  const report::UncertaintyOutcome& o = shown_->Outcome;
  const analysis::UncertaintyPlan& plan = o.Plan;
  // The head is written from the stored plan, so the file states the settings that gave these
  // numbers, whatever the widgets now hold.
  std::vector<std::pair<QString, QString>> head{{u"Samples"_s, QString::number(plan.Samples)},
                                                {u"Replications per sample"_s, QString::number(plan.Replications)},
                                                {u"Base seed"_s, QString::number(plan.BaseSeed)},
                                                {u"Random numbers"_s, DrawsName(plan.Draws)},
                                                {u"Describes"_s, o.AbcSettings ? u"posterior"_s : u"prior"_s}};
  for (const analysis::UncertainInput& in : plan.Inputs)
    head.push_back({u"Input %1"_s.arg(Qs(in.Control)), Qs(analysis::Describe(in))});
  // These lines exist for an analysis with ABC alone. The first two are what was asked for, the
  // other three what came out of it.
  if (o.AbcSettings) {
    head.push_back({u"Generations"_s, QString::number(o.AbcSettings->Generations)});
    head.push_back({u"Kept share"_s, ExactNumber(o.AbcSettings->Keep)});
    head.push_back({u"Kept"_s, QString::number(o.Abc.Result.Kept)});
    head.push_back({u"Effective sample size"_s, ExactNumber(o.Abc.Result.EffectiveSampleSize)});
    head.push_back({u"Tolerance"_s, ExactNumber(o.Abc.Result.Tolerance)});
  }
  QString csv = ExportHead(u"Torv uncertainty"_s, head);
  // An empty line sets each table off from what precedes it, as the tables in this one file have
  // different columns.
  csv += u"\r\n"_s + CsvLine({u"Statistic"_s, u"Samples with a value"_s, u"Samples without"_s, u"Median"_s, u"2.5%"_s,
                              u"25%"_s, u"75%"_s, u"97.5%"_s});
  for (const analysis::Spread& s : o.Summary.Statistics) {
    QStringList fields{Qs(s.Name), QString::number(s.Defined), QString::number(s.Undefined)};
    // The values follow the three leading fields in the order of SpreadPoints, which the headings
    // above spell out by hand; a change to one needs the same change to the other.
    for (const std::optional<double>& v : SpreadPoints(s)) fields << CsvNumber(v);
    csv += CsvLine(fields);
  }
  // Adds two more tables: the posterior of each input, with its control's name beside the caption,
  // and the predictive percentiles beside their targets.
  if (o.AbcSettings) {
    csv += u"\r\n"_s + CsvLine({u"Posterior input"_s, u"Control"_s, u"Median"_s, u"2.5%"_s, u"97.5%"_s});
    for (const analysis::PosteriorInput& in : o.Abc.Result.Inputs)
      csv += CsvLine({ParameterTable::CaptionOf(in.Control), Qs(in.Control), CsvNumber(in.Median), CsvNumber(in.P025),
                      CsvNumber(in.P975)});
    csv += u"\r\n"_s + CsvLine({u"Retail percentile"_s, u"Target"_s, u"Predictive median"_s, u"Predictive 2.5%"_s,
                                u"Predictive 97.5%"_s});
    const std::vector<std::string> names = RetailPercentileNames();
    for (size_t k = 0; k < names.size(); ++k) {
      // Paired as in ShowPredictive, the spread by name and the target by position, so the file
      // and the tab agree.
      const analysis::Spread* s = SpreadNamed(o.Abc.Result.Predictive, names[k]);
      csv += CsvLine({Qs(names[k]), CsvNumber(k < shown_->Targets.size() ? shown_->Targets[k] : std::nullopt),
                      CsvNumber(s ? s->Median : std::nullopt), CsvNumber(s ? s->P025 : std::nullopt),
                      CsvNumber(s ? s->P975 : std::nullopt)});
    }
  }
  // The file is written while the arguments are evaluated, so ShowSaved is called with the outcome
  // already known: an error text, or an empty one on success.
  ShowSaved(context_, this, *status_, u"Table"_s, path, WriteTextFile(path, csv));
}

// The command's CSV: one row per sample of every generation.
void UncertaintyView::ExportSamples() {
  if (!shown_) return;
  const QString path = AskCsvPath(context_, this, u"Export Uncertainty Samples"_s, u"uncertainty_samples.csv"_s);
  if (path.isEmpty()) return;
  // The rows are made from the stored outcome, so the export needs no new run and can be repeated.
  const std::string bytes = report::ReportCsv(report::UncertaintyReport(shown_->Outcome));
  ShowSaved(context_, this, *status_, u"Samples"_s, path,
            WriteTextFile(path, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

void UncertaintyView::ExportJson() {
  if (!shown_) return;
  const QString path =
      AskSavePath(context_, this, u"Export Uncertainty"_s, u"JSON Files (*.json)|*.json|All Files (*.*)|*.*"_s,
                  u"uncertainty.json"_s, u"json"_s);
  if (path.isEmpty()) return;
  // The JSON text is made as UTF-8 bytes and turned into a QString with its exact length, because
  // WriteTextFile takes a QString.
  const std::string bytes = report::UncertaintyJson(shown_->Outcome);
  ShowSaved(context_, this, *status_, u"JSON"_s, path,
            WriteTextFile(path, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

void UncertaintyView::ExportPdf() {
  if (!shown_) return;
  const QString path = AskSavePath(context_, this, u"Export Uncertainty Report"_s,
                                   u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*"_s, u"uncertainty.pdf"_s, u"pdf"_s);
  if (path.isEmpty()) return;
  const report::UncertaintyOutcome& o = shown_->Outcome;
  // These lines head the report and come from the stored outcome, including the scenario's name as
  // it was when the run started.
  const std::vector<std::string> settings{
      "Scenario: " + o.Scenario,
      "Samples: " + std::to_string(o.Plan.Samples) +
          ", replications per sample: " + std::to_string(o.Plan.Replications),
      "Base seed: " + std::to_string(o.Plan.BaseSeed) + ", " + Std(DrawsName(o.Plan.Draws)) + " draws"};
  // The order matters: the document is made from the settings and the report, the charts are added
  // to it, and only then is it written, so charts added later would not be in the file.
  report::PdfDocument document =
      report::AnalysisPdf("Torv uncertainty analysis", settings, report::UncertaintyReport(o));
  report::AddUncertaintyCharts(document, o);
  const std::string error = report::WritePdfReport(document, QFile::encodeName(path).toStdString());
  ShowSaved(context_, this, *status_, u"Report"_s, path, Qs(error));
}

void UncertaintyView::SaveChartImage() {
  if (!shown_) return;
  // The cumulative distribution is the starting choice and also serves the Statistics tab, which
  // has a table but no chart.
  QWidget* chart = ecdf_;
  QString name = u"uncertainty_ecdf.png"_s;
  if (tabs_->currentIndex() == kTornadoTab) {
    chart = tornado_;
    name = u"uncertainty_tornado.png"_s;
  } else if (tabs_->currentIndex() == kPosteriorTab) {
    // This is the widget that holds both the histogram and the scatter, so the two are saved as
    // one image, without the table above them.
    chart = posteriorCharts_;
    name = u"uncertainty_posterior.png"_s;
  } else if (tabs_->currentIndex() == kPredictiveTab) {
    chart = predictiveChart_;
    name = u"uncertainty_predictive.png"_s;
  }
  // The caption takes the scenario, the seeds and the draws from the stored study, so an image
  // saved after the fields were edited still names the run it shows.
  SaveChart(context_, this, *status_, *chart, name,
            ChartCaption(shown_->Scenario, RunSeedsText(shown_->Outcome), shown_->Outcome.Plan.Draws));
}

}  // namespace torv::ui
