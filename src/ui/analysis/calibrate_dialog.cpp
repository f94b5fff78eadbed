/*
 * Fits chosen parameters by lowering the mean log SSR over fixed seeds, then shows, exports or
 * loads the fitted values. StartFit turns the boxes into a plan and gives it to the job inside a
 * Fit; the worker fills in the Result, and back on the dialog's thread Show moves the Fit into
 * shown_ and builds the table from the calibration report. The exports and LoadFitted take the fit
 * from shown_, so they match the table even when the boxes have changed since. A job refused,
 * stopped or cancelled before its first evaluation leaves shown_ as it was.
 */
#include "ui/analysis/calibrate_dialog.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/replications.h"
#include "analysis/seed_range.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_inputs.h"
#include "report/fit_reports.h"
#include "report/report_csv.h"
#include "scenario/parameter_display.h"
#include "ui/analysis/replication_setup.h"
#include "ui/analysis/view_parts.h"
#include "ui/pages/controls.h"
#include "ui/pages/parameter_table.h"
#include "ui/run/draws_choice.h"
#include "ui/run/results_export.h"
#include "ui/scenario_watch.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

enum Column { kItem, kBefore, kAfter, kColumns };

QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The report columns the result table reads: a parameter's control, bounds,
// start and best value; the held-out mean, its interval and how many had none.
const ViewColumn kParameterColumns[] = {{"parameter", {}}, {"lo", {}},   {"hi", {}},
                                        {"start", {}},     {"best", {}}, {"sd", {}}};
// Positions in kParameterColumns, used to index what ReportColumns returns for it; a column added
// to one must be added to the other at the same place.
enum ParameterColumn { kControl, kLowBound, kHighBound, kStart, kBest, kSd };
const ViewColumn kHeldOutColumns[] = {{"log_ssr_mean", {}}, {"ci_low", {}}, {"ci_high", {}}, {"undefined", {}}};
enum HeldOutColumn { kHeldOutMean, kHeldOutLow, kHeldOutHigh, kHeldOutUndefined };

// A mean log SSR with how many replications had none: "1.74", "1.74 (2 of 8
// not defined)", "not defined (8 of 8)".
QString LogSSRText(const std::optional<double>& mean, int undefined, int replications) {
  const QString share = u"%1 of %2"_s.arg(undefined).arg(replications);
  if (!mean) return u"not defined (%1)"_s.arg(share);
  return undefined > 0 ? u"%1 (%2 not defined)"_s.arg(ShortNumber(*mean), share) : ShortNumber(*mean);
}

// Names the first and last seed alone, so it relies on an ascending list without gaps: 7, 8 .. 22
// reads "7 to 22", a single seed reads "7", and no seeds give an empty text.
QString SeedRange(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return {};
  return seeds.size() == 1 ? QString::number(seeds.front()) : u"%1 to %2"_s.arg(seeds.front()).arg(seeds.back());
}

// "Mean  Levels  (log10 cfu/cm^2) = -3.71 (bounds -8 to 2)" for each fitted
// field, with its text as the field will show it.
QStringList FittedValues(const analysis::FitPlan& plan, const Fields& shown) {
  // The value is quoted from `shown` as field text while the bounds come from the plan, so `shown`
  // has to be filled by ShowParameters first.
  QStringList values;
  for (const analysis::FitParameter& p : plan.Parameters)
    values << u"%1 = %2 (bounds %3 to %4)"_s.arg(ParameterTable::CaptionOf(p.Control), Qs(shown.TextOf(p.Control)),
                                                 ExactNumber(p.Low), ExactNumber(p.High));
  return values;
}

// The line Load Fitted Scenario adds to the Description: the fields as the
// user knows them by their captions, and what the fit reached.
QString FitNote(const analysis::FitPlan& plan, const analysis::FitResult& fit, const Fields& shown) {
  QString note = u"Calibrated %1: %2, mean log SSR %3 over seeds %4"_s.arg(
      QDate::currentDate().toString(Qt::ISODate), FittedValues(plan, shown).join(u"; "_s),
      LogSSRText(fit.Best.Mean, fit.Best.Undefined, plan.Replications), SeedRange(fit.Seeds));
  if (fit.HeldOut.Mean)
    note += u" (%1 over the held-out seeds %2)"_s.arg(ShortNumber(*fit.HeldOut.Mean), SeedRange(fit.HeldOut.Seeds));
  return note + u", %1 draws."_s.arg(DrawsName(plan.Draws));
}

// The user's description with the note after it, on a line of its own.
QString WithNote(const QString& description, const QString& note) {
  if (description.trimmed().isEmpty()) return note;
  if (description.endsWith(note)) return description;  // loaded twice: one note is enough
  // A description that already ends in a line break gets no second one, so no blank line parts it
  // from the note.
  return description + (description.endsWith(QLatin1Char('\n')) ? u""_s : u"\n"_s) + note;
}

// What the progress line says once a time limit has ended the search.
QString TimeLimitText(int evaluations, int replications) {
  return u"Time limit reached after %1 %2; the held-out check on %3 more seeds follows\u2026"_s.arg(evaluations)
      .arg(evaluations == 1 ? u"evaluation"_s : u"evaluations"_s)
      .arg(replications);
}

QString NothingFittedText(int evaluations) {
  return u"No evaluation gave a defined log SSR (in %1 the log SSR was undefined in every replication, or the "
         u"values were refused), so nothing was fitted and there is no fitted scenario to load. Try other bounds or "
         u"starting values."_s.arg(evaluations == 1 ? u"the one evaluation"_s
                                                    : u"each of the %1 evaluations"_s.arg(evaluations));
}

}  // namespace

CalibrateDialog::CalibrateDialog(AnalysisContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      boxes_(MakeStudyBoxes(context_, u"Calibrate"_s, u"Whole runs per evaluation, on the same seeds every time."_s)),
      maxEvaluations_(new QSpinBox),
      tolerance_(new QDoubleSpinBox),
      maxSeconds_(new QSpinBox),
      uncertainty_(new QCheckBox(u"&Uncertainty of the fitted values"_s)),
      start_(CommandButton("cmdCalibrate", u"&Calibrate"_s)),
      load_(CommandButton("cmdLoadFitted", u"&Load Fitted Scenario"_s)),
      exportCsv_(CommandButton("cmdExportCalibrationCsv", u"Export &CSV\u2026"_s)),
      exportJson_(CommandButton("cmdExportCalibrationJson", u"Export &JSON\u2026"_s)),
      status_(WrappingLabel(QString(), "lblCalibrateStatus")),
      result_(PlainTable(u"tblFitResult"_s, {QString(), u"Before"_s, u"After"_s})),
      summary_(WrappingLabel(QString(), "lblFitSummary")),
      job_(new AnalysisJob(context_.Dialogs, *this)) {
  setObjectName(u"dlgCalibrate"_s);
  setWindowTitle(u"Calibrate \u2014 Torv"_s);
  maxEvaluations_->setObjectName(u"spnMaxEvaluations"_s);
  maxEvaluations_->setRange(1, 100000);
  maxEvaluations_->setValue(60);
  tolerance_->setObjectName(u"spnTolerance"_s);
  // Decimals are set before the value: with the spin box's default of two, 0.001 would be rounded
  // to 0.
  tolerance_->setDecimals(6);
  tolerance_->setRange(0, 1);
  tolerance_->setSingleStep(0.001);
  tolerance_->setValue(0.001);
  tolerance_->setToolTip(u"Stop once a step moves every parameter by less than this share of its range."_s);
  maxSeconds_->setObjectName(u"spnMaxSeconds"_s);
  // 0 is the lowest value and the one the box starts at, so it shows "no limit"; the top, 7 * 24 *
  // 3600 = 604800 s, is one week.
  maxSeconds_->setRange(0, 7 * 24 * 3600);
  maxSeconds_->setSpecialValueText(u"no limit"_s);
  maxSeconds_->setSuffix(u" s"_s);
  uncertainty_->setObjectName(u"chkFitUncertainty"_s);
  uncertainty_->setChecked(true);
  // By this formula three parameters cost 2 * 3 + 3 * 2 / 2 = 9 evaluations more.
  uncertainty_->setToolTip(
      u"After the search, the sd of each fitted value and the correlation of each pair, from the curvature of the "
      u"mean log SSR near the best point: 2p + p(p\u22121)/2 more evaluations for p parameters (one more at a "
      u"bound), on the same seeds."_s);
  start_->setToolTip(u"Minimise the mean log SSR over R fixed seeds, starting from the values in the fields."_s);
  load_->setToolTip(u"Put the fitted values into the window's fields and add a note on the fit to the Description."_s);
  load_->setEnabled(false);
  exportCsv_->setToolTip(
      u"Save the calibration's table of parameters as a CSV file, as torv-run calibrate --csv does."_s);
  exportJson_->setToolTip(u"Save the whole calibration as a JSON file, as torv-run calibrate --json does."_s);
  exportCsv_->setEnabled(false);
  exportJson_->setEnabled(false);

  QGroupBox* parametersFrame = ParametersFrame("fraCalibrateParameters", u"Parameters and Bounds"_s, boxes_.Parameters);

  QGroupBox* settings = Frame("fraCalibrateSettings", u"Seeds and Stopping Rules"_s);
  auto* form = new QGridLayout(settings);
  form->addWidget(Label(u"Replications (R):"_s), 0, 0);
  form->addWidget(boxes_.Replications, 0, 1);
  form->addWidget(Label(u"Base seed:"_s), 0, 2);
  form->addWidget(boxes_.Seed, 0, 3);
  form->addWidget(DrawsLabel(boxes_.Draws), 0, 4);
  form->addWidget(boxes_.Draws, 0, 5);
  form->addWidget(Label(u"Max. evaluations:"_s), 1, 0);
  form->addWidget(maxEvaluations_, 1, 1);
  form->addWidget(Label(u"Tolerance:"_s), 1, 2);
  form->addWidget(tolerance_, 1, 3);
  form->addWidget(Label(u"Time limit:"_s), 1, 4);
  form->addWidget(maxSeconds_, 1, 5);
  form->addWidget(uncertainty_, 2, 0, 1, 6);
  // Column 6 holds no widget and takes the spare width, so the boxes to its left do not stretch.
  form->setColumnStretch(6, 1);

  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  QGroupBox* resultFrame = Frame("fraFitResult", u"Result"_s);
  auto* resultBox = new QVBoxLayout(resultFrame);
  resultBox->addWidget(result_, 1);
  resultBox->addWidget(summary_);
  resultBox->addWidget(status_);

  auto* buttons = new QDialogButtonBox;
  // The action role leaves the dialog open when one of these is pressed; Close has the reject role
  // and arrives as `rejected` below.
  buttons->addButton(load_, QDialogButtonBox::ActionRole);
  buttons->addButton(exportCsv_, QDialogButtonBox::ActionRole);
  buttons->addButton(exportJson_, QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  // A dialog presses an auto-default button on Enter, so without this Enter in a box could close
  // the window.
  close->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // On a small screen the fit scrolls and the buttons stay in view below it.
  ScrollingStudy(*this, parametersFrame, settings, RunLine(start_, *job_, u"Calibrate"_s), resultFrame, 3)
      ->addWidget(buttons);
  FitOnScreen(*this, QSize(640, 600));

  connect(start_, &QPushButton::clicked, this, &CalibrateDialog::StartFit);
  connect(load_, &QPushButton::clicked, this, &CalibrateDialog::LoadFitted);
  connect(exportCsv_, &QPushButton::clicked, this, &CalibrateDialog::ExportCsv);
  connect(exportJson_, &QPushButton::clicked, this, &CalibrateDialog::ExportJson);
  FollowFieldsAndJob(context_, boxes_.Parameters, *job_, this, [this](bool busy) { SetBusy(busy); });
}

// Runs through the callback given to FollowFieldsAndJob. The replications, seed and stopping rules
// are left enabled: changing them cannot reach a running fit, whose plan holds copies. The result
// buttons need an idle job and a fit on show, so they stay disabled until a first fit has been
// kept.
void CalibrateDialog::SetBusy(bool busy) {
  start_->setEnabled(!busy);
  boxes_.Parameters->setEnabled(!busy);
  boxes_.Draws->setEnabled(!busy);
  uncertainty_->setEnabled(!busy);
  // A fit in which no evaluation gave a log SSR found nothing to load.
  load_->setEnabled(!busy && shown_.has_value() && !shown_->Result.NothingDefined);
  exportCsv_->setEnabled(!busy && shown_.has_value());
  exportJson_->setEnabled(!busy && shown_.has_value());
}

// Checks one thing after another, parameters, seeds, then inputs, and gives up at the first that
// fails, before any job is started and with the last fit still on show. What passes is packed into
// a plan for the worker.
void CalibrateDialog::StartFit() {
  if (job_->Running()) return;
  QString problem;
  analysis::FitPlan plan;
  plan.Parameters = boxes_.Parameters->Parameters(&problem);
  if (!problem.isEmpty()) {
    job_->Message(problem);
    return;
  }
  // The held-out check takes the R seeds after the fit's own R.
  const std::optional<uint32_t> baseSeed = BaseSeedFrom(
      *boxes_.Seed,
      {analysis::CalibrationSeedsUsed(boxes_.Replications->value()), u"of the fit and its held-out check"_s},
      [this](const QString& text) { job_->Message(text); });
  // BaseSeedFrom has already said why. With R = 8 and base seed 7 the fit takes seeds 7 to 14 and
  // the check 15 to 22, so the base must leave room for 16 seeds, not 8.
  if (!baseSeed) return;
  plan.Replications = boxes_.Replications->value();
  plan.BaseSeed = *baseSeed;
  plan.Draws = ChosenDraws(*boxes_.Draws);
  plan.MaxEvaluations = maxEvaluations_->value();
  plan.Tolerance = tolerance_->value();
  plan.MaxSeconds = maxSeconds_->value();
  plan.Uncertainty = uncertainty_->isChecked();

  // CheckFitPlan reads `plan` by reference during this call, so the settings have to be in the
  // plan by now. With no inputs returned, no job starts.
  const std::optional<RunInputs> inputs =
      ReplicableInputs(*job_, context_.ReadInputs(), u"The calibration"_s,
                       [&plan](const RunInputs& checked) { return analysis::CheckFitPlan(checked, plan); });
  if (!inputs) return;
  // Only the plan is set: the worker reads it and assigns Result, and the dialog does not touch
  // the Fit until the job has ended.
  Fit start;
  start.Plan = plan;
  AnalysisJob::Steps<Fit> steps;
  // The clock and inputs are captured as copies, so the worker reads neither the dialog nor its
  // fields, which the user may edit meanwhile.
  steps.Work = [clock = clock_, inputs = *inputs](Fit& out, const std::atomic<bool>& cancel,
                                                  const AnalysisJob::Report& report) {
    analysis::FitControl control;
    control.Cancel = &cancel;
    control.Elapsed = clock;
    const int most = out.Plan.MaxEvaluations;
    const int replications = out.Plan.Replications;
    control.Progress = [report, most, replications](int n, const analysis::FitEvaluation& e,
                                                    const analysis::FitEvaluation& best) {
      report(n, most,
             u"Evaluation %1: log SSR %2, best %3"_s.arg(n).arg(LogSSRText(e.Mean, e.Undefined, replications),
                                                                LogSSRText(best.Mean, best.Undefined, replications)));
    };
    // A time limit ends the search, not the job: say what the time still goes to.
    control.SearchEnded = [report, replications](const analysis::FitResult& fit) {
      // The reason is told apart by its text, here and again in Show, so both must match the words
      // that FitParameters puts in StopReason.
      if (fit.Cancelled || fit.NothingDefined || fit.StopReason != "time limit reached") return;
      // Done equal to total fills the bar: a limit hit after 23 of 60 evaluations reports 23 of 23
      // for the time of the held-out check.
      report(fit.Evaluations, fit.Evaluations, TimeLimitText(fit.Evaluations, replications));
    };
    // If this throws, Result keeps its starting value and the job ends as Stopped, without a call
    // to EndOf or Show.
    out.Result = analysis::FitParameters(inputs, out.Plan, control);
  };
  // Cancelled before its first evaluation, a fit has nothing to show; later,
  // Cancel keeps the best point found so far.
  steps.EndOf = [](const Fit& out) {
    // Problems come first: a refused plan with no history would otherwise pass for a cancelled fit
    // and its reasons would go unsaid.
    if (!out.Result.Problems.empty()) return JobEnd::Refused;
    return out.Result.History.empty() ? JobEnd::Cancelled : JobEnd::Finished;
  };
  steps.Refusal = [](const Fit& out) {
    return u"The calibration was refused:\n\n"_s + Qs(ShownProblemsText(out.Result.Problems));
  };
  steps.Show = [this](Fit&& out) { return Show(std::move(out)); };
  // Comes however the job ended, also when no thread could be started, so what waits for a fit is
  // let go each time.
  steps.Ended = [this] { Q_EMIT fitFinished(); };
  // The dialog has no status line: what it says comes in messages.
  JobWords words;
  words.What = u"The calibration"_s;
  words.Stopped = u"The calibration stopped: %1."_s;
  job_->Run(std::move(start), std::move(steps), words);
}

// Takes over the fit, then rebuilds the table and the summary from it. The text returned becomes
// the job's warning message; empty means none.
QString CalibrateDialog::Show(Fit&& done) {
  shown_ = std::move(done);
  // A fit in which no evaluation gave a log SSR found nothing to load.
  load_->setEnabled(!shown_->Result.NothingDefined);
  exportCsv_->setEnabled(true);
  exportJson_->setEnabled(true);
  // The exports are given this line to write on, so its text would belong to the fit just
  // replaced.
  status_->clear();
  const analysis::FitPlan& plan = shown_->Plan;
  const analysis::FitResult& fit = shown_->Result;
  result_->setRowCount(0);
  // Appends at the bottom, so the order of the calls below is the order of the rows; setItem hands
  // each cell over to the table, which deletes it.
  auto row = [this](const QString& item, const QString& before, const QString& after, const QString& hint = {}) {
    const int r = result_->rowCount();
    result_->insertRow(r);
    result_->setItem(r, kItem, Cell(item, false));
    result_->setItem(r, kBefore, Cell(before, true));
    result_->setItem(r, kAfter, Cell(after, true));
    if (!hint.isEmpty()) result_->item(r, kItem)->setToolTip(hint);
  };
  // The numbers come from the calibration's report: its parameter table,
  // its log SSR at the start and best point, its held-out table.
  const report::Report fitReport = report::CalibrationReport(plan, fit);
  // Tables are taken by position: 0 holds the parameters, 1 the held-out check and 2 the
  // correlations. Each must be present even when it has nothing to tell, since at() throws on a
  // missing one.
  const report::Table& parameters = fitReport.Tables.at(0);
  const std::vector<size_t> at = ReportColumns(parameters, kParameterColumns);
  // With no defined log SSR anywhere the "best" point is only the first one
  // tried: nothing was fitted.
  for (const std::vector<report::Cell>& cells : parameters.Rows) {
    const QString control = TextOf(cells[at[kControl]]);
    row(ParameterTable::CaptionOf(Std(control)), ExactText(cells[at[kStart]]),
        fit.NothingDefined ? u"not fitted"_s : ExactText(cells[at[kBest]]),
        u"%1, bounds %2 to %3"_s.arg(control, ExactText(cells[at[kLowBound]]), ExactText(cells[at[kHighBound]])));
  }
  // A second pass puts the sd rows below all the values. A parameter without an sd gets no row.
  for (const std::vector<report::Cell>& cells : parameters.Rows)
    if (const std::optional<double> sd = NumberOf(cells[at[kSd]]))
      row(u"sd of %1"_s.arg(ParameterTable::CaptionOf(Std(TextOf(cells[at[kControl]])))), QString(), ShortNumber(*sd),
          u"How much the fitted value would vary over other sets of %1 seeds"_s.arg(plan.Replications));
  // Two parameters whose fitted values move together: the targets fix
  // their combination better than either (the warnings say when it matters).
  for (const std::vector<report::Cell>& cells : fitReport.Tables.at(2).Rows)
    if (const std::optional<double> r = NumberOf(cells[2]))
      row(u"Correlation of %1 and %2"_s.arg(ParameterTable::CaptionOf(Std(TextOf(cells[0]))),
                                            ParameterTable::CaptionOf(Std(TextOf(cells[1])))),
          QString(), ShortNumber(*r), u"%1 and %2"_s.arg(TextOf(cells[0]), TextOf(cells[1])));
  const int undefinedStart = static_cast<int>(FieldNumber(fitReport, "undefined_start").value_or(0));
  const int undefinedBest = static_cast<int>(FieldNumber(fitReport, "undefined_best").value_or(0));
  row(u"Mean log SSR, fitting seeds %1 (%2 draws)"_s.arg(SeedRange(fitReport.Seeds), DrawsName(fitReport.Draws)),
      fit.History.empty() ? QString()
                          : LogSSRText(FieldNumber(fitReport, "log_ssr_start"), undefinedStart, plan.Replications),
      fit.History.empty() ? QString()
                          : LogSSRText(FieldNumber(fitReport, "log_ssr_best"), undefinedBest, plan.Replications),
      u"The mean over the replications whose log SSR is defined; Before is at the scenario's own values"_s);
  const report::Table& heldOutTable = fitReport.Tables.at(1);
  // Read before it is known whether the check ran, so the report must hold this row either way;
  // at() throws without it.
  const std::vector<report::Cell>& heldOut = heldOutTable.Rows.at(0);
  const std::vector<size_t> h = ReportColumns(heldOutTable, kHeldOutColumns);
  const std::optional<double> heldMean = NumberOf(heldOut[h[kHeldOutMean]]);
  const std::optional<double> heldLow = NumberOf(heldOut[h[kHeldOutLow]]);
  const std::optional<double> heldHigh = NumberOf(heldOut[h[kHeldOutHigh]]);
  const int heldUndefined = static_cast<int>(NumberOf(heldOut[h[kHeldOutUndefined]]).value_or(0));
  // The seeds tell whether the check ran: a check in which each replication was undefined still
  // has them and shows "not defined".
  if (!fit.HeldOut.Seeds.empty()) {
    row(u"Mean log SSR, held-out seeds %1"_s.arg(SeedRange(fit.HeldOut.Seeds)), QString(),
        LogSSRText(heldMean, heldUndefined, static_cast<int>(fit.HeldOut.Seeds.size())));
    if (heldLow && heldHigh)
      row(u"95% interval of the held-out mean"_s, QString(),
          u"%1 to %2"_s.arg(ShortNumber(*heldLow), ShortNumber(*heldHigh)));
  } else {
    // Cancelling is named first, so a fit cancelled before anything was defined reads as
    // cancelled.
    row(u"Held-out check"_s, QString(),
        fit.Cancelled ? u"not run (cancelled)"_s : (fit.NothingDefined ? u"not run (nothing fitted)"_s : QString()));
  }

  QString summary = u"%1 evaluations of %2 whole runs each; %3."_s.arg(fit.Evaluations)
                        .arg(plan.Replications)
                        .arg(Qs(fit.StopReason));
  if (fit.Cancelled) summary += u" Cancelled: the best point found so far is kept."_s;
  if (fit.NothingDefined) summary += u" "_s + NothingFittedText(fit.Evaluations);
  // Left out when the fit was cancelled or found nothing, since the sentence claims that the check
  // ran.
  if (!fit.Cancelled && !fit.NothingDefined && fit.StopReason == "time limit reached")
    summary +=
        u" The held-out check on the %1 seeds after the fitting seeds ran after the limit."_s.arg(plan.Replications);
  // By the ranking this sentence describes, a point with 1 undefined replication and a mean of 2.0
  // beats one with 2 undefined and a mean of 1.5.
  if (fit.EvaluationsWithUndefined > 0)
    summary +=
        u" In %1 evaluations the log SSR was not defined for some replications (or the values were refused); "
        u"the search ranks points by fewer such replications first, then by the mean of the defined ones."_s.arg(
            fit.EvaluationsWithUndefined);
  for (const std::string& warning : fit.Warnings) summary += u"\nWarning: "_s + Qs(warning);
  summary_->setText(summary);
  return fit.NothingDefined ? NothingFittedText(fit.Evaluations) : QString();
}

void CalibrateDialog::ExportCsv() { Export(false); }
void CalibrateDialog::ExportJson() { Export(true); }

void CalibrateDialog::Export(bool json) {
  if (!shown_) return;
  // Built afresh from the kept fit, so the file does not depend on the display text in the table.
  const report::Report fitReport = report::CalibrationReport(shown_->Plan, shown_->Result);
  if (json) {
    ExportReportJson(context_, this, *status_, u"Export Calibration"_s, fitReport, u"calibration.json"_s);
    return;
  }
  const QString path = AskCsvPath(context_, this, u"Export Calibration"_s, u"calibration.csv"_s);
  if (path.isEmpty()) return;
  const std::string bytes = report::ReportCsv(fitReport);
  ShowSaved(context_, this, *status_, u"CSV"_s, path,
            WriteTextFile(path, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

void CalibrateDialog::LoadFitted() {
  if (!shown_) return;
  const analysis::FitPlan& plan = shown_->Plan;
  const analysis::FitResult& fit = shown_->Result;
  // The fitted values written as a loaded scenario shows them; only the
  // fitted fields change, and the description gains a note on the fit.
  Fields shown;
  // Fills `shown` with the parameter texts, from which the question, the note and the fields all
  // take their values, so the three agree to the last digit.
  ShowParameters(fit.Fitted.Params, shown);
  // A context without Unsaved skips the question and loads at once; the default answer is No, so a
  // stray Enter keeps the user's values.
  if (context_.Unsaved && context_.Unsaved()) {
    const MessageAnswer answer = context_.Dialogs.ShowMessage(
        this, {AppTitle(), u"The scenario has changes that are not saved. Load the fitted values over them?"_s,
               MessageButtons::YesNo, MessageIcon::Exclamation, MessageAnswer::No,
               u"These fields take the fitted values: %1. A note on the fit is added to the Description; the "
               u"other fields stay as they are."_s.arg(FittedValues(plan, shown).join(u"; "_s))});
    if (answer != MessageAnswer::Yes) return;
  }
  // A second set of fields: handing over `shown` would write the parameters that were not fitted
  // as well.
  Fields changes;
  for (const analysis::FitParameter& p : plan.Parameters) changes.SetText(p.Control, shown.TextOf(p.Control));
  // Read after the question, so the note is added to the Description as it stands now, not as it
  // was when the fit began.
  const Fields now = context_.ReadInputs();
  changes.SetText(control::kDescription,
                  Std(WithNote(Qs(now.TextOf(control::kDescription)), FitNote(plan, fit, shown))));
  context_.WriteInputs(changes);
}

}  // namespace torv::ui
