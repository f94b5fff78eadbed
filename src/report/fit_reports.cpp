#include "report/fit_reports.h"

#include <vector>

#include "report/replication_reports.h"

namespace torv::report {
namespace {

std::optional<double> At(const std::vector<double>& values, size_t k) {
  return k < values.size() ? std::optional<double>(values[k]) : std::nullopt;
}

bool Evaluated(const analysis::FitResult& fit) { return !fit.History.empty(); }

// An evaluation's log SSR; none before the first evaluation finished.
Value Objective(const analysis::FitResult& fit, const analysis::FitEvaluation& at) {
  if (!Evaluated(fit)) return {};
  return at.Objective;
}

std::string Scheme(DrawScheme draws) { return std::string(DrawSchemeName(draws)); }

// The JSON columns of a table's row, as fields of an object.
std::vector<Field> RowFields(const Table& table, size_t row) {
  std::vector<Field> fields;
  for (size_t c : table.JsonColumns())
    fields.push_back(SingleField(table.Columns[c].JsonKey, table.Rows[row][c].Exact));
  return fields;
}

Table ParameterTable(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  Table table;
  table.Columns = {{"Parameter", "parameter", ""},
                   {"low", "lo", "lo"},
                   {"high", "hi", "hi"},
                   {"start", "start", "start"},
                   {"best", "best", "best"}};
  table.JsonOrder = {3, 4, 1, 2};
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const analysis::FitParameter& p = plan.Parameters[k];
    table.Rows.push_back({Text(p.Control), Number(p.Low), Number(p.High), Number(At(fit.Start.Values, k)),
                          Number(At(fit.Best.Values, k))});
  }
  return table;
}

std::vector<std::string> OutcomeLines(const analysis::FitResult& fit) {
  if (!Evaluated(fit)) return {"No evaluation finished."};
  std::vector<std::string> lines{"Log SSR on the fitting seeds: " + ShortNumber(fit.Start.Objective) +
                                 " at the start, " + ShortNumber(fit.Best.Objective) + " at the best point."};
  if (std::optional<std::string> heldOut = HeldOutSentence(fit.HeldOut)) lines.push_back(*heldOut);
  if (fit.EvaluationsWithUndefined > 0)
    lines.push_back(std::to_string(fit.EvaluationsWithUndefined) +
                    " evaluations had replications with no defined log SSR (or values the checks refuse); each such "
                    "replication counted as " +
                    ShortNumber(analysis::kUndefinedLogSSRPenalty) + ".");
  return lines;
}

}  // namespace

Table HeldOutTable(const analysis::HeldOutCheck& check) {
  Table table;
  table.Columns = {{"held-out seeds", "", ""},
                   {"mean log SSR", "log_ssr_mean", "log_ssr_mean"},
                   {"2.5%", "q025", "q025"},
                   {"97.5%", "q975", "q975"},
                   {"not defined", "undefined", ""}};
  table.Rows.push_back({Count(static_cast<long long>(check.Seeds.size())), Number(check.Mean), Number(Low(check.Band)),
                        Number(High(check.Band)), Count(check.Undefined)});
  return table;
}

std::optional<std::string> HeldOutSentence(const analysis::HeldOutCheck& h) {
  if (!h.Mean) return std::nullopt;
  return "On " + std::to_string(h.Seeds.size()) + " held-out seeds: mean " + ShortNumber(*h.Mean) +
         (h.Band ? ", 95% interval " + ShortNumber(h.Band->Low) + " to " + ShortNumber(h.Band->High) : std::string()) +
         (h.Undefined ? " (" + std::to_string(h.Undefined) + " not defined)" : std::string()) + ".";
}

Report CalibrationReport(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  Report report{plan.BaseSeed, plan.Draws, fit.Seeds, {ParameterTable(plan, fit), HeldOutTable(fit.HeldOut)}, {}, {}};
  report.Sections = {
      LinesSection({"Calibrated to the mean log SSR over " + std::to_string(plan.Replications) +
                    " replications, base seed " + std::to_string(plan.BaseSeed) + ", " + Scheme(plan.Draws) +
                    " draws: " + std::to_string(fit.Evaluations) + " evaluations, " + fit.StopReason + "."}),
      TableSection(0), LinesSection(OutcomeLines(fit))};
  std::vector<Field> heldOut{SeedsField(fit.HeldOut.Seeds)};
  for (Field& field : RowFields(report.Tables[1], 0)) heldOut.push_back(std::move(field));
  report.Fields = {SeedsField(fit.Seeds),
                   TableField("parameters", 0, Field::Form::KeyedRows),
                   SingleField("log_ssr_start", Objective(fit, fit.Start)),
                   SingleField("log_ssr_best", Objective(fit, fit.Best)),
                   SingleField("evaluations", static_cast<long long>(fit.Evaluations)),
                   GroupField("held_out", std::move(heldOut)),
                   SingleField("stop_reason", fit.StopReason),
                   SingleField("evaluations_with_undefined", static_cast<long long>(fit.EvaluationsWithUndefined))};
  return report;
}

}  // namespace torv::report
