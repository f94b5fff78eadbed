#pragma once
// What the analysis views share besides their job: result tables whose cells
// show a short number and keep the exact one, the seeds named in their facts,
// their exports' CSV lines, and saving a file where the window's file
// dialogs open.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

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

// The bold line that says the inputs changed since the results on show;
// hidden until they do.
QLabel* StaleLabel(const QString& text, const char* name);

// "seed 7", "seeds 7 to 22"; empty for none.
QString SeedsText(const std::vector<uint32_t>& seeds);

// A line of a CSV file, its fields quoted as needed, ended by CR LF.
QString CsvLine(const QStringList& fields);
// The exact value for a file; empty for no value.
QString ExactText(const std::optional<double>& value);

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
