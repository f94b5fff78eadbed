#include "report/sensitivity_report.h"

#include <string>
#include <vector>

#include "report/replication_reports.h"

namespace torv::report {
namespace {

Table EffectTable(const analysis::SensitivityResult& r) {
  Table table;
  table.Columns = {{"Parameter", "param", "param"},   {"low", "low", "low"},
                   {"high", "high", "high"},          {"at low", "at_low", "at_low"},
                   {"at high", "at_high", "at_high"}, {"swing", "swing", ""}};
  for (const analysis::Effect& e : r.Effects) {
    const Cell atLow = e.RefusedLow.empty() ? Number(e.AtLow) : Number(e.AtLow, "refused");
    const Cell atHigh = e.RefusedHigh.empty() ? Number(e.AtHigh) : Number(e.AtHigh, "refused");
    table.Rows.push_back({Text(e.Param), Number(e.Low), Number(e.High), atLow, atHigh, Number(e.Swing())});
  }
  return table;
}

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
  Report report{plan.BaseSeed, plan.Draws, r.Seeds, {EffectTable(r)}, {}, {}};
  const std::string base = r.Base ? ShortNumber(*r.Base) : std::string();
  report.Sections = {
      LinesSection({"\"" + plan.Output + "\" over " + std::to_string(plan.Replications) + " replications, base seed " +
                    std::to_string(plan.BaseSeed) + ", " + std::string(DrawSchemeName(plan.Draws)) + " draws: " + base +
                    " at the base values."}),
      TableSection(0, {}, RefusalLines(r))};
  report.Fields = {SingleField("output", plan.Output), SingleField("base", NumberValue(r.Base)),
                   TableField("effects", 0, Field::Form::Rows)};
  return report;
}

}  // namespace torv::report
