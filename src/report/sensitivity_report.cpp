/*
 * Turns a sensitivity result into a report with one table, a row for each parameter's effect. The
 * plan supplies the wording about output, replications and draws, and the result supplies the
 * numbers. Ends that were refused show as a word in the table and are explained in lines under it;
 * those explanations are part of the printed form and not of the JSON fields.
 */
#include "report/sensitivity_report.h"

#include <string>
#include <vector>

#include "report/replication_reports.h"

namespace torv::report {
namespace {

// The changes' interval bounds stand as numbers in columns of their own for
// the CSV and JSON; the printed table shows them as one range.
Table EffectTable(const analysis::SensitivityResult& r) {
  // Cells are matched to these columns by position, so both lists must change together. "base" has
  // no JSON key because the report carries it once as a field of its own, and "swing" goes to the
  // CSV alone.
  Table table;
  table.Columns = {{"Parameter", "param", "param"},
                   {"low", "low", "low"},
                   {"high", "high", "high"},
                   {"base", "base", ""},
                   {"at low", "at_low", "at_low"},
                   {"at high", "at_high", "at_high"},
                   {"change at low", "effect_low", "effect_low"},
                   {"", "effect_low_ci_low", "effect_low_ci_low"},
                   {"", "effect_low_ci_high", "effect_low_ci_high"},
                   {"95% interval", "", ""},
                   {"change at high", "effect_high", "effect_high"},
                   {"", "effect_high_ci_low", "effect_high_ci_low"},
                   {"", "effect_high_ci_high", "effect_high_ci_high"},
                   {"95% interval", "", ""},
                   {"", "pairs_low", "pairs_low"},
                   {"", "undefined_low", "undefined_low"},
                   {"", "pairs_high", "pairs_high"},
                   {"", "undefined_high", "undefined_high"},
                   {"undefined pairs", "", ""},
                   {"largest change", "rank_by", "rank_by"},
                   {"", "swing", ""}};
  // Both helpers give no bound when an end has no interval, which leaves the number cells and the
  // printed range empty together.
  auto low = [](const analysis::EndChange& c) { return c.Band ? std::optional<double>(c.Band->Low) : std::nullopt; };
  auto high = [](const analysis::EndChange& c) { return c.Band ? std::optional<double>(c.Band->High) : std::nullopt; };
  // Rows keep the order of the result's effects. The report's opening lines say they go by largest
  // change, so the result must arrive sorted that way.
  for (const analysis::Effect& e : r.Effects) {
    // A refused end shows the word, while the exact value stays whatever AtLow holds. When that is
    // none, the CSV field is empty and the JSON has null, so the word does not reach a numeric
    // column.
    const Cell atLow = e.RefusedLow.empty() ? Number(e.AtLow) : Number(e.AtLow, "refused");
    const Cell atHigh = e.RefusedHigh.empty() ? Number(e.AtHigh) : Number(e.AtHigh, "refused");
    const analysis::EndChange& pl = e.PairedLow;
    const analysis::EndChange& ph = e.PairedHigh;
    // The "undefined pairs" cell joins both ends for reading, such as "2 | 0" for two at the low
    // end and none at the high. It has no exact value, since the counts stand as numbers in the
    // columns before it.
    table.Rows.push_back({Text(e.Param),
                          Number(e.Low),
                          Number(e.High),
                          Number(r.Base),
                          atLow,
                          atHigh,
                          Number(e.ChangeLow),
                          Number(low(pl)),
                          Number(high(pl)),
                          Range(low(pl), high(pl)),
                          Number(e.ChangeHigh),
                          Number(low(ph)),
                          Number(high(ph)),
                          Range(low(ph), high(ph)),
                          Count(pl.Pairs),
                          Count(pl.Undefined),
                          Count(ph.Pairs),
                          Count(ph.Undefined),
                          {{}, std::to_string(pl.Undefined) + " | " + std::to_string(ph.Undefined)},
                          Number(e.Deviation),
                          Number(e.Swing())});
  }
  return table;
}

// A parameter refused at both ends gives two lines, low before high, and one refused at neither
// gives none. The end's value is rounded as in the table, so a reader can match a line to its row.
std::vector<std::string> RefusalLines(const analysis::SensitivityResult& r) {
  std::vector<std::string> lines;
  for (const analysis::Effect& e : r.Effects) {
    if (!e.RefusedLow.empty())
      lines.push_back(e.Param + " at " + ShortNumber(e.Low) + ": " + ProblemsText(e.RefusedLow));
    if (!e.RefusedHigh.empty())
      lines.push_back(e.Param + " at " + ShortNumber(e.High) + ": " + ProblemsText(e.RefusedHigh));
  }
  return lines;
}

}  // namespace

Report SensitivityReport(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  // The effects table is the only one, so index 0 below and the CSV both mean it. The seeds come
  // from the result, while the replication count in the text is the plan's.
  Report report{plan.BaseSeed, plan.Draws, r.Seeds, {EffectTable(r)}, {}, {}};
  const std::string base = r.Base ? ShortNumber(*r.Base) : std::string();
  report.Sections = {
      LinesSection({"\"" + plan.Output + "\" over " + std::to_string(plan.Replications) + " replications, base seed " +
                    std::to_string(plan.BaseSeed) + ", " + std::string(DrawSchemeName(plan.Draws)) + " draws: " + base +
                    " at the base values. Effects by their largest change from the base; each change with the "
                    "95% t interval of its mean paired difference over the seeds where both runs have a value."}),
      TableSection(0, {}, RefusalLines(r))};
  // The base is stored here with its exact value, or null when there is none; the sentence above
  // has it rounded to four digits.
  report.Fields = {SingleField("output", plan.Output), SingleField("base", NumberValue(r.Base)),
                   TableField("effects", 0, Field::Form::Rows)};
  return report;
}

}  // namespace torv::report
