#include "ui/analysis/view_parts.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <stdexcept>

#include "ui/analysis/analysis_job.h"
#include "ui/pages/controls.h"
#include "ui/run/results_export.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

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

QStringList Headings(std::span<const ViewColumn> columns) {
  QStringList headings;
  for (const ViewColumn& column : columns) headings << column.Heading;
  return headings;
}

std::vector<size_t> ReportColumns(const report::Table& table, std::span<const ViewColumn> columns) {
  std::vector<size_t> at;
  for (const ViewColumn& column : columns) {
    const std::optional<size_t> c = table.ColumnByCsvKey(column.Key);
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
    if (field.Key != key || field.As != report::Field::Form::Single) continue;
    return NumberOf(report::Cell{field.Single, {}});
  }
  return std::nullopt;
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
  return u"seeds %1 to %2"_s.arg(seeds.front()).arg(seeds.back());
}

QString ExactText(const std::optional<double>& value) { return value ? ExactNumber(*value) : QString(); }

QString ExactText(const report::Cell& cell) {
  if (const long long* count = std::get_if<long long>(&cell.Exact)) return QString::number(*count);
  if (std::holds_alternative<std::string>(cell.Exact)) return TextOf(cell);
  return ExactText(NumberOf(cell));
}

QString AskSavePath(const AnalysisContext& context, QWidget* view, const QString& title, const QString& filter,
                    const QString& name, const QString& suffix) {
  const QString folder = context.FolderNow();
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  return WithSuffix(context.Dialogs.AskPath(view, {FileDialogKind::Save, title, filter, start, suffix}), suffix);
}

void ShowSaved(const AnalysisContext& context, QWidget* view, QLabel& status, const QString& what, const QString& path,
               const QString& error) {
  if (!error.isEmpty()) {
    context.Dialogs.ShowMessage(view,
                                {AppTitle(), error, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok});
    return;
  }
  status.setText(u"%1 saved to %2"_s.arg(what, QDir::toNativeSeparators(path)));
}

}  // namespace torv::ui
