/*
 * Builds the printable document for one finished run and a file name to save it under. The facts
 * come in already gathered, and blocks are appended in reading order, so the order of the calls is
 * the order on the page. Result grids pass through one converter to become tables, while the curve
 * and the inputs are shaped in place. Nothing is drawn or written to disk here.
 */
#include "report/pdf_run_report.h"

#include <cctype>

#include "report/inputs_as_run.h"

namespace torv::report {

// Row 0 supplies the headings and fixes the width, so every row has one text per heading. A grid
// of one row gives headings and no rows.
PdfTable GridTable(const TextGrid& grid) {
  PdfTable table;
  if (grid.Rows() == 0) return table;
  for (int c = 0; c < grid.Cols(); ++c) table.Headings.push_back(grid.Text(0, c));
  for (int r = 1; r < grid.Rows(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < grid.Cols(); ++c) row.push_back(grid.Text(r, c));
    table.Rows.push_back(std::move(row));
  }
  return table;
}

PdfDocument RunPdf(const RunReportFacts& facts) {
  PdfDocument document;
  const std::string name = facts.ScenarioName.empty() ? "(no run name)" : facts.ScenarioName;
  document.Title = "Torv run report: " + name;
  document.Heading("The run");
  document.Line("Scenario: " + name);
  document.Line("Scenario file: " + (facts.ScenarioFile.empty() ? std::string("(untitled)") : facts.ScenarioFile) +
                (facts.Unsaved ? " (the inputs run differ from the file as saved)" : ""));
  // Tests whether a seed is present, not its value, so a seed of 0 prints as "0".
  document.Line("Seed: " + (facts.Seed ? std::to_string(*facts.Seed) : std::string("from the clock (not known)")));
  document.Line("Draws: " + std::string(DrawSchemeName(facts.Draws)));
  document.Line("Log SSR: " + (facts.Grids.lblLogSSR.empty() ? std::string("(none)") : facts.Grids.lblLogSSR));

  document.Heading("Results");
  document.AddTable(GridTable(facts.Grids.flxCalibration), "Calibration Basics - Retail LM/g");
  document.AddTable(GridTable(facts.Grids.flxOutputStats), "Output Stats");
  document.AddTable(GridTable(facts.Grids.flxContingency), "Large Plant Results.  Simulataneous tests.");
  document.AddTable(GridTable(facts.Grids.flxContingencyLag), "Large Plant Results.  Lagged tests.");

  document.Heading("Retail graph");
  if (facts.RetailCurve) {
    const CurvePoints& curve = *facts.RetailCurve;
    // Filled by position in PdfChart's field order; the empty braces are the marks and the band.
    PdfChart chart{curve.X, curve.Y, curve.XTitle, curve.YTitle, {}, {}, {}, {}};
    for (const ChartMark& mark : CalibrationTargetMarks(facts.Grids.flxCalibration)) {
      chart.MarkX.push_back(mark.X);
      chart.MarkY.push_back(mark.Y);
    }
    document.Line(std::to_string(curve.Values) + " values, " + std::to_string(curve.Zeros) +
                  " of them 0 (counted, not drawn on the log axis); the squares are the calibration targets.");
    document.AddChart(std::move(chart));
  } else {
    document.Line("The run drew no retail curve.");
  }

  document.Heading("Inputs as run");
  // The headings must stay in the order the loop below fills each row.
  PdfTable inputs{{"Page", "Caption", "Control", "Value"}, {}};
  for (const InputAsRun& input : InputsAsRun(facts.Inputs))
    inputs.Rows.push_back({input.Page, input.Caption, input.Control, input.Value});
  document.AddTable(std::move(inputs));
  return document;
}

// Runs of other characters collapse to one '_': " Base case #2 " gives "Base_case_2_report.pdf".
std::string RunReportFileName(const std::string& scenarioName) {
  std::string stem;
  bool inRun = false;
  size_t first = scenarioName.find_first_not_of(" \t");
  size_t last = scenarioName.find_last_not_of(" \t");
  const std::string trimmed = first == std::string::npos ? std::string() : scenarioName.substr(first, last - first + 1);
  for (char ch : trimmed) {
    // The cast matters because isalnum is undefined for negative char values.
    const bool kept = std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '-';
    if (kept) stem += ch;
    else if (!inRun) stem += '_';
    inRun = !kept;
  }
  return (stem.empty() ? std::string("torv") : stem) + "_report.pdf";
}

}  // namespace torv::report
