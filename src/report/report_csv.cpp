/*
 * Writes CSV text, both for single fields and lines and for a report's main table. Cells are
 * converted and quoted one by one first and joined afterwards, so the joining step must receive
 * fields that are already quoted. Tables after the first are not written.
 */
#include "report/report_csv.h"

#include <cmath>

#include "support/number_text.h"

namespace torv::report {
namespace {

bool NeedsQuotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line + "\r\n";
}

// One overload for each alternative of Value, as std::visit requires; a new alternative needs its
// own here.
struct CsvCellText {
  std::string operator()(std::monostate) const { return {}; }
  std::string operator()(double value) const { return std::isfinite(value) ? FormatRoundTrip(value) : std::string(); }
  std::string operator()(long long count) const { return std::to_string(count); }
  std::string operator()(const std::string& text) const { return CsvField(text, Quoting::Always); }
  std::string operator()(YesNo flag) const { return flag.Yes ? "true" : "false"; }
};

}  // namespace

std::string CsvField(std::string_view text, Quoting quoting) {
  if (quoting == Quoting::WhereNeeded && !NeedsQuotes(text)) return std::string(text);
  std::string out = "\"";
  // A quote inside the text becomes two, so a"b is written as "a""b".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::vector<std::string> quoted;
  for (const std::string& field : fields) quoted.push_back(CsvField(field, Quoting::WhereNeeded));
  return Joined(quoted);
}

std::string CsvCell(const Value& value) { return std::visit(CsvCellText{}, value); }

std::string ReportCsv(const Report& report) {
  if (report.Tables.empty()) return {};
  const Table& table = report.Tables.front();
  const std::vector<size_t> columns = table.CsvColumns();
  const std::string draws = CsvField(DrawSchemeName(report.Draws), Quoting::WhereNeeded);
  std::vector<std::string> headings;
  for (size_t c : columns) headings.push_back(CsvField(table.Columns[c].CsvKey, Quoting::WhereNeeded));
  headings.push_back("draws");
  std::string out = Joined(headings);
  for (const std::vector<Cell>& row : table.Rows) {
    std::vector<std::string> fields;
    // A row shorter than the columns is filled with empty fields, which keeps "draws" under its
    // heading.
    for (size_t c : columns) fields.push_back(c < row.size() ? CsvCell(row[c].Exact) : std::string());
    fields.push_back(draws);
    // Joined and not CsvLine: text cells already carry their quotes, and CsvLine would quote them
    // a second time.
    out += Joined(fields);
  }
  return out;
}

}  // namespace torv::report
