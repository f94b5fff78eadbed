/*
 * Lays out the finished comparison of two scenarios as a Report; the only numbers worked out here
 * are the counts of refused samples. Two tables come from the same differences: a full one for the
 * CSV and the JSON and a short one for print. The sections and the fields refer to those tables by
 * position, so the order in which the report receives them must match the indexes used further
 * down.
 */
#include "report/uncertain_comparison_report.h"

#include "analysis/statistic_table.h"

namespace torv::report {
namespace {

// A sample counts as refused when its list of refusals is not empty.
int RefusedSamples(const analysis::SampleSet& set) {
  int refused = 0;
  for (const analysis::SampleRuns& runs : set.Runs)
    if (!runs.Refused.empty()) ++refused;
  return refused;
}

// The share is a fraction, so 0.25 is written as 25 with a percent sign; a missing share gives
// empty text rather than 0%.
std::string ShareText(const std::optional<double>& share) {
  return share ? ShortNumber(100 * *share) + "%" : std::string();
}

// Every statistic, for the CSV and the JSON.
Table DifferencesTable(const UncertainComparisonOutcome& o) {
  Table table;
  // The three texts of a column are its printed heading, its CSV name and its JSON key; an empty
  // one means the column has no name in that form.
  table.Columns = {{"", "statistic", "name"},      {"", "pairs", "pairs"},
                   {"", "median", "median"},       {"", "p025", "p025"},
                   {"", "p975", "p975"},           {"", "share_b_lower", "share_b_lower"},
                   {"", "refused_a", "refused_a"}, {"", "refused_b", "refused_b"}};
  // Both counts belong to the scenarios, not to a statistic, so they repeat in each row.
  const long long refusedA = RefusedSamples(o.SetA), refusedB = RefusedSamples(o.SetB);
  for (const analysis::UncertainDifference& d : o.Differences)
    table.Rows.push_back({Text(d.Name), Count(d.Pairs), Number(d.Median), Number(d.P025), Number(d.P975),
                          Number(d.ShareBLower), Count(refusedA), Count(refusedB)});
  return table;
}

// The log SSR, the retail percentiles and Q99, as printed.
Table PrintedTable(const UncertainComparisonOutcome& o) {
  Table table;
  table.Columns = {{"Statistic", "", ""},
                   {"median B - A", "", ""},
                   {"95% of samples", "", ""},
                   {"B lower in", "", ""},
                   {"pairs", "", ""}};
  const std::vector<analysis::StatisticKey>& keys = analysis::StatisticKeys();
  // Differences and keys are matched by position alone, which holds while both follow the order of
  // the statistics' names; the second bound keeps keys[s] in range.
  for (size_t s = 0; s < o.Differences.size() && s < keys.size(); ++s) {
    const bool shown = keys[s].What == analysis::Measure::LogSSR || keys[s].What == analysis::Measure::Retail ||
                       keys[s].What == analysis::Measure::Q99;
    if (!shown) continue;
    const analysis::UncertainDifference& d = o.Differences[s];
    table.Rows.push_back({Text(d.Name), Number(d.Median), Range(d.P025, d.P975),
                          Number(d.ShareBLower, ShareText(d.ShareBLower)), Count(d.Pairs)});
  }
  return table;
}

std::vector<std::string> OpeningLines(const UncertainComparisonOutcome& o) {
  const std::string runs = o.Plan.Replications == 1 ? "once" : std::to_string(o.Plan.Replications) + " times";
  std::vector<std::string> lines = {
      "B - A under uncertainty: " + o.A + " (A) and " + o.B + " (B) at the same " + std::to_string(o.Plan.Samples) +
          " samples (a Latin hypercube) of " + std::to_string(o.Plan.Inputs.size()) + " uncertain input" +
          (o.Plan.Inputs.size() == 1 ? "" : "s") + " from " + o.InputsFile + ", each run " + runs +
          " on the seeds every sample shares; base seed " + std::to_string(o.Plan.BaseSeed) + ", " +
          std::string(DrawSchemeName(o.Plan.Draws)) + " draws.",
      "Each row: the median over the samples of B - A (each sample's mean over its replications), the middle 95% "
      "of the samples, and the share of samples in which B is lower."};
  // A sample refused in both scenarios is in both counts, so their sum can exceed the number of
  // samples without a pair; the sum serves only to decide whether the line is needed.
  const int refusedA = RefusedSamples(o.SetA), refusedB = RefusedSamples(o.SetB);
  if (refusedA + refusedB > 0)
    lines.push_back("The checks refused the values of " + std::to_string(refusedA) + " samples of A and " +
                    std::to_string(refusedB) + " of B; those samples have no pair.");
  return lines;
}

}  // namespace

Report UncertainComparisonReport(const UncertainComparisonOutcome& o) {
  Report report;
  report.BaseSeed = o.Plan.BaseSeed;
  report.Draws = o.Plan.Draws;
  // A's seeds stand for both scenarios, since B runs on the same ones.
  report.Seeds = o.SetA.Seeds;
  // Position 0 is read by the "differences" field and position 1 by the printed section, so
  // swapping the two would swap the outputs.
  report.Tables = {DifferencesTable(o), PrintedTable(o)};
  std::vector<std::string> inputs = {"Uncertain inputs:"};
  for (const analysis::UncertainInput& in : o.Plan.Inputs) inputs.push_back("  " + in.Control + ": " + Describe(in));
  report.Sections = {LinesSection(OpeningLines(o)), LinesSection(inputs),
                     TableSection(1, {}, {"Every statistic's difference is in the JSON and the CSV."})};
  // The integers are cast to long long because that is the integer type a Value holds.
  report.Fields = {SingleField("command", std::string("compare")),
                   ListField("scenarios", {Value(o.A), Value(o.B)}),
                   SingleField("inputs_file", o.InputsFile),
                   SingleField("samples", static_cast<long long>(o.Plan.Samples)),
                   SingleField("replications", static_cast<long long>(o.Plan.Replications)),
                   SeedsField(o.SetA.Seeds),
                   TableField("differences", 0, Field::Form::Rows)};
  return report;
}

}  // namespace torv::report
