// The PDF report: pages broken where a table no longer fits, the same bytes
// for the same document (no date in it), a file replaced whole or not at all,
// and text that is not UTF-8 drawn rather than ending the drawing.
#include "report/pdf_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

#include "report/inputs_as_run.h"
#include "report/pdf_run_report.h"
#include "report/sensitivity_report.h"
#include "results/grid_captions.h"
#include "tests/support/scratch_folder.h"

namespace torv::report {
namespace {

namespace fs = std::filesystem;

PdfDocument TableOfRows(int rows) {
  PdfDocument document;
  document.Title = "Rows";
  document.Line("A line before the table.");
  PdfTable table{{"Row", "Value"}, {}};
  for (int r = 0; r < rows; ++r) table.Rows.push_back({"row " + std::to_string(r), std::to_string(r * 0.25)});
  document.AddTable(std::move(table), "The table");
  return document;
}

// The page count the PDF itself declares.
int DeclaredPages(const std::string& pdf) {
  const size_t pages = pdf.find("/Type /Pages");
  if (pages == std::string::npos) return -1;
  const size_t count = pdf.find("/Count ", pages);
  return count == std::string::npos ? -1 : std::stoi(pdf.substr(count + 7));
}

// A page holds the title, the line, the caption, the heading row and 56 rows
// of 12 points; the rest go on to pages of their own under the heading again
// (59 rows a page).
TEST(PdfReport, BreaksPagesWhereATableNoLongerFits) {
  const struct {
    int Rows;
    int Pages;
  } cases[] = {{0, 1}, {10, 1}, {56, 1}, {57, 2}, {115, 2}, {116, 3}};
  for (const auto& c : cases) {
    std::string error;
    const std::string pdf = PdfBytes(TableOfRows(c.Rows), error);
    ASSERT_EQ(error, "") << c.Rows;
    EXPECT_TRUE(pdf.starts_with("%PDF-1.5")) << c.Rows;
    EXPECT_TRUE(pdf.ends_with("%%EOF\n")) << c.Rows;
    EXPECT_EQ(DeclaredPages(pdf), c.Pages) << c.Rows << " rows";
    EXPECT_EQ(PdfPageCount(TableOfRows(c.Rows)), c.Pages) << c.Rows << " rows";
  }
}

TEST(PdfReport, TheSameDocumentGivesTheSameBytesAndNoDate) {
  std::string error;
  const std::string first = PdfBytes(TableOfRows(80), error);
  const std::string second = PdfBytes(TableOfRows(80), error);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.find("CreationDate"), std::string::npos);
  EXPECT_EQ(first.find("ModDate"), std::string::npos);
  EXPECT_NE(first.find("/Title (Rows)"), std::string::npos);
}

TEST(PdfReport, TextThatIsNotUtf8IsDrawnAll) {
  PdfDocument document = TableOfRows(3);
  document.Title = "A title \xff\xfe with stray bytes";
  document.Line("caf\xc3\xa9, a lone \x80 byte, an overlong \xc0\xaf and a cut \xe2\x82");
  std::string error;
  const std::string pdf = PdfBytes(document, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(DeclaredPages(pdf), 1);
}

// The file is replaced whole: a target that cannot be written gives a
// message naming it, and leaves the folder as it was, no temporary file in it.
TEST(PdfReport, ATargetThatCannotBeWrittenIsToldAndLeavesNothing) {
  testing_support::ScratchFolder folder;
  fs::create_directory(folder.File("a folder"));
  const auto before = folder.Names();
  for (const fs::path& target : {folder.File("missing") / "r.pdf", folder.File("a folder")}) {
    const std::string error = WritePdfReport(TableOfRows(5), target);
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_EQ(folder.Names(), before) << target;
  }
  const std::string written = WritePdfReport(TableOfRows(5), folder.File("r.pdf"));
  EXPECT_EQ(written, "");
  std::string error;
  EXPECT_EQ(testing_support::ReadWholeFile(folder.File("r.pdf")), PdfBytes(TableOfRows(5), error));
}

// An analysis's document: its settings, then each section's lines and table
// as printed: the shown columns only, each cell as shown.
TEST(PdfAnalysisReport, FollowsThePrintedForm) {
  Report report;
  Table table;
  table.Columns = {{"Statistic", "statistic", "statistic"}, {"", "undefined", "undefined"}, {"Mean", "mean", "mean"}};
  table.Rows = {{Text("Log SSR"), Count(2), Number(0.5)}, {Text("Q90"), Count(0), Number(std::nullopt)}};
  report.Tables.push_back(table);
  report.Sections = {LinesSection({"Replications: 8"}), TableSection(0, {"Statistics"}, {"2 undefined"})};
  const PdfDocument document = AnalysisPdf("Torv replicate report", {"Command: replicate", "Draws: keyed"}, report);
  std::vector<std::string> lines;
  std::vector<PdfTable> tables;
  for (const PdfBlock& block : document.Blocks) {
    if (block.As == PdfBlock::Kind::Line) lines.push_back(block.Text);
    if (block.As == PdfBlock::Kind::Table) tables.push_back(block.Table);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Command: replicate", "Draws: keyed", "Replications: 8", "", "Statistics",
                                             "2 undefined"}));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].Headings, (std::vector<std::string>{"Statistic", "Mean"}));
  EXPECT_EQ(tables[0].Rows, (std::vector<std::vector<std::string>>{{"Log SSR", "0.5"}, {"Q90", ""}}));
  for (const PdfBlock& block : document.Blocks) EXPECT_NE(block.As, PdfBlock::Kind::Chart);
}

// A report with a running mean draws it with its interval; an interval not
// yet defined (one value) is left out of the band, not drawn as a number.
TEST(PdfAnalysisReport, DrawsTheRunningMean) {
  Report report;
  Table points;
  points.Columns = {{"", "", "r"}, {"", "", "defined"}, {"", "", "mean"}, {"", "", "ci_low"}, {"", "", "ci_high"}};
  points.Rows = {{Count(1), Count(1), Number(2.0), Number(std::nullopt), Number(std::nullopt)},
                 {Count(2), Count(2), Number(3.0), Number(1.0), Number(5.0)}};
  report.Tables.push_back(points);
  report.Fields.push_back(TableField("running_mean", 0, Field::Form::Rows));
  const PdfDocument document = AnalysisPdf("Torv replicate report", {}, report);
  std::vector<PdfChart> charts;
  for (const PdfBlock& block : document.Blocks)
    if (block.As == PdfBlock::Kind::Chart) charts.push_back(block.Chart);
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].X, (std::vector<double>{1, 2}));
  EXPECT_EQ(charts[0].Y, (std::vector<double>{2, 3}));
  ASSERT_EQ(charts[0].BandLow.size(), 2u);
  EXPECT_TRUE(std::isnan(charts[0].BandLow[0]));
  EXPECT_EQ(charts[0].BandLow[1], 1.0);
  EXPECT_EQ(charts[0].BandHigh[1], 5.0);
  std::string error;
  EXPECT_EQ(DeclaredPages(PdfBytes(document, error)), 1);
  EXPECT_EQ(error, "");
}

// A sensitivity study of two parameters, the second refused at its low value
// (no mean there, so no change and no interval at that end).
analysis::SensitivityResult TwoEffects() {
  analysis::SensitivityResult result;
  result.Seeds = {1, 2, 3};
  result.Base = 10.0;
  analysis::Effect growth;
  growth.Param = "txtGrowth";
  growth.Low = 0.05;
  growth.High = 0.2;
  growth.AtLow = 7.5;
  growth.AtHigh = 14.0;
  growth.ChangeLow = -2.5;
  growth.ChangeHigh = 4.0;
  growth.PairedLow = {3, 0, analysis::Interval{-3.0, -2.0}};
  growth.PairedHigh = {3, 0, analysis::Interval{3.25, 4.75}};
  growth.Deviation = 4.0;
  analysis::Effect mean;
  mean.Param = "txtCEAddMean";
  mean.Low = -9;
  mean.High = -2;
  mean.RefusedLow = {Problem{"txtCEAddMean", "Mean:", "must be at least -8; it is -9.", ""}};
  mean.AtHigh = 11.0;
  mean.ChangeHigh = 1.0;
  mean.PairedHigh = {3, 0, analysis::Interval{0.5, 1.5}};
  mean.Deviation = 1.0;
  result.Effects = {growth, mean};
  return result;
}

std::vector<const PdfBlock*> BlocksOf(const PdfDocument& document, PdfBlock::Kind kind) {
  std::vector<const PdfBlock*> blocks;
  for (const PdfBlock& block : document.Blocks)
    if (block.As == kind) blocks.push_back(&block);
  return blocks;
}

// A sensitivity study's document has its effects as tornado bars: the rows
// in the table's order, each end's change and interval as the table has
// them, NaN for the refused end, under its heading and explaining line.
TEST(PdfAnalysisReport, DrawsASensitivityStudysEffectsAsBars) {
  analysis::SensitivityPlan plan;
  plan.Output = "Log SSR";
  plan.Replications = 3;
  const PdfDocument document = AnalysisPdf("Torv sensitivity report", {}, SensitivityReport(plan, TwoEffects()));
  const auto bars = BlocksOf(document, PdfBlock::Kind::Bars);
  ASSERT_EQ(bars.size(), 1u);
  const PdfBars& b = bars[0]->Bars;
  EXPECT_EQ(b.Labels, (std::vector<std::string>{"txtGrowth", "txtCEAddMean"}));
  EXPECT_EQ(b.High, (std::vector<double>{4.0, 1.0}));
  EXPECT_EQ(b.HighCiLow, (std::vector<double>{3.25, 0.5}));
  EXPECT_EQ(b.HighCiHigh, (std::vector<double>{4.75, 1.5}));
  ASSERT_EQ(b.Low.size(), 2u);
  ASSERT_EQ(b.LowCiLow.size(), 2u);
  ASSERT_EQ(b.LowCiHigh.size(), 2u);
  EXPECT_EQ(b.Low[0], -2.5);
  EXPECT_EQ(b.LowCiLow[0], -3.0);
  EXPECT_EQ(b.LowCiHigh[0], -2.0);
  EXPECT_TRUE(std::isnan(b.Low[1]));
  EXPECT_TRUE(std::isnan(b.LowCiLow[1]));
  EXPECT_TRUE(std::isnan(b.LowCiHigh[1]));
  EXPECT_EQ(b.XTitle, "Change in Log SSR from the base");
  const auto headings = BlocksOf(document, PdfBlock::Kind::Heading);
  ASSERT_FALSE(headings.empty());
  EXPECT_EQ(headings.back()->Text, "Tornado: change from the base");
  const auto at = std::find_if(document.Blocks.begin(), document.Blocks.end(),
                               [&](const PdfBlock& block) { return &block == bars[0]; });
  ASSERT_NE(at, document.Blocks.begin());
  EXPECT_EQ(std::prev(at)->Text,
            "Each bar: the output's mean at the parameter's low or high value minus its mean at the base values; "
            "whiskers: 95% interval, paired on the seeds.");
  EXPECT_TRUE(BlocksOf(document, PdfBlock::Kind::Chart).empty());
}

// Bars are drawn whatever their values: none known, an end or a whisker
// unknown, one row or many (more than a page holds at the usual row height,
// so the rows are made thinner to fit one page), long labels; each on the
// page count the layout gives.
TEST(PdfReport, DrawsBars) {
  const double nan = std::nan("");
  auto many = [&](int n) {
    PdfBars bars;
    for (int i = 0; i < n; ++i) {
      bars.Labels.push_back("parameter " + std::to_string(i) + std::string(i % 3 == 0 ? 80 : 0, 'x'));
      bars.Low.push_back(-0.1 * i);
      bars.High.push_back(i % 4 == 1 ? nan : 0.2 * i);
      bars.LowCiLow.push_back(-0.1 * i - 0.05);
      bars.LowCiHigh.push_back(-0.1 * i + 0.05);
      bars.HighCiLow.push_back(nan);
      bars.HighCiHigh.push_back(0.2 * i + 0.1);
    }
    return bars;
  };
  const struct {
    const char* Name;
    PdfBars Bars;
    int Pages;
  } cases[] = {
      {"no values", {{"a", "b"}, {nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}, "x"}, 1},
      {"one row, long label",
       {{"caf\xc3\xa9 " + std::string(200, 'y')}, {-1}, {2}, {-1.5}, {-0.5}, {1}, {3}, "Change"},
       1},
      {"short vectors", {{"a", "b", "c"}, {1}, {}, {}, {}, {}, {}, ""}, 1},
      {"twenty rows", many(20), 1},
      {"fifty rows: thinner, on a page of their own", many(50), 2},
      {"a hundred rows after a long table", many(100), 2},
  };
  for (const auto& c : cases) {
    PdfDocument document;
    document.Title = "Bars";
    if (std::string(c.Name).starts_with("a hundred")) document = TableOfRows(50);
    document.AddBars(c.Bars, "Tornado");
    std::string error;
    const std::string pdf = PdfBytes(document, error);
    EXPECT_EQ(error, "") << c.Name;
    EXPECT_EQ(DeclaredPages(pdf), c.Pages) << c.Name;
    EXPECT_EQ(PdfPageCount(document), c.Pages) << c.Name;
  }
}

// A run's report: the grids, the curve, and every input as the run read it.
TEST(PdfRunReport, HoldsTheGridsTheCurveAndEveryInput) {
  RunReportFacts facts;
  facts.ScenarioName = "Fixture";
  facts.Seed = 7;
  facts.Grids = StartUpGrids();
  facts.Grids.lblLogSSR = "12.5";
  facts.Inputs.SetText("txtRunName", "Fixture");
  facts.Inputs.SetText("txtNLots", "200");
  facts.RetailCurve = CurvePoints{{-2, -1, 0}, {0.25, 0.5, 0.75}, "log10 LM", "Cumulative Probability", 4, 1};
  const PdfDocument document = RunPdf(facts);
  std::vector<std::string> captions;
  std::vector<const PdfChart*> charts;
  size_t inputRows = 0;
  for (const PdfBlock& block : document.Blocks) {
    if (block.As == PdfBlock::Kind::Table) captions.push_back(block.Text);
    if (block.As == PdfBlock::Kind::Chart) charts.push_back(&block.Chart);
    if (block.As == PdfBlock::Kind::Table && block.Table.Headings.size() == 4 && block.Table.Headings[1] == "Caption")
      inputRows = block.Table.Rows.size();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Calibration Basics - Retail LM/g", "Output Stats",
                                                "Large Plant Results.  Simulataneous tests.",
                                                "Large Plant Results.  Lagged tests.", ""}));
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0]->X, facts.RetailCurve->X);
  EXPECT_EQ(charts[0]->Y, facts.RetailCurve->Y);
  // The calibration targets on screen, one mark each.
  EXPECT_EQ(charts[0]->MarkX.size(), CalibrationTargetMarks(facts.Grids.flxCalibration).size());
  EXPECT_FALSE(charts[0]->MarkX.empty());
  EXPECT_EQ(inputRows, InputsAsRun(facts.Inputs).size());
  EXPECT_GT(inputRows, 60u);
  std::string error;
  EXPECT_GT(DeclaredPages(PdfBytes(document, error)), 1);
  EXPECT_EQ(error, "");
}

TEST(PdfRunReport, DefaultFileName) {
  const struct {
    const char* Scenario;
    const char* Name;
  } cases[] = {{"Base listeria", "Base_listeria_report.pdf"},
               {"  a/b:c  ", "a_b_c_report.pdf"},
               {"", "torv_report.pdf"},
               {"v1.2-x", "v1.2-x_report.pdf"}};
  for (const auto& c : cases) EXPECT_EQ(RunReportFileName(c.Scenario), c.Name) << c.Scenario;
}

}  // namespace
}  // namespace torv::report
