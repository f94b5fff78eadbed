/*
 * Builds the report of a calibration: its tables, the lines printed around them and its JSON
 * fields. CalibrationReport makes the tables first, because sections and fields refer to them by
 * index: 0 parameters, 1 held-out check, 2 correlations. The held-out table gets no section of its
 * own; its one row is unpacked into the "held_out" group, and HeldOutSentence says the same in
 * words. A fit that ends before its first evaluation still gives a report, with empty values for
 * the log SSR at the start and at the best point.
 */
#include "report/fit_reports.h"

#include <vector>

#include "report/replication_reports.h"

namespace torv::report {
namespace {

// Covers a fit that holds fewer values than the plan has parameters: the ones past the end give no
// value instead of a read outside the vector.
std::optional<double> At(const std::vector<double>& values, size_t k) {
  return k < values.size() ? std::optional<double>(values[k]) : std::nullopt;
}

// An entry in History is the sign that Start and Best hold something measured.
bool Evaluated(const analysis::FitResult& fit) { return !fit.History.empty(); }

// An evaluation's mean log SSR over its defined replications; none before
// the first evaluation finished or when none was defined.
Value MeanLogSSR(const analysis::FitResult& fit, const analysis::FitEvaluation& at) {
  if (!Evaluated(fit)) return {};
  return NumberValue(at.Mean);
}
Value UndefinedAt(const analysis::FitResult& fit, const analysis::FitEvaluation& at) {
  // The count is a plain number, so without this test a fit with no finished evaluation would
  // report one as if it had been measured.
  if (!Evaluated(fit)) return {};
  return static_cast<long long>(at.Undefined);
}

// "1.74", "1.74 (2 of 8 not defined)", "not defined (8 of 8)".
std::string LogSSRText(const analysis::FitEvaluation& e, int replications) {
  const std::string share = std::to_string(e.Undefined) + " of " + std::to_string(replications);
  if (!e.Mean) return "not defined (" + share + ")";
  return ShortNumber(*e.Mean) + (e.Undefined > 0 ? " (" + share + " not defined)" : std::string());
}

std::string Scheme(DrawScheme draws) { return std::string(DrawSchemeName(draws)); }

// The JSON columns of a table's row, as fields of an object.
std::vector<Field> RowFields(const Table& table, size_t row) {
  std::vector<Field> fields;
  // The exact value goes into the JSON, not the text shown in print.
  for (size_t c : table.JsonColumns())
    fields.push_back(SingleField(table.Columns[c].JsonKey, table.Rows[row][c].Exact));
  return fields;
}

Table ParameterTable(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  Table table;
  table.Columns = {{"Parameter", "parameter", ""}, {"low", "lo", "lo"},      {"high", "hi", "hi"},
                   {"start", "start", "start"},    {"best", "best", "best"}, {"sd", "sd", "sd"}};
  // These are indexes into Columns: the JSON gives start, best, sd, lo, hi, while the printed
  // table begins with the bounds. Column 0 is left out because the parameter's name is the key of
  // its row. A column added or moved above needs these numbers changed too.
  table.JsonOrder = {3, 4, 5, 1, 2};
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const analysis::FitParameter& p = plan.Parameters[k];
    const std::optional<double> sd = k < fit.Spread.Sd.size() ? fit.Spread.Sd[k] : std::nullopt;
    table.Rows.push_back({Text(p.Control), Number(p.Low), Number(p.High), Number(At(fit.Start.Values, k)),
                          Number(At(fit.Best.Values, k)), Number(sd)});
  }
  return table;
}

// One row per pair of parameters with an estimated correlation of their
// fitted values.
Table CorrelationTable(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  Table table;
  table.Columns = {{"Parameter", "parameter_a", "parameter_a"},
                   {"with", "parameter_b", "parameter_b"},
                   {"correlation", "correlation", "correlation"}};
  const auto& r = fit.Spread.Correlation;
  // Only k > j is read, so a pair comes once and the diagonal not at all: 3 parameters give at
  // most the rows 0-1, 0-2 and 1-2. The matrix must be indexed like plan.Parameters, from which
  // the names are taken.
  for (size_t j = 0; j < r.size(); ++j)
    for (size_t k = j + 1; k < r[j].size(); ++k)
      if (r[j][k])
        table.Rows.push_back({Text(plan.Parameters[j].Control), Text(plan.Parameters[k].Control), Number(r[j][k])});
  return table;
}

std::string UncertaintyLine(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  if (!plan.Uncertainty) return "Uncertainty of the fitted values: not asked for.";
  const analysis::FitUncertainty& u = fit.Spread;
  if (fit.NothingDefined)
    return "Uncertainty of the fitted values: not estimated (no evaluation gave a defined log SSR).";
  // A fit cancelled after some of the uncertainty evaluations passes this test and is described by
  // its counts and u.Problem below.
  if (fit.Cancelled && u.Evaluations == 0)
    return "Uncertainty of the fitted values: not estimated (the fit was cancelled).";
  return "Uncertainty (sd) of the fitted values from the curvature of the mean log SSR and the spread of each "
         "replication's slope at the best point, over " +
         std::to_string(u.Replications) + " replications (" + std::to_string(u.Evaluations) + " more evaluations)" +
         (u.Problem.empty() ? std::string(".") : ": none, " + u.Problem + ".");
}

std::vector<std::string> OutcomeLines(const analysis::FitResult& fit) {
  if (!Evaluated(fit)) return {"No evaluation finished."};
  // The number of fitting seeds is the total in texts such as "2 of 8 not defined".
  const int r = static_cast<int>(fit.Seeds.size());
  std::vector<std::string> lines{"Mean log SSR on the fitting seeds: " + LogSSRText(fit.Start, r) +
                                 " at the scenario's own values, " + LogSSRText(fit.Best, r) + " at the best point."};
  // HeldOutSentence returns nothing only when Seeds is empty, which this test rules out, so its
  // result can be dereferenced.
  if (!fit.HeldOut.Seeds.empty()) lines.push_back(*HeldOutSentence(fit.HeldOut));
  else
    lines.push_back(std::string("No held-out check: ") +
                    (fit.NothingDefined ? "no evaluation gave a defined log SSR." : "the fit was cancelled."));
  if (fit.EvaluationsWithUndefined > 0)
    lines.push_back(std::to_string(fit.EvaluationsWithUndefined) +
                    (fit.EvaluationsWithUndefined == 1 ? " evaluation" : " evaluations") +
                    " had replications with no defined log SSR (or values the checks refuse); the search "
                    "ranks points by fewer such replications first, then by the mean of the defined ones.");
  return lines;
}

}  // namespace

Table HeldOutTable(const analysis::HeldOutCheck& check) {
  Table table;
  // q025 and q975 repeat ci_low and ci_high under the names of the last
  // release; they go in the next.
  table.Columns = {{"held-out seeds", "", ""},
                   {"mean log SSR", "log_ssr_mean", "log_ssr_mean"},
                   {"95% interval of the mean", "", ""},
                   {"", "ci_low", "ci_low"},
                   {"", "ci_high", "ci_high"},
                   {"not defined", "undefined", "undefined"},
                   {"", "q025", "q025"},
                   {"", "q975", "q975"}};
  // The cells follow the order of the columns above. The interval appears once as a range for
  // print and then as separate bounds for export. The row is added even when no check was made,
  // because CalibrationReport reads row 0.
  table.Rows.push_back({Count(static_cast<long long>(check.Seeds.size())), Number(check.Mean),
                        Range(Low(check.Band), High(check.Band)), Number(Low(check.Band)), Number(High(check.Band)),
                        Count(check.Undefined), Number(Low(check.Band)), Number(High(check.Band))});
  return table;
}

std::optional<std::string> HeldOutSentence(const analysis::HeldOutCheck& h) {
  if (h.Seeds.empty()) return std::nullopt;
  // There were seeds but none gave a defined value, so there is no mean to print, only the count.
  if (!h.Mean)
    return "On " + std::to_string(h.Seeds.size()) + " held-out seeds: no defined log SSR (" +
           std::to_string(h.Undefined) + " not defined).";
  return "On " + std::to_string(h.Seeds.size()) + " held-out seeds: mean " + ShortNumber(*h.Mean) +
         (h.Band ? ", 95% interval of the mean " + ShortNumber(h.Band->Low) + " to " + ShortNumber(h.Band->High)
                 : std::string()) +
         " (" + std::to_string(h.Undefined) + " not defined).";
}

Report CalibrationReport(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  // The order of the tables here fixes the indexes used below, in TableSection, TableField and the
  // reads of report.Tables.
  Report report{plan.BaseSeed,
                plan.Draws,
                fit.Seeds,
                {ParameterTable(plan, fit), HeldOutTable(fit.HeldOut), CorrelationTable(plan, fit)},
                {},
                {}};
  report.Sections = {
      LinesSection({"Calibrated to the mean log SSR over " + std::to_string(plan.Replications) +
                    " replications, base seed " + std::to_string(plan.BaseSeed) + ", " + Scheme(plan.Draws) +
                    " draws: " + std::to_string(fit.Evaluations) + " evaluations, " + fit.StopReason + "."}),
      TableSection(0, {}, {UncertaintyLine(plan, fit)})};
  // Without pairs the section is left out of the print; the "correlations" field below still
  // refers to the table, which then has no rows.
  if (!report.Tables[2].Rows.empty()) report.Sections.push_back(TableSection(2, {"Correlation of the fitted values:"}));
  report.Sections.push_back(LinesSection(OutcomeLines(fit)));
  if (!fit.Warnings.empty()) {
    std::vector<std::string> warnings;
    for (const std::string& w : fit.Warnings) warnings.push_back("Warning: " + w);
    report.Sections.push_back(LinesSection(std::move(warnings)));
  }
  // The JSON gets the bare texts; the "Warning: " prefix belongs to the printed lines only.
  std::vector<Value> warningItems;
  for (const std::string& w : fit.Warnings) warningItems.push_back(w);
  // The group starts with the list of seeds itself; the table holds only their number, in a column
  // without a JSON key.
  std::vector<Field> heldOut{SeedsField(fit.HeldOut.Seeds)};
  for (Field& field : RowFields(report.Tables[1], 0)) heldOut.push_back(std::move(field));
  report.Fields = {SeedsField(fit.Seeds),
                   TableField("parameters", 0, Field::Form::KeyedRows),
                   SingleField("log_ssr_start", MeanLogSSR(fit, fit.Start)),
                   SingleField("undefined_start", UndefinedAt(fit, fit.Start)),
                   SingleField("log_ssr_best", MeanLogSSR(fit, fit.Best)),
                   SingleField("undefined_best", UndefinedAt(fit, fit.Best)),
                   TableField("correlations", 2, Field::Form::Rows),
                   SingleField("evaluations", static_cast<long long>(fit.Evaluations)),
                   GroupField("held_out", std::move(heldOut)),
                   SingleField("stop_reason", fit.StopReason),
                   SingleField("evaluations_with_undefined", static_cast<long long>(fit.EvaluationsWithUndefined)),
                   ListField("warnings", std::move(warningItems))};
  return report;
}

}  // namespace torv::report
