#pragma once
// --report PATH.pdf on replicate, compare, calibrate and sensitivity: the
// analysis's report tables under its settings (scenarios, seeds, draws) as
// one PDF, checked with the command's other outputs before any work.
#include <string>
#include <vector>

#include "cli/replication_options.h"
#include "inputs/output_paths.h"
#include "report/report_table.h"

namespace torv::cli {

// The report's file as an output to check with the others; none when not asked for.
std::vector<OutputFile> ReportOutputs(const ReplicationOptions& options);

// The settings lines of an analysis's report.
std::vector<std::string> AnalysisSettings(const std::string& command, const std::vector<std::string>& scenarios,
                                          const ReplicationOptions& options, const report::Report& report);

// Writes the report when --report was given: `status`, or kFailure with the
// reason printed when the file cannot be written.
int WithAnalysisReport(int status, const ReplicationOptions& options, const std::string& command,
                       const std::vector<std::string>& scenarios, const report::Report& report);

}  // namespace torv::cli
