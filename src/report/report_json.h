#pragma once
// The one JSON writer: a report as one object, "base_seed" and "draws" first,
// then its fields in order, indented by two. The same report gives the same
// bytes.
#include <string>

#include "report/report_table.h"

namespace torv::report {

// No value and a number that is not finite are null; counts are integers,
// other numbers keep every digit needed to read them back.
std::string ReportJson(const Report& report);

}  // namespace torv::report
