#include "cli/analysis_output.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <vector>

#include "analysis/statistic_table.h"
#include "analysis/summary_statistics.h"
#include "cli/runner_output.h"
#include "support/number_text.h"
#include "results/text_grid.h"

namespace torv::cli {
namespace {

using analysis::Difference;
using analysis::ReplicationSet;
using analysis::Summary;
using Json = nlohmann::ordered_json;

Json Number(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json Seeds(const ReplicationSet& set) {
  Json seeds = Json::array();
  for (uint32_t seed : set.Seeds) seeds.push_back(seed);
  return seeds;
}

std::string Dumped(const Json& json) { return json.dump(2) + "\n"; }

// Four significant digits for reading; empty for no value.
std::string Short(const std::optional<double>& value) {
  if (!value) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", *value);
  return text;
}

// Every digit needed to read the double back; empty for no value.
std::string Exact(const std::optional<double>& value) { return value ? FormatRoundTrip(*value) : std::string(); }

std::string CsvText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvRow(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
  return line + "\r\n";
}

std::string Aligned(const std::vector<std::vector<std::string>>& rows) {
  TextGrid grid(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) grid.SetText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
  return AlignedText(grid);
}

std::optional<analysis::Interval> MeanBand(const Summary& s) {
  if (!s.Mean || !s.Sd) return std::nullopt;
  return analysis::MeanInterval(*s.Mean, *s.Sd, s.Defined);
}

std::string SchemeName(const ReplicationSet& set) { return std::string(DrawSchemeName(set.Draws)); }

// Every row names the scheme, so a table read on its own still says which
// draws gave it.
std::string CsvRowWithDraws(std::vector<std::string> cells, const std::string& draws) {
  cells.push_back(draws);
  return CsvRow(cells);
}

std::string SeedRange(const ReplicationSet& set) {
  if (set.Seeds.empty()) return "no seeds";
  return "seeds " + std::to_string(set.Seeds.front()) + " to " + std::to_string(set.Seeds.back());
}

const char* VerdictKey(analysis::Verdict verdict) {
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

size_t LogSSRIndex() {
  const std::vector<std::string>& names = analysis::StatisticNames();
  size_t i = 0;
  while (i < names.size() && names[i] != "Log SSR") ++i;
  return i;
}

}  // namespace

std::string ReplicationsJson(const ReplicationSet& set) {
  const std::vector<std::string>& names = analysis::StatisticNames();
  Json statistics = Json::array();
  Json perReplication = Json::object();
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    const Summary summary = analysis::Summarize(set.Values[s]);
    statistics.push_back(Json{{"name", names[s]},
                              {"n", summary.Defined},
                              {"mean", Number(summary.Mean)},
                              {"sd", Number(summary.Sd)},
                              {"median", Number(summary.Median)},
                              {"q025", Number(summary.Q025)},
                              {"q975", Number(summary.Q975)},
                              {"se", Number(summary.Se)}});
    Json values = Json::array();
    for (const std::optional<double>& v : set.Values[s]) values.push_back(Number(v));
    perReplication[names[s]] = std::move(values);
  }
  return Dumped(Json{{"base_seed", set.BaseSeed},
                     {"draws", SchemeName(set)},
                     {"seeds", Seeds(set)},
                     {"statistics", std::move(statistics)},
                     {"per_replication", std::move(perReplication)}});
}

std::string ReplicationsCsv(const ReplicationSet& set) {
  const std::vector<std::string>& names = analysis::StatisticNames();
  std::string out = CsvRow(
      {"statistic", "n", "undefined", "mean", "sd", "median", "q025", "q975", "se", "mean_low", "mean_high", "draws"});
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    const Summary m = analysis::Summarize(set.Values[s]);
    const std::optional<analysis::Interval> band = MeanBand(m);
    out += CsvRowWithDraws({CsvText(names[s]), std::to_string(m.Defined), std::to_string(m.Undefined), Exact(m.Mean),
                            Exact(m.Sd), Exact(m.Median), Exact(m.Q025), Exact(m.Q975), Exact(m.Se),
                            band ? Exact(band->Low) : "", band ? Exact(band->High) : ""},
                           SchemeName(set));
  }
  return out;
}

std::string ReplicationsText(const ReplicationSet& set) {
  const std::vector<std::string>& names = analysis::StatisticNames();
  std::string out = std::to_string(set.Seeds.size()) + " replications, base seed " + std::to_string(set.BaseSeed) +
                    " (" + SeedRange(set) + "), " + SchemeName(set) + " draws\n\n";
  std::vector<std::vector<std::string>> rows{
      {"Statistic", "n", "mean", "sd", "median", "2.5%", "97.5%", "se", "mean 95% interval"}};
  for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s) {
    const Summary m = analysis::Summarize(set.Values[s]);
    const std::optional<analysis::Interval> band = MeanBand(m);
    rows.push_back({names[s], std::to_string(m.Defined), Short(m.Mean), Short(m.Sd), Short(m.Median), Short(m.Q025),
                    Short(m.Q975), Short(m.Se), band ? Short(band->Low) + " to " + Short(band->High) : ""});
  }
  out += Aligned(rows);

  const size_t logSSR = LogSSRIndex();
  if (logSSR >= set.Values.size()) return out;
  const Summary m = analysis::Summarize(set.Values[logSSR]);
  out += "\nLog SSR not defined in " + std::to_string(m.Undefined) + " of " + std::to_string(set.Seeds.size()) +
         " replications" + (m.Undefined ? " (left out of its summary).\n" : ".\n");
  // The running mean at doubling R, and at the last one.
  const std::vector<analysis::RunningPoint> running = analysis::RunningMean(set.Values[logSSR]);
  if (running.empty()) return out;
  std::vector<size_t> marks;
  for (size_t r = 2; r < running.size(); r *= 2) marks.push_back(r);
  marks.push_back(running.size());
  std::vector<std::vector<std::string>> points{{"R", "n", "mean", "95% interval", "width"}};
  for (size_t r : marks) {
    const analysis::RunningPoint& p = running[r - 1];
    points.push_back({std::to_string(p.Replications), std::to_string(p.Defined), Short(p.Mean),
                      p.Band ? Short(p.Band->Low) + " to " + Short(p.Band->High) : "",
                      p.Band ? Short(p.Band->High - p.Band->Low) : ""});
  }
  out += "\nRunning mean of the log SSR:\n" + Aligned(points);
  return out;
}

std::string ComparisonJson(const analysis::Comparison& c) {
  Json differences = Json::array();
  for (const Difference& d : c.Differences)
    differences.push_back(Json{{"name", d.Name},
                               {"pairs", d.Pairs},
                               {"mean_a", Number(d.MeanA)},
                               {"mean_b", Number(d.MeanB)},
                               {"mean_diff", Number(d.MeanDiff)},
                               {"q025", d.DiffInterval ? Json(d.DiffInterval->Low) : Json(nullptr)},
                               {"q975", d.DiffInterval ? Json(d.DiffInterval->High) : Json(nullptr)},
                               {"share_b_lower", Number(d.ShareBLower)},
                               {"verdict", VerdictKey(d.Judged)}});
  return Dumped(Json{{"base_seed", c.A.BaseSeed},
                     {"draws", SchemeName(c.A)},
                     {"seeds", Seeds(c.A)},
                     {"differences", std::move(differences)}});
}

std::string ComparisonCsv(const analysis::Comparison& c) {
  std::string out = CsvRow(
      {"statistic", "pairs", "mean_a", "mean_b", "mean_diff", "q025", "q975", "share_b_lower", "verdict", "draws"});
  for (const Difference& d : c.Differences)
    out += CsvRowWithDraws(
        {CsvText(d.Name), std::to_string(d.Pairs), Exact(d.MeanA), Exact(d.MeanB), Exact(d.MeanDiff),
         d.DiffInterval ? Exact(d.DiffInterval->Low) : "", d.DiffInterval ? Exact(d.DiffInterval->High) : "",
         Exact(d.ShareBLower), CsvText(VerdictKey(d.Judged))},
        SchemeName(c.A));
  return out;
}

std::string ComparisonText(const analysis::Comparison& c) {
  std::string out = std::to_string(c.A.Seeds.size()) + " replications of A and of B on the same seeds, base seed " +
                    std::to_string(c.A.BaseSeed) + " (" + SeedRange(c.A) + "), " + SchemeName(c.A) + " draws\n\n";
  std::vector<std::vector<std::string>> rows{
      {"Statistic", "pairs", "mean A", "mean B", "B - A", "95% interval", "B lower in", "verdict"}};
  for (const Difference& d : c.Differences)
    rows.push_back({d.Name, std::to_string(d.Pairs), Short(d.MeanA), Short(d.MeanB), Short(d.MeanDiff),
                    d.DiffInterval ? Short(d.DiffInterval->Low) + " to " + Short(d.DiffInterval->High) : "",
                    d.ShareBLower ? Short(*d.ShareBLower * 100) + "%" : "", VerdictKey(d.Judged)});
  return out + Aligned(rows) + "\n" + analysis::ComparisonInWords(c.Differences);
}

}  // namespace torv::cli
