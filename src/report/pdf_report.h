#pragma once
// A report as a printable document: a title, then headings, lines of text,
// tables and curve charts in reading order, laid out on A4 pages and written
// as one PDF. The runner and the window write their reports through it, so a
// run gives the same document whichever of them wrote it.
//
// The same document gives the same bytes: the PDF carries no creation date
// and no other trace of the time or place it was written.
#include <filesystem>
#include <string>
#include <vector>

#include "report/report_table.h"

namespace torv::report {

// A table as drawn: a heading over each column and the text of each cell.
// Columns whose cells are all numbers (or empty) are aligned to the right.
struct PdfTable {
  std::vector<std::string> Headings;
  std::vector<std::vector<std::string>> Rows;  // each with one text per heading
};

// The shown columns of a report table, under their headings, each cell as
// it is shown.
PdfTable PdfTableOf(const Table& table);

// A curve drawn through its points, with optional marks (targets) beside it.
// Axes are linear on the values given; a log scale is drawn by giving log10
// values and saying so in the axis title.
struct PdfChart {
  std::vector<double> X, Y;
  std::string XTitle, YTitle;
  std::vector<double> MarkX, MarkY;  // points drawn as small squares; empty when none
  // A band about the curve (an interval at each X), drawn as two thin grey
  // lines; empty when none, and broken where a bound is not a finite number.
  std::vector<double> BandLow, BandHigh;
};

// Horizontal bars about a base (drawn as a line at 0): one row per label,
// each with a bar to its change at the low and one to its change at the high
// value, and whiskers for their intervals. NaN where a value is not known;
// that bar or whisker is then left out.
struct PdfBars {
  std::vector<std::string> Labels;
  std::vector<double> Low, High;  // change at low and at high from the base
  std::vector<double> LowCiLow, LowCiHigh, HighCiLow, HighCiHigh;
  std::string XTitle;
};

struct PdfBlock {
  enum class Kind { Heading, Line, Table, Chart, Bars };
  Kind As = Kind::Line;
  std::string Text;  // a heading's or a line's text; a table's or chart's caption (may be empty)
  PdfTable Table;
  PdfChart Chart;
  PdfBars Bars;
};

struct PdfDocument {
  std::string Title;
  std::vector<PdfBlock> Blocks;

  void Heading(std::string text);
  void Line(std::string text);
  // Every line of `lines`.
  void Lines(const std::vector<std::string>& lines);
  void AddTable(PdfTable table, std::string caption = {});
  void AddChart(PdfChart chart, std::string caption = {});
  void AddBars(PdfBars bars, std::string caption = {});
};

// The document as PDF bytes, or an empty text with `error` set when cairo
// could not draw it.
std::string PdfBytes(const PdfDocument& document, std::string& error);

// How many pages the document takes.
int PdfPageCount(const PdfDocument& document);

// Writes the document to `path`, replacing the file whole or not at all.
// Empty on success, otherwise a message naming the file.
std::string WritePdfReport(const PdfDocument& document, const std::filesystem::path& path);

// A report table document for an analysis: `title`, the settings lines, then
// the report's sections (their lines and tables) as its printed form has them,
// the running mean with its 95% interval as a chart when the report has one,
// and a sensitivity study's effects as tornado bars.
PdfDocument AnalysisPdf(const std::string& title, const std::vector<std::string>& settings, const Report& report);

}  // namespace torv::report
