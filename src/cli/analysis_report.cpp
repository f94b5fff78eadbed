/*
 * Adds the optional PDF to an analysis command. ReportOutputs names the file early so it can be
 * checked with the other outputs, and WithAnalysisReport later puts the settings lines with the
 * report's tables, writes the file and folds a failure into the exit status.
 */
#include "cli/analysis_report.h"

#include "cli/analysis_io.h"
#include "report/pdf_report.h"

namespace torv::cli {

std::vector<OutputFile> ReportOutputs(const ReplicationOptions& options) {
  if (!options.Report) return {};
  return {{*options.Report, "report", {}, "--report"}};
}

std::vector<std::string> AnalysisSettings(const std::string& command, const std::vector<std::string>& scenarios,
                                          const ReplicationOptions& options, const report::Report& report) {
  std::vector<std::string> lines{"Command: " + command};
  // Exactly two scenarios are labelled A and B; any other count gets one plain line each.
  if (scenarios.size() == 2) {
    lines.push_back("Scenario A: " + scenarios[0]);
    lines.push_back("Scenario B: " + scenarios[1]);
  } else {
    for (const std::string& scenario : scenarios) lines.push_back("Scenario: " + scenario);
  }
  lines.push_back("Replications: " + std::to_string(options.Replications));
  // The seed is read from the report because options.Seed is empty when none was given, and that
  // emptiness adds the note.
  lines.push_back("Base seed: " + std::to_string(report.BaseSeed) + (options.Seed ? "" : " (from the clock)"));
  if (!report.Seeds.empty()) {
    std::string seeds = std::to_string(report.Seeds.size()) + " seeds: " + std::to_string(report.Seeds.front());
    // Seeds 7, 8 and 9 read "3 seeds: 7 ... 9", seeds 7 and 8 read "2 seeds: 7, 8", and a single
    // seed is not repeated.
    if (report.Seeds.size() > 1)
      seeds += (report.Seeds.size() > 2 ? " ... " : ", ") + std::to_string(report.Seeds.back());
    lines.push_back(seeds);
  }
  lines.push_back("Draws: " + std::string(DrawSchemeName(report.Draws)));
  return lines;
}

int WithAnalysisReport(int status, const ReplicationOptions& options, const std::string& command,
                       const std::vector<std::string>& scenarios, const report::Report& report) {
  // Without --report the status passes through unchanged. A written report keeps an earlier
  // failure, and a failed write overrides an earlier success.
  if (!options.Report) return status;
  const report::PdfDocument document =
      report::AnalysisPdf("Torv " + command + " report", AnalysisSettings(command, scenarios, options, report), report);
  const std::string error = report::WritePdfReport(document, *options.Report);
  if (error.empty()) return status;
  PrintError(error);
  return kFailure;
}

}  // namespace torv::cli
