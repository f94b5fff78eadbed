// The report's CSV and JSON writers and the reports of the analyses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/statistic_table.h"
#include "report/fit_reports.h"
#include "report/replication_reports.h"
#include "report/report_csv.h"
#include "report/report_json.h"
#include "report/sensitivity_report.h"

namespace torv::report {
namespace {

using Json = nlohmann::ordered_json;

// One call of CsvField: the text and the quoting rule that go in, and the exact field expected
// back.
struct QuotingCase {
  const char* Name;
  const char* Text;
  Quoting How;
  const char* Written;
};

class CsvQuoting : public ::testing::TestWithParam<QuotingCase> {};

// The comparison covers the enclosing quotes as well as the content, so a missing or an extra pair
// fails.
TEST_P(CsvQuoting, QuotesAndDoublesQuotesAsTheRuleSays) {
  EXPECT_EQ(CsvField(GetParam().Text, GetParam().How), GetParam().Written);
}

// Under WhereNeeded a comma, a quote, a line feed or a carriage return each calls for quotes, and
// a quote inside is doubled: say "hi" becomes "say ""hi""". The empty text tells the two rules
// apart: WhereNeeded writes nothing, Always writes a pair of quotes. A lone quote under Always
// becomes four: the doubled one inside the enclosing pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvQuoting,
    ::testing::Values(QuotingCase{"PlainWhereNeeded", "Retail 80th", Quoting::WhereNeeded, "Retail 80th"},
                      QuotingCase{"EmptyWhereNeeded", "", Quoting::WhereNeeded, ""},
                      QuotingCase{"Comma", "a, b", Quoting::WhereNeeded, "\"a, b\""},
                      QuotingCase{"Quote", "say \"hi\"", Quoting::WhereNeeded, "\"say \"\"hi\"\"\""},
                      QuotingCase{"LineFeed", "two\nlines", Quoting::WhereNeeded, "\"two\nlines\""},
                      QuotingCase{"CarriageReturn", "a\rb", Quoting::WhereNeeded, "\"a\rb\""},
                      QuotingCase{"PlainAlways", "identical", Quoting::Always, "\"identical\""},
                      QuotingCase{"EmptyAlways", "", Quoting::Always, "\"\""},
                      QuotingCase{"QuoteAlways", "\"", Quoting::Always, "\"\"\"\""}),
    [](const auto& info) { return std::string(info.param.Name); });

// The type held in Exact decides how the cell is written: no value, a floating-point number, a
// whole count or a text.
struct CellCase {
  const char* Name;
  Value Exact;
  const char* Csv;
};

class CsvCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(CsvCells, WriteTheExactValue) { EXPECT_EQ(CsvCell(GetParam().Exact), GetParam().Csv); }

// Numbers must read back to the same double without needless digits: 0.1 stays short, though 17
// digits would give 0.10000000000000001, while 1/3 gets 17 because 15 would lose it. NaN and both
// infinities leave the cell empty, just as no value does. The LL suffix makes 42 a count rather
// than a double.
INSTANTIATE_TEST_SUITE_P(Cases, CsvCells,
                         ::testing::Values(CellCase{"NoValue", Value(), ""}, CellCase{"Tenth", 0.1, "0.1"},
                                           CellCase{"EveryDigitToReadBack", 1.0 / 3, "0.33333333333333331"},
                                           CellCase{"Whole", 3000.0, "3000"}, CellCase{"Small", 6.45e-06, "6.45E-06"},
                                           CellCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), ""},
                                           CellCase{"Infinity", std::numeric_limits<double>::infinity(), ""},
                                           CellCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), ""},
                                           CellCase{"Count", 42LL, "42"}, CellCase{"NegativeCount", -7LL, "-7"},
                                           CellCase{"TextAlwaysQuoted", std::string("B lower"), "\"B lower\""},
                                           CellCase{"TextWithQuote", std::string("a\"b"), "\"a\"\"b\""}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A table with a column of each kind, one only shown, one only in the JSON.
Report SmallReport() {
  Report report;
  report.BaseSeed = 7;
  report.Draws = DrawScheme::Sequential;
  report.Seeds = {7, 8};
  Table table;
  // Each column gives its shown heading, its CSV key and its JSON key; an empty one leaves the
  // column out of that form. Cells in a row follow this order, so a new column needs a cell in
  // every row.
  table.Columns = {{"Name", "name", "name"},
                   {"n", "n", "count"},
                   {"value", "value", "value"},
                   {"shown", "", ""},
                   {"", "", "only_json"}};
  table.Rows.push_back({Text("a, \"b\""), Count(2), Number(2.0), Range(1, 3), Number(0.5)});
  // This row holds the undefined cases: a number without a value, a range lacking its lower bound,
  // and a NaN.
  table.Rows.push_back({Text("c"), Count(0), Number(std::nullopt), Range(std::nullopt, 1), Number(std::nan(""))});
  report.Tables.push_back(table);
  // The fields refer to the table by its index, 0, and their order here is the order of the
  // members in the JSON.
  report.Fields = {SeedsField(report.Seeds), TableField("rows", 0, Field::Form::Rows),
                   SingleField("infinite", std::numeric_limits<double>::infinity())};
  return report;
}

TEST(ReportCsv, WritesTheCsvColumnsAndEndsEveryRowWithTheDraws) {
  // The last two columns have no CSV key and drop out. The undefined value leaves nothing between
  // its commas, so the columns after it keep their places.
  EXPECT_EQ(ReportCsv(SmallReport()),
            "name,n,value,draws\r\n"
            "\"a, \"\"b\"\"\",2,2,sequential\r\n"
            "\"c\",0,,sequential\r\n");
}

TEST(ReportCsv, AnEmptyTableIsItsHeadingsAndNoReportIsNothing) {
  Report report = SmallReport();
  report.Tables[0].Rows.clear();
  report.Draws = DrawScheme::Keyed;
  EXPECT_EQ(ReportCsv(report), "name,n,value,draws\r\n");
  // Without a table there are no headings to write, so not even the draws column appears.
  EXPECT_EQ(ReportCsv(Report{}), "");
}

TEST(ReportJson, WritesSeedAndDrawsFirstThenTheFieldsWithUndefinedAndNonFiniteAsNull) {
  // The whole text is compared, so the indent, the order of the members and the final line feed
  // all count. The count 2 is written whole while the number 2 keeps its fraction as 2.0.
  EXPECT_EQ(ReportJson(SmallReport()), R"({
  "base_seed": 7,
  "draws": "sequential",
  "seeds": [
    7,
    8
  ],
  "rows": [
    {
      "name": "a, \"b\"",
      "count": 2,
      "value": 2.0,
      "only_json": 0.5
    },
    {
      "name": "c",
      "count": 0,
      "value": null,
      "only_json": null
    }
  ],
  "infinite": null
}
)");
}

TEST(ReportJson, KeyedRowsFollowTheJsonOrderAndGroupsNest) {
  Report report;
  Table table;
  table.Columns = {{"Parameter", "parameter", ""}, {"low", "lo", "lo"}, {"best", "best", "best"}};
  // These are column indexes: best (2) comes before lo (1), against the order of the columns.
  // Column 0 has no JSON key, but its text, txtGrowth, becomes the name of the row's object.
  table.JsonOrder = {2, 1};
  table.Rows.push_back({Text("txtGrowth"), Number(0.0), Number(0.08)});
  report.Tables.push_back(table);
  report.Fields = {TableField("parameters", 0, Field::Form::KeyedRows),
                   GroupField("held_out", {ListField("seeds", {Value(3LL)}), SingleField("note", std::string("x"))})};
  // The ordered JSON type keeps members as they were read, so the dump can check their order; the
  // library's default type would sort them by name.
  const Json json = Json::parse(ReportJson(report));
  EXPECT_EQ(json.dump(), R"({"base_seed":0,"draws":"keyed","parameters":{"txtGrowth":{"best":0.08,"lo":0.0}},)"
                         R"("held_out":{"seeds":[3],"note":"x"}})");
}

TEST(ReportTable, ShowsTheHeadedColumnsWithTheirShortTexts) {
  const Report report = SmallReport();
  const Table& table = report.Tables[0];
  // Only column 4 has an empty heading, so it is the one missing here.
  EXPECT_EQ(table.ShownColumns(), (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(table.Rows[0][3].Shown, "1 to 3");
  EXPECT_EQ(table.Rows[1][3].Shown, "") << "no interval without both bounds";
  EXPECT_EQ(Number(1.0 / 3).Shown, "0.3333");
  EXPECT_EQ(Number(std::nullopt).Shown, "");
  EXPECT_EQ(table.ColumnByCsvKey("value"), 2u);
  // The lookup goes by CSV key, not by heading: "shown" is a heading whose CSV key is empty, so
  // nothing is found.
  EXPECT_FALSE(table.ColumnByCsvKey("shown"));
}

// Three replications, the log SSR of the second not defined.
analysis::ReplicationSet ThreeReplications() {
  analysis::ReplicationSet set;
  set.BaseSeed = 5;
  set.Seeds = {5, 6, 7};
  const size_t logSSR = analysis::IndexOfStatistic(analysis::kLogSSRStatistic);
  // Values holds one list per statistic, in the order of StatisticNames, and each list has one
  // entry per seed.
  for (size_t s = 0; s < analysis::StatisticNames().size(); ++s)
    set.Values.push_back(s == logSSR ? analysis::MaybeValues{1.5, std::nullopt, 2.5}
                                     : analysis::MaybeValues{1.0, 2.0, 4.0});
  return set;
}

TEST(ReplicationsReport, CountsTheUndefinedLogSSRAndKeepsEveryValue) {
  const Report report = ReplicationsReport(ThreeReplications());
  const std::string csv = ReportCsv(report);
  // From 1.5 and 2.5: n 2, undefined 1, mean 2, sd the square root of 0.5, median 2. The leading
  // line end ties the match to the start of a row.
  EXPECT_NE(csv.find("\r\n\"Log SSR\",2,1,2,0.70710678118654757,2,"), std::string::npos) << csv;
  const Json json = Json::parse(ReportJson(report));
  EXPECT_EQ(json["per_replication"]["Log SSR"], Json::parse("[1.5, null, 2.5]"));
  EXPECT_EQ(json["statistics"].size(), analysis::StatisticNames().size());
  // The log SSR first, with its undefined count, both intervals of the mean
  // and the spread under its new names, the old ones after them.
  const Json& first = json["statistics"][0];
  EXPECT_EQ(first["name"], "Log SSR");
  EXPECT_EQ(first["undefined"], 1);
  EXPECT_EQ(first["p025"], first["q025"]);
  EXPECT_EQ(first["p975"], first["q975"]);
  // The standard error is 0.7071 / sqrt(2) = 0.5, and two defined values leave one degree of
  // freedom, hence StudentT975(1). Counting the undefined replication would change both.
  EXPECT_DOUBLE_EQ(first["ci_low"].get<double>(), 2 - analysis::StudentT975(1) * 0.5);
  EXPECT_TRUE(first["bootstrap_low"].is_number() && first["bootstrap_high"].is_number());
  std::vector<std::string> keys;
  for (const auto& item : first.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "n", "undefined", "mean", "sd", "median", "p025", "p975", "se",
                                            "ci_low", "ci_high", "bootstrap_low", "bootstrap_high", "q025", "q975"}));
  // The CSV has two columns the JSON lacks, mean_low and mean_high, placed after the older names
  // and before the draws.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "statistic,n,undefined,mean,sd,median,p025,p975,se,ci_low,ci_high,bootstrap_low,bootstrap_high,q025,q975,"
            "mean_low,mean_high,draws");
  // Every replication's point of the running mean of the log SSR.
  EXPECT_EQ(json["running_mean"],
            Json::parse(R"([{"r":1,"defined":1,"mean":1.5,"ci_low":null,"ci_high":null},
      {"r":2,"defined":1,"mean":1.5,"ci_low":null,"ci_high":null},
      {"r":3,"defined":2,"mean":2.0,"ci_low":)" +
                        Json(first["ci_low"]).dump() + R"(,"ci_high":)" + Json(first["ci_high"]).dump() + "}]"));
  // Stops the test here if there are fewer sections, since the next check reads index 2.
  ASSERT_GE(report.Sections.size(), 3u);
  EXPECT_EQ(report.Sections[2].Lines,
            std::vector<std::string>{"Log SSR not defined in 1 of 3 replications (left out of its summary)."});
}

TEST(ComparisonReport, WritesTheVerdictAndTheShareBehindItsPercent) {
  // The difference is filled by hand, so this checks only how it is written. The means of A and B
  // and the bootstrap interval are left unset and come out as empty cells.
  analysis::Comparison c;
  c.A.Seeds = {1, 2, 3, 4};
  analysis::Difference d;
  d.Name = "Q99 (cfu/gm)";
  d.Pairs = 4;
  d.MeanDiff = -2;
  d.DiffInterval = analysis::Interval{-3, -1};
  d.ShareBLower = 0.75;
  d.Judged = analysis::Verdict::BLower;
  c.Differences.push_back(d);
  const Report report = ComparisonReport(c);
  // The shown text is the rounded percent; the CSV below keeps the exact 0.75.
  EXPECT_EQ(report.Tables[0].Rows[0][*report.Tables[0].ColumnByCsvKey("share_b_lower")].Shown, "75%");
  EXPECT_EQ(ReportCsv(report),
            "statistic,pairs,undefined_a,undefined_b,mean_a,mean_b,mean_diff,ci_low,ci_high,bootstrap_low,"
            "bootstrap_high,share_b_lower,verdict,q025,q975,draws\r\n"
            "\"Q99 (cfu/gm)\",4,0,0,,,-2,-3,-1,,,0.75,\"B lower\",-3,-1,keyed\r\n");
}

// Pairs left out are counted in the text, by statistic, with each side's
// undefined count; a comparison that used every pair says nothing of them.
TEST(ComparisonReport, SaysHowManyPairsWereLeftOutAndWhy) {
  analysis::Comparison c;
  c.A.Seeds = {1, 2, 3, 4};
  const std::string logSSR = analysis::StatisticNames()[analysis::IndexOfStatistic(analysis::kLogSSRStatistic)];
  // Pair 1 lacks B and pair 2 lacks both sides, so pairs 3 and 4 remain. The undefined counts, 1
  // in A and 2 in B, add up to more than the 2 pairs left out because pair 2 counts on both sides.
  c.Differences.push_back(
      analysis::PairedDifference(logSSR, {1.0, std::nullopt, 3.0, 4.0}, {std::nullopt, std::nullopt, 2.5, 4.5}));
  c.Undefined.push_back(
      analysis::UndefinedDifference(logSSR, {1.0, std::nullopt, 3.0, 4.0}, {std::nullopt, std::nullopt, 2.5, 4.5}));
  EXPECT_EQ(DroppedPairLines(c),
            (std::vector<std::string>{
                "Pairs left out because a side has no value (B - A needs both); the means are over the rest:",
                "  Log SSR: 2 of 4 pairs used, 2 left out (undefined in A 1, in B 2)"}));
  const std::string text = ReportCsv(ComparisonReport(c));
  // The undefined row compares shares over all 4 pairs, none left out: 1 of 4 in A is 0.25, 2 of 4
  // in B is 0.5, and B - A is 0.25.
  EXPECT_NE(text.find("\"Log SSR undefined\",4,0,0,0.25,0.5,0.25,"), std::string::npos) << text;
  // Only Differences is replaced; the undefined row from above stays in c, and still no line is
  // given.
  c.Differences = {analysis::PairedDifference(logSSR, {1.0, 2.0, 3.0, 4.0}, {1.0, 2.0, 3.0, 4.5})};
  EXPECT_TRUE(DroppedPairLines(c).empty());
}

TEST(SensitivityReport, ShowsARefusedValueAsRefusedAndWritesNoNumberForIt) {
  analysis::SensitivityPlan plan;
  plan.Output = "Log SSR";
  analysis::SensitivityResult result;
  analysis::Effect e;
  e.Param = "txtTCStdDev";
  e.Low = -1;
  e.High = 0.5;
  e.AtHigh = 1.5;
  // An empty problem is enough to mark the low end as refused; AtLow and the base are left unset.
  e.RefusedLow.push_back(Problem{});
  result.Effects.push_back(e);
  const Report report = SensitivityReport(plan, result);
  // The word "refused" is for the shown table only: the same cell is empty in the CSV and null in
  // the JSON.
  EXPECT_EQ(report.Tables[0].Rows[0][*report.Tables[0].ColumnByCsvKey("at_low")].Shown, "refused");
  // No base value: neither end has a change, an interval or a rank.
  EXPECT_EQ(ReportCsv(report),
            "param,low,high,base,at_low,at_high,effect_low,effect_low_ci_low,effect_low_ci_high,effect_high,"
            "effect_high_ci_low,effect_high_ci_high,pairs_low,undefined_low,pairs_high,undefined_high,rank_by,swing,"
            "draws\r\n\"txtTCStdDev\",-1,0.5,,,1.5,,,,,,,0,0,0,0,,,keyed\r\n");
  EXPECT_TRUE(Json::parse(ReportJson(report))["effects"][0]["at_low"].is_null());
  ASSERT_EQ(report.Sections.back().After.size(), 1u);
  // A result of 0 from rfind with position 0 means the line starts with this text; what follows
  // the colon is left open.
  EXPECT_EQ(report.Sections.back().After[0].rfind("txtTCStdDev at -1: ", 0), 0u);
}

}  // namespace
}  // namespace torv::report
