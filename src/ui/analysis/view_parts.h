#pragma once
// What the analysis views share besides their job: result tables whose cells
// show a short number and keep the exact one, rendered from the report layer's
// tables, the seeds named in their facts, their exports' exact values, and
// saving a file where the window's file dialogs open.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "report/report_table.h"
#include "ui/analysis/analysis_job.h"

class QChart;
class QChartView;
class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QWidget;

namespace torv::ui {

class ParameterTable;

// What a view's job says, for views that keep the results on show when a run
// does not finish: `what` as a sentence starts ("The study"), `name` as a line
// starts ("Study"), `are` the verb that goes with it ("was", "were").
JobWords KeepingShownWords(const QString& starting, const QString& what, const QString& name, const QString& are);

// A read-only table with these headings, one row a line: the first column
// takes what is left, the others keep their widths.
QTableWidget* PlainTable(const QString& name, const QStringList& headings);
// A read-only table with these headings: the numbers keep their widths; the
// first column takes what is left, shortened in the middle where the view is
// narrow.
QTableWidget* ResultTable(const QString& name, const QStringList& headings);
// A number cell: the short text on show, the exact value behind it and in
// its hint; empty for no value.
QTableWidgetItem* NumberItem(const std::optional<double>& value);
// A report cell's number: a whole number (a count, or a mean of counts that
// came out whole) as a whole number ("50000", not "5E+04"), any other as
// NumberItem shows it.
QTableWidgetItem* CountOrNumberItem(const std::optional<double>& value);
// A cell of the row of `statistic` (a name of analysis::StatisticNames) in
// the column whose report key is `column`. A value in a concentration's own
// unit (its mean, spread, interval, difference) is written as every
// concentration is, four significant digits in E notation ("2.886E-04"), so
// a column never mixes "5.99E-06" with "0.0002886"; counts as counts; any
// other value as NumberItem shows it.
QTableWidgetItem* StatisticCellItem(const QString& statistic, std::string_view column,
                                    const std::optional<double>& value);
// A text cell, the whole text in its hint.
QTableWidgetItem* TextItem(const QString& text);

// A column of a view's table: the report column it shows, by its key (the
// report's CSV heading), and the window's own heading for it.
struct ViewColumn {
  const char* Key;
  QString Heading;
};
QStringList Headings(std::span<const ViewColumn> columns);
// Where each view column stands in the report's table.
std::vector<size_t> ReportColumns(const report::Table& table, std::span<const ViewColumn> columns);
// A cell's exact number (a count as a number too); none for no value or a text.
std::optional<double> NumberOf(const report::Cell& cell);
// A cell's exact text; empty for no value or a number.
QString TextOf(const report::Cell& cell);
// The value of the report's JSON member `key` (a single value); none when
// the report has no such member.
std::optional<double> FieldNumber(const report::Report& report, std::string_view key);

// A new chart for `view`, with the look the analysis charts share: smooth
// lines, narrow margins, the legend below. The view shows it once the chart
// is built (QChartView::setChart).
QChart* AnalysisChart(QChartView& view, const QString& name);

// The bold line that says the inputs changed since the results on show;
// hidden until they do.
QLabel* StaleLabel(const QString& text, const char* name);

// "seed 7", "seeds 7 to 22"; empty for none.
QString SeedsText(const std::vector<uint32_t>& seeds);

// The first lines of an export: its title, then an item and its value a line.
QString ExportHead(const QString& title, const std::vector<std::pair<QString, QString>>& items);

// The exact value for a file; empty for no value.
QString ExactText(const std::optional<double>& value);
// A report cell's exact value for a file: a number with every digit, a count
// in decimal, a text as it is; empty for no value.
QString ExactText(const report::Cell& cell);

// The path the user gives to save to, `name` offered in the folder the
// window's file dialogs open in, with `suffix` added when it has none; empty
// when the user cancels.
QString AskSavePath(const AnalysisContext& context, QWidget* view, const QString& title, const QString& filter,
                    const QString& name, const QString& suffix);
// The same for a CSV file.
QString AskCsvPath(const AnalysisContext& context, QWidget* view, const QString& title, const QString& name);
// After a save: the error in a message, or "<what> saved to <path>" on the
// status line.
void ShowSaved(const AnalysisContext& context, QWidget* view, QLabel& status, const QString& what, const QString& path,
               const QString& error);
// Export JSON: asks where (`name` offered) and writes the report's JSON, the
// same bytes as the command line's --json; then as ShowSaved.
void ExportReportJson(const AnalysisContext& context, QWidget* view, QLabel& status, const QString& title,
                      const report::Report& report, const QString& name);

// Save Chart: asks where (`name` offered in the folder the window's file
// dialogs open in) and, for a PNG, at what size, and saves the chart with
// `caption` (ChartCaption) under it; then as ShowSaved.
void SaveChart(const AnalysisContext& context, QWidget* view, QLabel& status, QWidget& chart, const QString& name,
               const QString& caption);

// The boxes a study dialog (Calibrate, Sensitivity) runs from: the inputs
// it varies (the added mean to begin with), R, the base seed and the draws
// (keyed by default: a small change of an input then moves the result a
// little). Named after the study ("spnCalibrateReplications").
struct StudyBoxes {
  ParameterTable* Parameters;
  QSpinBox* Replications;
  QLineEdit* Seed;
  QComboBox* Draws;
};
StudyBoxes MakeStudyBoxes(const AnalysisContext& context, const QString& study, const QString& replicationsHint);

// The parts of a study dialog: the inputs it varies, its replications box, the draws box's label, the Run button with
// the job's progress beside it.
QGroupBox* ParametersFrame(const char* name, const QString& title, ParameterTable* parameters);
QSpinBox* ReplicationsBox(const QString& name, const QString& hint);
QLabel* DrawsLabel(QComboBox* draws);
QHBoxLayout* RunLine(QPushButton* run, AnalysisJob& job, const QString& name);
// Lays out a study dialog: the inputs, the settings, the Run line and the
// result (stretched by `resultStretch`) scroll on a small screen; the layout
// returned takes what stays in view below them.
QVBoxLayout* ScrollingStudy(QDialog& dialog, QWidget* parameters, QWidget* settings, QHBoxLayout* runLine,
                            QWidget* result, int resultStretch);
// The "Now" column of `parameters` follows the fields, and `busy` is told
// while the job runs.
void FollowFieldsAndJob(const AnalysisContext& context, ParameterTable* parameters, AnalysisJob& job, QObject* view,
                        const std::function<void(bool busy)>& busy);

}  // namespace torv::ui
