#pragma once
// What the analysis views share besides their job: result tables whose cells
// show a short number and keep the exact one, rendered from the report layer's
// tables, the seeds named in their facts, their exports' exact values, and
// saving a file where the window's file dialogs open.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "report/report_table.h"

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace torv::ui {

struct AnalysisContext;

// A read-only table with these headings: the numbers keep their widths; the
// first column takes what is left, shortened in the middle where the view is
// narrow.
QTableWidget* ResultTable(const QString& name, const QStringList& headings);
// A number cell: the short text on show, the exact value behind it and in
// its hint; empty for no value.
QTableWidgetItem* NumberItem(const std::optional<double>& value);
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

// The bold line that says the inputs changed since the results on show;
// hidden until they do.
QLabel* StaleLabel(const QString& text, const char* name);

// "seed 7", "seeds 7 to 22"; empty for none.
QString SeedsText(const std::vector<uint32_t>& seeds);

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
// After a save: the error in a message, or "<what> saved to <path>" on the
// status line.
void ShowSaved(const AnalysisContext& context, QWidget* view, QLabel& status, const QString& what, const QString& path,
               const QString& error);

}  // namespace torv::ui
