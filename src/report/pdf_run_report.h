#pragma once
// The report of one run as a document: what was run (scenario, seed, draws),
// the log SSR, the four result grids as shown, the retail graph with the
// calibration targets, and every input as the run read it.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/draw_scheme.h"
#include "inputs/fields.h"
#include "report/pdf_report.h"
#include "results/graph_curve.h"
#include "results/result_grids.h"

namespace torv::report {

struct RunReportFacts {
  std::string ScenarioName;      // txtRunName as run
  std::string ScenarioFile;      // the file run; empty when untitled
  bool Unsaved = false;          // the fields run differed from that file
  std::optional<uint32_t> Seed;  // none: seeded from the clock and not known
  DrawScheme Draws = DrawScheme::Sequential;
  Fields Inputs;                           // every input as the run read it
  ResultGrids Grids;                       // the grids and log SSR as the run left them
  std::optional<CurvePoints> RetailCurve;  // none: the run drew no retail curve
};

// The heading row of a grid as the table's headings, its other rows as rows.
PdfTable GridTable(const TextGrid& grid);

PdfDocument RunPdf(const RunReportFacts& facts);

// The default name of a run's report: "<scenario>_report.pdf", the scenario's
// name with anything but letters, digits, '_', '.' and '-' made '_' ("torv"
// when it is empty).
std::string RunReportFileName(const std::string& scenarioName);

}  // namespace torv::report
