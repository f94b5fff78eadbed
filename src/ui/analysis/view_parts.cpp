/*
 * Builds the widgets, table cells, texts and save steps that the analysis views are put together
 * from. Report cells become optional numbers or texts, and these become table items that show a
 * short form and carry the exact value, or exact text for an export. A JSON or chart save asks for
 * a path, stops quietly if there is none, and ends in one shared step that shows an error message
 * or a status line. Widgets are created without a parent and come under Qt's ownership once they
 * are placed in a layout or dialog.
 */
#include "ui/analysis/view_parts.h"

#include <cmath>
#include <set>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "analysis/statistic_table.h"
#include "report/report_json.h"
#include "ui/analysis/analysis_job.h"
#include "ui/named_controls.h"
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

JobWords KeepingShownWords(const QString& starting, const QString& what, const QString& name, const QString& are) {
  const QString kept = u"the results on show are as they were."_s;
  JobWords words;
  words.Starting = starting;
  words.What = what;
  // The %1 stays in the finished text as a place to be filled later; joining with + rather than
  // arg leaves it untouched.
  words.Stopped = what + u" stopped: %1. The results on show are as they were."_s;
  words.Cancelled = name + u" cancelled; "_s + kept;
  // One arg call fills both markers in a single pass, so a percent marker inside `what` is not
  // taken for a place to put `are`.
  words.Refused = u"%1 %2 refused; "_s.arg(what, are) + kept;
  words.Finished = name + u" finished."_s;
  words.Warned = name + u" finished, but some results are not finite numbers."_s;
  return words;
}

QTableWidget* PlainTable(const QString& name, const QStringList& headings) {
  auto* table = new QTableWidget(0, static_cast<int>(headings.size()));
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headings);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // This must follow the call for all columns, which would otherwise set the first column back to
  // fitting its contents.
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The vertical header still governs row heights while hidden.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  return table;
}

QTableWidget* ResultTable(const QString& name, const QStringList& headings) {
  QTableWidget* table = PlainTable(name, headings);
  table->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table->setAlternatingRowColors(true);
  // The names are shortened where the page is narrow (the whole name is
  // their hint).
  table->setTextElideMode(Qt::ElideMiddle);
  return table;
}

QTableWidgetItem* NumberItem(const std::optional<double>& value) {
  // With no value the item has blank text, no user-role data and no hint, so code that reads the
  // role can tell a missing value from a zero.
  auto* item = new QTableWidgetItem(value ? ShortNumber(*value) : QString());
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (value) {
    item->setData(Qt::UserRole, *value);
    item->setToolTip(ExactNumber(*value));
  }
  return item;
}

QTableWidgetItem* CountOrNumberItem(const std::optional<double>& value) {
  QTableWidgetItem* item = NumberItem(value);
  // Below 1e15 a whole double is exact and fits a long long, and NaN and infinity fail the first
  // comparison. So 50000 is rewritten as "50000", while 2.5 differs from its truncation and keeps
  // the short text. Only the text changes; the exact value and the hint stay as NumberItem set
  // them.
  if (value && std::fabs(*value) < 1e15 && *value == std::trunc(*value))
    item->setText(QString::number(static_cast<long long>(*value)));
  return item;
}

QTableWidgetItem* StatisticCellItem(const QString& statistic, std::string_view column,
                                    const std::optional<double>& value) {
  // The columns in the statistic's own unit, in every view that shows one.
  static const std::set<std::string_view> kInUnit{"mean",   "sd",     "median",   "p025",          "p975",
                                                  "se",     "ci_low", "ci_high",  "bootstrap_low", "bootstrap_high",
                                                  "mean_a", "mean_b", "mean_diff"};
  const std::optional<analysis::StatisticKey> key = analysis::StatisticNamed(statistic.toStdString());
  // Zero goes this way too, so it reads "0" and not "0.000E+00". An unknown statistic name is no
  // error here; its value is shown in the general form.
  if (!value || *value == 0 || !key || !analysis::IsConcentration(*key) || !kInUnit.contains(column) ||
      !std::isfinite(*value))
    return CountOrNumberItem(value);
  QTableWidgetItem* item = NumberItem(value);
  // Three digits after the point make four significant ones: 0.0002886 becomes "2.886E-04".
  item->setText(QString::number(*value, 'E', 3));
  return item;
}

QTableWidgetItem* TextItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(text);
  return item;
}

QStringList Headings(std::span<const ViewColumn> columns) {
  QStringList headings;
  for (const ViewColumn& column : columns) headings << column.Heading;
  return headings;
}

std::vector<size_t> ReportColumns(const report::Table& table, std::span<const ViewColumn> columns) {
  std::vector<size_t> at;
  // The indexes are added in the order of `columns`, so at[i] belongs to columns[i].
  for (const ViewColumn& column : columns) {
    const std::optional<size_t> c = table.ColumnByCsvKey(column.Key);
    // A key the report lacks means the view and the report disagree in code, so it throws instead
    // of showing an empty column.
    if (!c) throw std::logic_error(std::string("the report has no column ") + column.Key);
    at.push_back(*c);
  }
  return at;
}

std::optional<double> NumberOf(const report::Cell& cell) {
  if (const double* number = std::get_if<double>(&cell.Exact)) return *number;
  if (const long long* count = std::get_if<long long>(&cell.Exact)) return static_cast<double>(*count);
  return std::nullopt;
}

QString TextOf(const report::Cell& cell) {
  const std::string* text = std::get_if<std::string>(&cell.Exact);
  return text ? Qs(*text) : QString();
}

std::optional<double> FieldNumber(const report::Report& report, std::string_view key) {
  for (const report::Field& field : report.Fields) {
    // A field with the right key but another form is passed over, and the search goes on.
    if (field.Key != key || field.As != report::Field::Form::Single) continue;
    // Wrapping the value in a cell reuses NumberOf, so a count comes back as a double and a text
    // as no value.
    return NumberOf(report::Cell{field.Single, {}});
  }
  return std::nullopt;
}

QChart* AnalysisChart(QChartView& view, const QString& name) {
  view.setObjectName(name);
  view.setRenderHint(QPainter::Antialiasing);
  // The chart is not set on the view here, so the caller owns it until it calls setChart.
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

QLabel* StaleLabel(const QString& text, const char* name) {
  QLabel* marker = Label(text, name);
  QFont bold = marker->font();
  bold.setBold(true);
  marker->setFont(bold);
  marker->setStyleSheet(u"color: #a03000;"_s);
  marker->hide();
  return marker;
}

QString SeedsText(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return {};
  if (seeds.size() == 1) return u"seed %1"_s.arg(seeds.front());
  // Only the two ends are read, so the text describes seeds that are consecutive and in rising
  // order, such as 7, 8, 9 as "seeds 7 to 9".
  return u"seeds %1 to %2"_s.arg(seeds.front()).arg(seeds.back());
}

QString ExportHead(const QString& title, const std::vector<std::pair<QString, QString>>& items) {
  QString head = CsvLine({title});
  head += CsvLine({u"Item"_s, u"Value"_s});
  for (const auto& [item, value] : items) head += CsvLine({item, value});
  return head;
}

QString ExactText(const std::optional<double>& value) { return value ? ExactNumber(*value) : QString(); }

QString ExactText(const report::Cell& cell) {
  // Counts are handled before NumberOf, whose conversion to double can lose digits above 2^53:
  // 9007199254740993 would come out as 9007199254740992.
  if (const long long* count = std::get_if<long long>(&cell.Exact)) return QString::number(*count);
  if (std::holds_alternative<std::string>(cell.Exact)) return TextOf(cell);
  return ExactText(NumberOf(cell));
}

QString AskSavePath(const AnalysisContext& context, QWidget* view, const QString& title, const QString& filter,
                    const QString& name, const QString& suffix) {
  const QString folder = context.FolderNow();
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  // Callers take an empty result for a cancelled dialog, so WithSuffix has to leave an empty path
  // empty.
  return WithSuffix(context.Dialogs.AskPath(view, {FileDialogKind::Save, title, filter, start, suffix}), suffix);
}

QString AskCsvPath(const AnalysisContext& context, QWidget* view, const QString& title, const QString& name) {
  return AskSavePath(context, view, title, u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"_s, name, u"csv"_s);
}

void ShowSaved(const AnalysisContext& context, QWidget* view, QLabel& status, const QString& what, const QString& path,
               const QString& error) {
  // An empty error text means success; on failure the status line keeps what it said before.
  if (!error.isEmpty()) {
    context.Dialogs.ShowMessage(view,
                                {AppTitle(), error, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok});
    return;
  }
  status.setText(u"%1 saved to %2"_s.arg(what, QDir::toNativeSeparators(path)));
}

void ExportReportJson(const AnalysisContext& context, QWidget* view, QLabel& status, const QString& title,
                      const report::Report& report, const QString& name) {
  const QString path =
      AskSavePath(context, view, title, u"JSON Files (*.json)|*.json|All Files (*.*)|*.*"_s, name, u"json"_s);
  if (path.isEmpty()) return;
  const std::string bytes = report::ReportJson(report);
  // The file is written while the arguments are evaluated, and the error text that returns is what
  // ShowSaved reports. The byte count is passed along, so the conversion does not stop at a zero
  // byte.
  ShowSaved(context, view, status, u"JSON"_s, path,
            WriteTextFile(path, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

void SaveChart(const AnalysisContext& context, QWidget* view, QLabel& status, QWidget& chart, const QString& name,
               const QString& caption) {
  const ChartSaveOutcome saved = AskAndSaveChart(context.Dialogs, view, chart, context.FolderNow(), name, caption);
  if (saved.Path.isEmpty()) return;
  ShowSaved(context, view, status, u"Chart"_s, saved.Path, saved.Error);
}

StudyBoxes MakeStudyBoxes(const AnalysisContext& context, const QString& study, const QString& replicationsHint) {
  // The initialisers follow the member order of StudyBoxes. For the study "Calibrate" the names
  // come out as spnCalibrateReplications, edtCalibrateSeed and cboCalibrateDraws. The temporary
  // Latin-1 bytes live until the whole initialisation ends, so the pointer is valid during the
  // DrawsChoice call.
  StudyBoxes boxes{new ParameterTable(context.ReadInputs, study),
                   ReplicationsBox(u"spn%1Replications"_s.arg(study), replicationsHint),
                   SeedBox(u"edt%1Seed"_s.arg(study)),
                   DrawsChoice(u"cbo%1Draws"_s.arg(study).toLatin1().constData(), DrawScheme::Keyed)};
  boxes.Parameters->Add("txtCEAddMean");
  return boxes;
}

QGroupBox* ParametersFrame(const char* name, const QString& title, ParameterTable* parameters) {
  QGroupBox* frame = Frame(name, title);
  // Giving the frame to the layout's constructor installs the layout, and adding the table then
  // makes the frame its parent.
  auto* box = new QVBoxLayout(frame);
  box->addWidget(parameters);
  return frame;
}

QSpinBox* ReplicationsBox(const QString& name, const QString& hint) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(1, 10000);
  box->setValue(8);
  box->setToolTip(hint);
  return box;
}

QLabel* DrawsLabel(QComboBox* draws) {
  QLabel* label = Label(u"Random numbers:"_s);
  label->setBuddy(draws);
  // The hint is copied once, so the draws box must have its own hint before this call.
  label->setToolTip(draws->toolTip());
  return label;
}

QHBoxLayout* RunLine(QPushButton* run, AnalysisJob& job, const QString& name) {
  auto* line = new QHBoxLayout;
  line->addWidget(run);
  // The stretch of 1 gives the progress display the spare width, and the button keeps its size.
  line->addWidget(new JobProgress(job, name), 1);
  return line;
}

QVBoxLayout* ScrollingStudy(QDialog& dialog, QWidget* parameters, QWidget* settings, QHBoxLayout* runLine,
                            QWidget* result, int resultStretch) {
  auto* body = new QWidget;
  auto* content = new QVBoxLayout(body);
  content->setContentsMargins(0, 0, 0, 0);
  // Spare height is shared between the inputs, with weight 2, and the result, with weight
  // `resultStretch`; the settings and the Run line take none.
  content->addWidget(parameters, 2);
  content->addWidget(settings);
  content->addLayout(runLine);
  content->addWidget(result, resultStretch);
  // This becomes the dialog's own layout, so the dialog must not have one already.
  auto* page = new QVBoxLayout(&dialog);
  // Only the scrolling area stretches, so what the caller adds below keeps its natural height.
  page->addWidget(ScrollingArea(body), 1);
  return page;
}

void FollowFieldsAndJob(const AnalysisContext& context, ParameterTable* parameters, AnalysisJob& job, QObject* view,
                        const std::function<void(bool busy)>& busy) {
  QObject::connect(&context.Watch, &FieldWatch::changed, parameters, &ParameterTable::RefreshNow);
  // The lambdas copy `busy`, because the caller's reference may be gone when the job starts. With
  // `view` as the context, Qt drops both connections when the view is destroyed.
  QObject::connect(&job, &AnalysisJob::started, view, [busy] { busy(true); });
  QObject::connect(&job, &AnalysisJob::finished, view, [busy] { busy(false); });
}

}  // namespace torv::ui
