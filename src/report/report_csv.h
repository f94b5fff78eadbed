#pragma once
// The one CSV writer: fields joined by commas, lines ended by CR LF, a field
// quoted with its quotes doubled.
#include <string>
#include <string_view>
#include <vector>

#include "report/report_table.h"

namespace torv::report {

enum class Quoting {
  Always,       // a text value: the runner's tables quote every name, so programs tell names from numbers
  WhereNeeded,  // only a field holding a comma, a quote or a line break
};

std::string CsvField(std::string_view text, Quoting quoting);
// The fields, each quoted where needed, as one line.
std::string CsvLine(const std::vector<std::string>& fields);

// The CSV text of one cell: a number with every digit needed to read it back
// (none when it is not finite, as in the JSON), a count in decimal, a text
// always quoted, nothing for no value.
std::string CsvCell(const Value& value);

// The report's main table: its CSV headings, then a line per row, each
// ending with the draws' name under "draws", so a table read on its own still
// says which draws gave it.
std::string ReportCsv(const Report& report);

}  // namespace torv::report
