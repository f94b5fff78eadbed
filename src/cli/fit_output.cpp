#include "cli/fit_output.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <vector>

#include "cli/runner_output.h"
#include "support/number_text.h"
#include "results/text_grid.h"

namespace torv::cli {
namespace {

using Json = nlohmann::ordered_json;

Json Number(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }
std::string Dumped(const Json& json) { return json.dump(2) + "\n"; }

Json SeedList(const std::vector<uint32_t>& seeds) {
  Json out = Json::array();
  for (uint32_t s : seeds) out.push_back(s);
  return out;
}

std::string Short(const std::optional<double>& value) {
  if (!value) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", *value);
  return text;
}

std::string Exact(const std::optional<double>& value) { return value ? FormatRoundTrip(*value) : std::string(); }

std::string CsvRow(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
  return line + "\r\n";
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Aligned(const std::vector<std::vector<std::string>>& rows) {
  TextGrid grid(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) grid.SetText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
  return AlignedText(grid);
}

std::optional<double> At(const std::vector<double>& values, size_t k) {
  return k < values.size() ? std::optional<double>(values[k]) : std::nullopt;
}

bool Evaluated(const analysis::FitResult& fit) { return !fit.History.empty(); }

}  // namespace

std::string CalibrationJson(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  Json parameters = Json::object();
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const analysis::FitParameter& p = plan.Parameters[k];
    parameters[p.Control] = Json{{"start", Number(At(fit.Start.Values, k))},
                                 {"best", Number(At(fit.Best.Values, k))},
                                 {"lo", p.Low},
                                 {"hi", p.High}};
  }
  const auto& h = fit.HeldOut;
  return Dumped(Json{{"base_seed", plan.BaseSeed},
                     {"draws", std::string(DrawSchemeName(plan.Draws))},
                     {"seeds", SeedList(fit.Seeds)},
                     {"parameters", std::move(parameters)},
                     {"log_ssr_start", Evaluated(fit) ? Json(fit.Start.Objective) : Json(nullptr)},
                     {"log_ssr_best", Evaluated(fit) ? Json(fit.Best.Objective) : Json(nullptr)},
                     {"evaluations", fit.Evaluations},
                     {"held_out", Json{{"seeds", SeedList(h.Seeds)},
                                       {"log_ssr_mean", Number(h.Mean)},
                                       {"q025", h.Band ? Json(h.Band->Low) : Json(nullptr)},
                                       {"q975", h.Band ? Json(h.Band->High) : Json(nullptr)}}},
                     {"stop_reason", fit.StopReason},
                     {"evaluations_with_undefined", fit.EvaluationsWithUndefined}});
}

std::string CalibrationCsv(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  std::string out = CsvRow({"parameter", "lo", "hi", "start", "best", "draws"});
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const analysis::FitParameter& p = plan.Parameters[k];
    out += CsvRow({Quoted(p.Control), Exact(p.Low), Exact(p.High), Exact(At(fit.Start.Values, k)),
                   Exact(At(fit.Best.Values, k)), std::string(DrawSchemeName(plan.Draws))});
  }
  return out;
}

std::string CalibrationText(const analysis::FitPlan& plan, const analysis::FitResult& fit) {
  std::string out = "Calibrated to the mean log SSR over " + std::to_string(plan.Replications) +
                    " replications, base seed " + std::to_string(plan.BaseSeed) + ", " +
                    std::string(DrawSchemeName(plan.Draws)) + " draws: " + std::to_string(fit.Evaluations) +
                    " evaluations, " + fit.StopReason + ".\n\n";
  std::vector<std::vector<std::string>> rows{{"Parameter", "low", "high", "start", "best"}};
  for (size_t k = 0; k < plan.Parameters.size(); ++k) {
    const analysis::FitParameter& p = plan.Parameters[k];
    rows.push_back(
        {p.Control, Short(p.Low), Short(p.High), Short(At(fit.Start.Values, k)), Short(At(fit.Best.Values, k))});
  }
  out += Aligned(rows);
  if (!Evaluated(fit)) return out + "\nNo evaluation finished.\n";
  out += "\nLog SSR on the fitting seeds: " + Short(fit.Start.Objective) + " at the start, " +
         Short(fit.Best.Objective) + " at the best point.\n";
  const auto& h = fit.HeldOut;
  if (h.Mean)
    out += "On " + std::to_string(h.Seeds.size()) + " held-out seeds: mean " + Short(h.Mean) +
           (h.Band ? ", 95% interval " + Short(h.Band->Low) + " to " + Short(h.Band->High) : std::string()) +
           (h.Undefined ? " (" + std::to_string(h.Undefined) + " not defined)" : std::string()) + ".\n";
  if (fit.EvaluationsWithUndefined > 0)
    out += std::to_string(fit.EvaluationsWithUndefined) +
           " evaluations had replications with no defined log SSR (or values the checks refuse); each such "
           "replication counted as " +
           Short(analysis::kUndefinedLogSSRPenalty) + ".\n";
  return out;
}

std::string SensitivityJson(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  Json effects = Json::array();
  for (const analysis::Effect& e : r.Effects)
    effects.push_back(Json{{"param", e.Param},
                           {"low", e.Low},
                           {"high", e.High},
                           {"at_low", Number(e.AtLow)},
                           {"at_high", Number(e.AtHigh)}});
  return Dumped(Json{{"base_seed", plan.BaseSeed},
                     {"draws", std::string(DrawSchemeName(plan.Draws))},
                     {"output", plan.Output},
                     {"base", Number(r.Base)},
                     {"effects", std::move(effects)}});
}

std::string SensitivityCsv(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  std::string out = CsvRow({"param", "low", "high", "at_low", "at_high", "swing", "draws"});
  for (const analysis::Effect& e : r.Effects)
    out += CsvRow({Quoted(e.Param), Exact(e.Low), Exact(e.High), Exact(e.AtLow), Exact(e.AtHigh), Exact(e.Swing()),
                   std::string(DrawSchemeName(plan.Draws))});
  return out;
}

std::string SensitivityText(const analysis::SensitivityPlan& plan, const analysis::SensitivityResult& r) {
  std::string out = "\"" + plan.Output + "\" over " + std::to_string(plan.Replications) + " replications, base seed " +
                    std::to_string(plan.BaseSeed) + ", " + std::string(DrawSchemeName(plan.Draws)) +
                    " draws: " + Short(r.Base) + " at the base values.\n\n";
  std::vector<std::vector<std::string>> rows{{"Parameter", "low", "high", "at low", "at high", "swing"}};
  for (const analysis::Effect& e : r.Effects) {
    const std::string refusedLow = e.RefusedLow.empty() ? Short(e.AtLow) : "refused";
    const std::string refusedHigh = e.RefusedHigh.empty() ? Short(e.AtHigh) : "refused";
    rows.push_back({e.Param, Short(e.Low), Short(e.High), refusedLow, refusedHigh, Short(e.Swing())});
  }
  out += Aligned(rows);
  for (const analysis::Effect& e : r.Effects) {
    if (!e.RefusedLow.empty()) out += e.Param + " at " + Short(e.Low) + ": " + ProblemsText(e.RefusedLow) + "\n";
    if (!e.RefusedHigh.empty()) out += e.Param + " at " + Short(e.High) + ": " + ProblemsText(e.RefusedHigh) + "\n";
  }
  return out;
}

}  // namespace torv::cli
