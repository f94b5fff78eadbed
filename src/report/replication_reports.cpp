/*
 * Turns a finished replication set or a comparison into a neutral Report that the text, CSV and
 * JSON writers render. Each of the two builders computes its main table first, so it sits at index
 * 0, then adds sections and fields that refer to tables by that index. The replication report goes
 * on to append the log SSR's running mean, whose tables take the next indexes. The intervals,
 * means and verdicts come from the analysis code; the work here is to choose row order, headings
 * and the printed form. A value the analysis could not give stays empty through each step instead
 * of turning into a zero.
 */
#include "report/replication_reports.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analysis/bootstrap.h"
#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"

namespace torv::report {
namespace {

using analysis::ReplicationSet;
using analysis::Summary;

// The t interval of the mean, none when the summary has no mean or no sd. The count passed is that
// of the defined values, so replications without a value do not narrow the interval.
std::optional<analysis::Interval> MeanBand(const Summary& s) {
  if (!s.Mean || !s.Sd) return std::nullopt;
  return analysis::MeanInterval(*s.Mean, *s.Sd, s.Defined);
}

// Takes the first and last seeds by position, without sorting: 7, 8, 9 gives "seeds 7 to 9", and a
// single 7 gives "seeds 7 to 7".
std::string SeedRange(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return "no seeds";
  return "seeds " + std::to_string(seeds.front()) + " to " + std::to_string(seeds.back());
}

std::string SchemeName(const ReplicationSet& set) { return std::string(DrawSchemeName(set.Draws)); }

// None when the set has no values (a cancelled or refused run).
const analysis::MaybeValues* LogSSRValues(const ReplicationSet& set) {
  const size_t s = analysis::IndexOfStatistic(analysis::kLogSSRStatistic);
  // The pointer leads into the set itself, so it must not be used after the set is gone or its
  // Values have changed.
  return s < set.Values.size() ? &set.Values[s] : nullptr;
}

// The statistics' rows in the tables' order: the log SSR first, then the
// others as StatisticNames lists them.
std::vector<size_t> ShownOrder(size_t count) {
  // With four statistics and the log SSR at index 2 the order is 2, 0, 1, 3. When its index is not
  // below count, the rest keep their own order and nothing is put in front.
  const size_t logSSR = analysis::IndexOfStatistic(analysis::kLogSSRStatistic);
  std::vector<size_t> order;
  if (logSSR < count) order.push_back(logSSR);
  for (size_t s = 0; s < count; ++s)
    if (s != logSSR) order.push_back(s);
  return order;
}

std::string IntervalHeading(const std::string& of, const std::string& method) {
  return "95% interval of " + of + " (" + method + ")";
}

// Old keys kept after the new ones for readers of the previous release:
// "q025"/"q975" for the spread, "mean_low"/"mean_high" for the t interval.
Table SummaryTable(const ReplicationSet& set) {
  // Columns and cells are matched by position alone, so a column added here needs its cell at the
  // same place in the row below. A column with a heading and no keys is for readers; one with keys
  // and no heading is for programs. The old "mean_low" and "mean_high" go to the CSV but not to
  // the JSON.
  Table table;
  table.Columns = {{"Statistic", "statistic", "name"},
                   {"n", "n", "n"},
                   {"undefined", "undefined", "undefined"},
                   {"mean", "mean", "mean"},
                   {"sd", "sd", "sd"},
                   {"median", "median", "median"},
                   {"2.5% of runs", "p025", "p025"},
                   {"97.5% of runs", "p975", "p975"},
                   {"se", "se", "se"},
                   {IntervalHeading("the mean", "t"), "", ""},
                   {"", "ci_low", "ci_low"},
                   {"", "ci_high", "ci_high"},
                   {IntervalHeading("the mean", analysis::BootstrapMethodName(analysis::kBootstrapMethod)), "", ""},
                   {"", "bootstrap_low", "bootstrap_low"},
                   {"", "bootstrap_high", "bootstrap_high"},
                   {"", "q025", "q025"},
                   {"", "q975", "q975"},
                   {"", "mean_low", ""},
                   {"", "mean_high", ""}};
  const std::vector<std::string>& names = analysis::StatisticNames();
  // The smaller of the two sizes keeps both lookups by s in range; a set without values gives a
  // table with headings and no rows.
  for (size_t s : ShownOrder(std::min(names.size(), set.Values.size()))) {
    const Summary m = analysis::Summarize(set.Values[s]);
    const std::optional<analysis::Interval> band = MeanBand(m);
    // The bootstrap works from the values themselves, whereas the t interval above needs just
    // their mean, sd and count.
    const std::optional<analysis::Interval> boot = analysis::BootstrapMeanInterval(set.Values[s]);
    table.Rows.push_back({Text(names[s]), Count(m.Defined), Count(m.Undefined), Number(m.Mean), Number(m.Sd),
                          Number(m.Median), Number(m.Q025), Number(m.Q975), Number(m.Se), Range(Low(band), High(band)),
                          Number(Low(band)), Number(High(band)), Range(Low(boot), High(boot)), Number(Low(boot)),
                          Number(High(boot)), Number(m.Q025), Number(m.Q975), Number(Low(band)), Number(High(band))});
  }
  return table;
}

// Lists the raw values under each statistic's name, in the order of StatisticNames and not in the
// table's order. An undefined value stays in its place as an empty one, so the positions after it
// do not shift.
Field PerReplication(const ReplicationSet& set) {
  const std::vector<std::string>& names = analysis::StatisticNames();
  std::vector<Field> lists;
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    std::vector<Value> values;
    for (const std::optional<double>& v : set.Values[s]) values.push_back(NumberValue(v));
    lists.push_back(ListField(names[s], std::move(values)));
  }
  return GroupField("per_replication", std::move(lists));
}

// The running mean at doubling R, and at the last one.
Table RunningMeanTable(const std::vector<analysis::RunningPoint>& running) {
  // The list must not be empty: its size is itself a mark, and a mark of 0 would read before the
  // first point.
  Table table;
  table.Columns = {{"R", "", ""}, {"n", "", ""}, {"mean", "", ""}, {"95% interval", "", ""}, {"width", "", ""}};
  std::vector<size_t> marks;
  // For 20 points the marks are 2, 4, 8, 16 and then 20. The strict comparison keeps a power of
  // two from appearing twice: 16 points give 2, 4, 8 and, from the line after the loop, 16. A
  // single point gives the mark 1.
  for (size_t r = 2; r < running.size(); r *= 2) marks.push_back(r);
  marks.push_back(running.size());
  for (size_t r : marks) {
    // A mark counts replications from one, so its point is one place earlier.
    const analysis::RunningPoint& p = running[r - 1];
    table.Rows.push_back({Count(p.Replications), Count(p.Defined), Number(p.Mean), Range(Low(p.Band), High(p.Band)),
                          Number(p.Band ? std::optional<double>(p.Band->High - p.Band->Low) : std::nullopt)});
  }
  return table;
}

// Every point of the running mean, for the JSON only.
Table RunningMeanPoints(const std::vector<analysis::RunningPoint>& running) {
  // The columns have neither a heading nor a CSV key, which keeps this table out of the printed
  // form even though it is in the report's list of tables.
  Table table;
  table.Columns = {{"", "", "r"}, {"", "", "defined"}, {"", "", "mean"}, {"", "", "ci_low"}, {"", "", "ci_high"}};
  for (const analysis::RunningPoint& p : running)
    table.Rows.push_back(
        {Count(p.Replications), Count(p.Defined), Number(p.Mean), Number(Low(p.Band)), Number(High(p.Band))});
  return table;
}

// The replications without a log SSR and its running mean, when the set has one.
void AddLogSSRSections(const ReplicationSet& set, Report& report) {
  // Appends to the report, so its main table, sections and fields must already be in place. A set
  // without log SSR values leaves the report as it was.
  const analysis::MaybeValues* logSSR = LogSSRValues(set);
  if (!logSSR) return;
  const Summary m = analysis::Summarize(*logSSR);
  report.Sections.push_back(LinesSection({"Log SSR not defined in " + std::to_string(m.Undefined) + " of " +
                                          std::to_string(set.Seeds.size()) + " replications" +
                                          (m.Undefined ? " (left out of its summary)." : ".")}));
  const std::vector<analysis::RunningPoint> running = analysis::RunningMean(*logSSR);
  // RunningMeanTable needs at least one point, so this return has to come before it.
  if (running.empty()) return;
  report.Tables.push_back(RunningMeanTable(running));
  // The index is that of the table just pushed, so each push must be followed by its own reference
  // before the next table is added.
  report.Sections.push_back(TableSection(report.Tables.size() - 1, {"Running mean of the log SSR:"}));
  report.Tables.push_back(RunningMeanPoints(running));
  report.Fields.push_back(TableField("running_mean", report.Tables.size() - 1, Field::Form::Rows));
}

// Old keys kept after the new ones for readers of the previous release:
// "q025"/"q975" bounded the t interval of the mean difference.
Table DifferenceTable(const std::vector<analysis::Difference>& differences) {
  // As in the summary table, cells follow the columns by position. The share of pairs keeps its
  // fraction as the exact value and shows a percentage: 0.75 is printed as "75%" while the CSV and
  // JSON hold 0.75. The verdict is stored as its word, so rewording VerdictText changes the CSV
  // and JSON too.
  Table table;
  table.Columns = {{"Statistic", "statistic", "name"},
                   {"pairs", "pairs", "pairs"},
                   {"undefined A", "undefined_a", "undefined_a"},
                   {"undefined B", "undefined_b", "undefined_b"},
                   {"mean A", "mean_a", "mean_a"},
                   {"mean B", "mean_b", "mean_b"},
                   {"B - A", "mean_diff", "mean_diff"},
                   {IntervalHeading("B - A", "t"), "", ""},
                   {"", "ci_low", "ci_low"},
                   {"", "ci_high", "ci_high"},
                   {IntervalHeading("B - A", analysis::BootstrapMethodName(analysis::kBootstrapMethod)), "", ""},
                   {"", "bootstrap_low", "bootstrap_low"},
                   {"", "bootstrap_high", "bootstrap_high"},
                   {"B lower in (share of pairs)", "share_b_lower", "share_b_lower"},
                   {"verdict", "verdict", "verdict"},
                   {"", "q025", "q025"},
                   {"", "q975", "q975"}};
  for (const analysis::Difference& d : differences)
    table.Rows.push_back(
        {Text(d.Name), Count(d.Pairs), Count(d.UndefinedA), Count(d.UndefinedB), Number(d.MeanA), Number(d.MeanB),
         Number(d.MeanDiff), Range(Low(d.DiffInterval), High(d.DiffInterval)), Number(Low(d.DiffInterval)),
         Number(High(d.DiffInterval)), Range(Low(d.BootstrapInterval), High(d.BootstrapInterval)),
         Number(Low(d.BootstrapInterval)), Number(High(d.BootstrapInterval)),
         Number(d.ShareBLower, d.ShareBLower ? ShortNumber(*d.ShareBLower * 100) + "%" : ""),
         Text(std::string(VerdictText(d.Judged))), Number(Low(d.DiffInterval)), Number(High(d.DiffInterval))});
  return table;
}

}  // namespace

std::vector<std::string> DroppedPairLines(const analysis::Comparison& c) {
  std::vector<std::string> lines;
  const size_t seeds = c.A.Seeds.size();
  // Uses the same selection as the comparison's table, so these notes come in the order of its
  // rows.
  for (const analysis::Difference& d : analysis::ShownDifferences(c)) {
    // With 10 seeds and 8 pairs, 2 were dropped. The subtraction is unsigned, so it relies on
    // there being no more pairs than seeds.
    const size_t dropped = seeds - static_cast<size_t>(d.Pairs);
    if (dropped == 0) continue;
    // The explaining line is added with the first dropped statistic, which leaves the result empty
    // when there is nothing to explain.
    if (lines.empty())
      lines.push_back("Pairs left out because a side has no value (B - A needs both); the means are over the rest:");
    lines.push_back("  " + d.Name + ": " + std::to_string(d.Pairs) + " of " + std::to_string(seeds) + " pairs used, " +
                    std::to_string(dropped) + " left out (undefined in A " + std::to_string(d.UndefinedA) + ", in B " +
                    std::to_string(d.UndefinedB) + ")");
  }
  return lines;
}

std::optional<double> Low(const std::optional<analysis::Interval>& band) {
  return band ? std::optional<double>(band->Low) : std::nullopt;
}
std::optional<double> High(const std::optional<analysis::Interval>& band) {
  return band ? std::optional<double>(band->High) : std::nullopt;
}

Report ReplicationsReport(const ReplicationSet& set) {
  // The values follow the order of Report's members: base seed, draws, seeds, tables, sections,
  // fields. The summary has to be the first table because the section and field below refer to
  // index 0 and the CSV writer takes the front one.
  Report report{set.BaseSeed, set.Draws, set.Seeds, {SummaryTable(set)}, {}, {}};
  report.Sections = {
      LinesSection({std::to_string(set.Seeds.size()) + " replications, base seed " + std::to_string(set.BaseSeed) +
                    " (" + SeedRange(set.Seeds) + "), " + SchemeName(set) + " draws"}),
      TableSection(0)};
  report.Fields = {SeedsField(set.Seeds), TableField("statistics", 0, Field::Form::Rows), PerReplication(set)};
  // Must follow the two assignments above, which replace the whole lists and would discard
  // anything appended earlier.
  AddLogSSRSections(set, report);
  return report;
}

Report ComparisonReport(const analysis::Comparison& c) {
  // Selected once for both the table and the sentences, so the two cover the same statistics.
  const std::vector<analysis::Difference> shown = analysis::ShownDifferences(c);
  // Base seed, draws and seeds are read from A alone and stand for both sides, which relies on B
  // having run with the same ones.
  Report report{c.A.BaseSeed, c.A.Draws, c.A.Seeds, {DifferenceTable(shown)}, {}, {}};
  report.Sections = {
      LinesSection({std::to_string(c.A.Seeds.size()) + " replications of A and of B on the same seeds, base seed " +
                    std::to_string(c.A.BaseSeed) + " (" + SeedRange(c.A.Seeds) + "), " + SchemeName(c.A) + " draws"}),
      TableSection(0, {}, DroppedPairLines(c))};
  // The sentences arrive as one text and are split into lines; an empty text adds no section,
  // which avoids a blank part in the printed form.
  const std::vector<std::string> words = LinesOf(analysis::ComparisonInWords(shown));
  if (!words.empty()) report.Sections.push_back(LinesSection(words));
  report.Fields = {SeedsField(c.A.Seeds), TableField("differences", 0, Field::Form::Rows)};
  return report;
}

std::string_view VerdictText(analysis::Verdict verdict) {
  // Without a default case, a compiler that checks enum switches can point out a verdict that has
  // no word yet. A value outside the named ones falls through to the empty text below.
  switch (verdict) {
    case analysis::Verdict::TooFew:
      return "too few";
    case analysis::Verdict::Identical:
      return "identical";
    case analysis::Verdict::WithinNoise:
      return "within noise";
    case analysis::Verdict::BLower:
      return "B lower";
    case analysis::Verdict::BHigher:
      return "B higher";
  }
  return "";
}

}  // namespace torv::report
