/*
 * Turns a replication set or a paired comparison into the three forms the runner writes. Each of
 * those functions builds a report::Report from the results and hands it to one renderer, so JSON,
 * CSV and text draw on the same rows. The text renderer walks the sections in order and finds a
 * section's table by its index in the report's table list.
 */
#include "cli/analysis_output.h"

#include <vector>

#include "cli/runner_output.h"
#include "report/replication_reports.h"
#include "report/report_csv.h"
#include "report/report_json.h"
#include "results/text_grid.h"

namespace torv::cli {
namespace {

// The shown columns under their headings.
std::string TableText(const report::Table& table) {
  // ShownColumns gives indices into table.Columns, so c is the place on the page and columns[c]
  // the place in the table and its rows.
  const std::vector<size_t> columns = table.ShownColumns();
  TextGrid grid(static_cast<int>(table.Rows.size()) + 1, static_cast<int>(columns.size()));
  for (size_t c = 0; c < columns.size(); ++c) {
    const int col = static_cast<int>(c);
    grid.SetText(0, col, table.Columns[columns[c]].Heading);
    // Row 0 holds the headings, so data row r goes to grid row r + 1. A row too short to have this
    // column leaves its cell unset instead of being read past its end.
    for (size_t r = 0; r < table.Rows.size(); ++r)
      if (columns[c] < table.Rows[r].size())
        grid.SetText(static_cast<int>(r) + 1, col, table.Rows[r][columns[c]].Shown);
  }
  return AlignedText(grid);
}

std::string LinesText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

std::string ReportText(const report::Report& report) {
  std::string out;
  for (size_t s = 0; s < report.Sections.size(); ++s) {
    const report::Section& section = report.Sections[s];
    if (s > 0) out += "\n";
    out += LinesText(section.Lines);
    // The table is an optional index; when it is absent or past the end, the section still prints
    // its lines before and after.
    if (section.Table && *section.Table < report.Tables.size()) out += TableText(report.Tables[*section.Table]);
    out += LinesText(section.After);
  }
  return out;
}

std::string ReplicationsJson(const analysis::ReplicationSet& set) {
  return report::ReportJson(report::ReplicationsReport(set));
}
std::string ReplicationsCsv(const analysis::ReplicationSet& set) {
  return report::ReportCsv(report::ReplicationsReport(set));
}
std::string ReplicationsText(const analysis::ReplicationSet& set) {
  return ReportText(report::ReplicationsReport(set));
}

std::string ComparisonJson(const analysis::Comparison& c) { return report::ReportJson(report::ComparisonReport(c)); }
std::string ComparisonCsv(const analysis::Comparison& c) { return report::ReportCsv(report::ComparisonReport(c)); }
std::string ComparisonText(const analysis::Comparison& c) { return ReportText(report::ComparisonReport(c)); }

}  // namespace torv::cli
