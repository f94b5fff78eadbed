#include "report/replication_reports.h"

#include <optional>
#include <string>
#include <vector>

#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"

namespace torv::report {
namespace {

using analysis::ReplicationSet;
using analysis::Summary;

std::optional<analysis::Interval> MeanBand(const Summary& s) {
  if (!s.Mean || !s.Sd) return std::nullopt;
  return analysis::MeanInterval(*s.Mean, *s.Sd, s.Defined);
}

std::string SeedRange(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return "no seeds";
  return "seeds " + std::to_string(seeds.front()) + " to " + std::to_string(seeds.back());
}

std::string SchemeName(const ReplicationSet& set) { return std::string(DrawSchemeName(set.Draws)); }

// None when the set has no values (a cancelled or refused run).
const analysis::MaybeValues* LogSSRValues(const ReplicationSet& set) {
  const size_t s = analysis::IndexOfStatistic(analysis::kLogSSRStatistic);
  return s < set.Values.size() ? &set.Values[s] : nullptr;
}

Table SummaryTable(const ReplicationSet& set) {
  Table table;
  table.Columns = {{"Statistic", "statistic", "name"}, {"n", "n", "n"},           {"", "undefined", ""},
                   {"mean", "mean", "mean"},           {"sd", "sd", "sd"},        {"median", "median", "median"},
                   {"2.5%", "q025", "q025"},           {"97.5%", "q975", "q975"}, {"se", "se", "se"},
                   {"mean 95% interval", "", ""},      {"", "mean_low", ""},      {"", "mean_high", ""}};
  const std::vector<std::string>& names = analysis::StatisticNames();
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    const Summary m = analysis::Summarize(set.Values[s]);
    const std::optional<analysis::Interval> band = MeanBand(m);
    table.Rows.push_back({Text(names[s]), Count(m.Defined), Count(m.Undefined), Number(m.Mean), Number(m.Sd),
                          Number(m.Median), Number(m.Q025), Number(m.Q975), Number(m.Se), Range(Low(band), High(band)),
                          Number(Low(band)), Number(High(band))});
  }
  return table;
}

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
  Table table;
  table.Columns = {{"R", "", ""}, {"n", "", ""}, {"mean", "", ""}, {"95% interval", "", ""}, {"width", "", ""}};
  std::vector<size_t> marks;
  for (size_t r = 2; r < running.size(); r *= 2) marks.push_back(r);
  marks.push_back(running.size());
  for (size_t r : marks) {
    const analysis::RunningPoint& p = running[r - 1];
    table.Rows.push_back({Count(p.Replications), Count(p.Defined), Number(p.Mean), Range(Low(p.Band), High(p.Band)),
                          Number(p.Band ? std::optional<double>(p.Band->High - p.Band->Low) : std::nullopt)});
  }
  return table;
}

// The replications without a log SSR and its running mean, when the set has one.
void AddLogSSRSections(const ReplicationSet& set, Report& report) {
  const analysis::MaybeValues* logSSR = LogSSRValues(set);
  if (!logSSR) return;
  const Summary m = analysis::Summarize(*logSSR);
  report.Sections.push_back(LinesSection({"Log SSR not defined in " + std::to_string(m.Undefined) + " of " +
                                          std::to_string(set.Seeds.size()) + " replications" +
                                          (m.Undefined ? " (left out of its summary)." : ".")}));
  const std::vector<analysis::RunningPoint> running = analysis::RunningMean(*logSSR);
  if (running.empty()) return;
  report.Tables.push_back(RunningMeanTable(running));
  report.Sections.push_back(TableSection(report.Tables.size() - 1, {"Running mean of the log SSR:"}));
}

Table DifferenceTable(const analysis::Comparison& c) {
  Table table;
  table.Columns = {{"Statistic", "statistic", "name"},
                   {"pairs", "pairs", "pairs"},
                   {"mean A", "mean_a", "mean_a"},
                   {"mean B", "mean_b", "mean_b"},
                   {"B - A", "mean_diff", "mean_diff"},
                   {"95% interval", "", ""},
                   {"", "q025", "q025"},
                   {"", "q975", "q975"},
                   {"B lower in", "share_b_lower", "share_b_lower"},
                   {"verdict", "verdict", "verdict"}};
  for (const analysis::Difference& d : c.Differences)
    table.Rows.push_back({Text(d.Name), Count(d.Pairs), Number(d.MeanA), Number(d.MeanB), Number(d.MeanDiff),
                          Range(Low(d.DiffInterval), High(d.DiffInterval)), Number(Low(d.DiffInterval)),
                          Number(High(d.DiffInterval)),
                          Number(d.ShareBLower, d.ShareBLower ? ShortNumber(*d.ShareBLower * 100) + "%" : ""),
                          Text(std::string(VerdictText(d.Judged)))});
  return table;
}

}  // namespace

std::optional<double> Low(const std::optional<analysis::Interval>& band) {
  return band ? std::optional<double>(band->Low) : std::nullopt;
}
std::optional<double> High(const std::optional<analysis::Interval>& band) {
  return band ? std::optional<double>(band->High) : std::nullopt;
}

Report ReplicationsReport(const ReplicationSet& set) {
  Report report{set.BaseSeed, set.Draws, set.Seeds, {SummaryTable(set)}, {}, {}};
  report.Sections = {
      LinesSection({std::to_string(set.Seeds.size()) + " replications, base seed " + std::to_string(set.BaseSeed) +
                    " (" + SeedRange(set.Seeds) + "), " + SchemeName(set) + " draws"}),
      TableSection(0)};
  report.Fields = {SeedsField(set.Seeds), TableField("statistics", 0, Field::Form::Rows), PerReplication(set)};
  AddLogSSRSections(set, report);
  return report;
}

Report ComparisonReport(const analysis::Comparison& c) {
  Report report{c.A.BaseSeed, c.A.Draws, c.A.Seeds, {DifferenceTable(c)}, {}, {}};
  report.Sections = {
      LinesSection({std::to_string(c.A.Seeds.size()) + " replications of A and of B on the same seeds, base seed " +
                    std::to_string(c.A.BaseSeed) + " (" + SeedRange(c.A.Seeds) + "), " + SchemeName(c.A) + " draws"}),
      TableSection(0), LinesSection(LinesOf(analysis::ComparisonInWords(c.Differences)))};
  report.Fields = {SeedsField(c.A.Seeds), TableField("differences", 0, Field::Form::Rows)};
  return report;
}

std::string_view VerdictText(analysis::Verdict verdict) {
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
