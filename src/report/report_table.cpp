/*
 * Builds the cells, sections and fields that reports are made of, and picks the columns each
 * output uses. A cell pairs the exact value with its printed text, so rounding for readers does
 * not touch what the CSV and JSON get. Sections and fields hold a table's index rather than the
 * table, so the tables' order must not change once they refer to it.
 */
#include "report/report_table.h"

#include <cstdio>
#include <utility>

namespace torv::report {
namespace {

// The member pointer says which of a column's three texts must be filled for the column to count.
std::vector<size_t> ColumnsWith(const Table& table, std::string Column::*key) {
  std::vector<size_t> out;
  for (size_t c = 0; c < table.Columns.size(); ++c)
    if (!(table.Columns[c].*key).empty()) out.push_back(c);
  return out;
}

}  // namespace

std::string ShortNumber(double value) {
  char text[32];
  // 1234567 becomes "1.235e+06" and 0.5 stays "0.5"; the longest results fit the buffer easily.
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

Value NumberValue(const std::optional<double>& value) {
  if (value) return *value;
  return {};
}

Cell Number(const std::optional<double>& value) { return value ? Cell{*value, ShortNumber(*value)} : Cell{}; }

// The given text is kept even when there is no value, so a cell can read "refused" with nothing
// exact behind it.
Cell Number(const std::optional<double>& value, std::string shown) {
  return Cell{NumberValue(value), std::move(shown)};
}

Cell Count(long long count) { return Cell{count, std::to_string(count)}; }

Cell Text(std::string text) { return Cell{text, text}; }

Cell Range(const std::optional<double>& low, const std::optional<double>& high) {
  if (!low || !high) return Cell{};
  return Cell{{}, ShortNumber(*low) + " to " + ShortNumber(*high)};
}

std::vector<size_t> Table::ShownColumns() const { return ColumnsWith(*this, &Column::Heading); }
std::vector<size_t> Table::CsvColumns() const { return ColumnsWith(*this, &Column::CsvKey); }

std::vector<size_t> Table::JsonColumns() const {
  // An explicit order is returned as it stands, without dropping columns that have no JSON key.
  return JsonOrder.empty() ? ColumnsWith(*this, &Column::JsonKey) : JsonOrder;
}

// Returns the first match; an empty key would match a column that is left out of the CSV.
std::optional<size_t> Table::ColumnByCsvKey(const std::string& key) const {
  for (size_t c = 0; c < Columns.size(); ++c)
    if (Columns[c].CsvKey == key) return c;
  return std::nullopt;
}

Section LinesSection(std::vector<std::string> lines) { return Section{std::move(lines), std::nullopt, {}}; }

Section TableSection(size_t table, std::vector<std::string> lines, std::vector<std::string> after) {
  return Section{std::move(lines), table, std::move(after)};
}

Field SingleField(std::string key, Value value) {
  return Field{std::move(key), Field::Form::Single, std::move(value), {}, 0, {}};
}

Field ListField(std::string key, std::vector<Value> items) {
  return Field{std::move(key), Field::Form::List, {}, std::move(items), 0, {}};
}

Field SeedsField(const std::vector<uint32_t>& seeds) {
  std::vector<Value> items;
  // The cast selects the whole-count alternative of Value, so seeds are written as integers.
  for (uint32_t seed : seeds) items.emplace_back(static_cast<long long>(seed));
  return ListField("seeds", std::move(items));
}

Field TableField(std::string key, size_t table, Field::Form form) {
  return Field{std::move(key), form, {}, {}, table, {}};
}

Field GroupField(std::string key, std::vector<Field> fields) {
  return Field{std::move(key), Field::Form::Group, {}, {}, 0, std::move(fields)};
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\nb\n" gives "a" and "b" with no empty line at the end, while "a\n\nb" keeps its blank
  // middle line. A last line without a line break is kept too.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace torv::report
