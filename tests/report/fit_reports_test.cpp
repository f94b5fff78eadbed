// The calibration's report: the held-out line in every state of the check,
// and the members of its JSON for a fit made by hand (no runs).
#include "report/fit_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "report/report_json.h"

namespace torv::report {
namespace {

TEST(HeldOutSentence, AlwaysSaysHowManyWereNotDefined) {
  struct Case {
    const char* Name;
    analysis::HeldOutCheck Check;
    std::optional<std::string> Expected;
  };
  const std::vector<uint32_t> eight{9, 10, 11, 12, 13, 14, 15, 16};
  const Case cases[] = {
      {"NoCheck", {}, std::nullopt},
      {"Defined",
       {eight, 1.74, analysis::Interval{0.2, 3.3}, 0},
       "On 8 held-out seeds: mean 1.74, 95% interval of the mean 0.2 to 3.3 (0 not defined)."},
      {"SomeUndefined",
       {eight, 1.74, analysis::Interval{0.2, 3.3}, 2},
       "On 8 held-out seeds: mean 1.74, 95% interval of the mean 0.2 to 3.3 (2 not defined)."},
      {"NoneDefined",
       {eight, std::nullopt, std::nullopt, 8},
       "On 8 held-out seeds: no defined log SSR (8 not defined)."},
  };
  for (const Case& c : cases) EXPECT_EQ(HeldOutSentence(c.Check), c.Expected) << c.Name;
}

// Why the fitted values have no sd, in the report's words.
TEST(CalibrationReport, SaysWhyTheUncertaintyWasNotEstimated) {
  struct Case {
    const char* Name;
    bool NothingDefined, Cancelled;
    const char* Expected;
  };
  const Case cases[] = {
      {"NothingDefined", true, false, "not estimated (no evaluation gave a defined log SSR)."},
      {"Cancelled", false, true, "not estimated (the fit was cancelled)."},
  };
  for (const Case& c : cases) {
    analysis::FitPlan plan;
    plan.Parameters = {{"txtCEMean", 0.95, 1.2}};
    analysis::FitResult fit;
    fit.Start.Values = fit.Best.Values = {0.95};
    fit.History = {fit.Start};
    fit.Evaluations = 1;
    fit.NothingDefined = c.NothingDefined;
    fit.Cancelled = c.Cancelled;
    std::string said;
    for (const Section& section : CalibrationReport(plan, fit).Sections)
      for (const std::string& line : section.After) said += line + "\n";
    EXPECT_NE(said.find(std::string("Uncertainty of the fitted values: ") + c.Expected), std::string::npos)
        << c.Name << ": " << said;
  }
}

// Two parameters, fitted by hand: the JSON names the sd of each, their
// correlation, the held-out interval by ci_low and ci_high (q025 and q975
// repeat them), the undefined counts and the warnings.
TEST(CalibrationReport, CarriesTheUncertaintyTheHeldOutCheckAndTheWarnings) {
  analysis::FitPlan plan;
  plan.Parameters = {{"txtCEAddMean", -8, 2}, {"txtCEMean", -1, 1}};
  plan.Replications = 2;
  plan.BaseSeed = 5;
  analysis::FitResult fit;
  fit.Seeds = {5, 6};
  fit.Start.Values = {-3.67, 0.23};
  fit.Start.Undefined = 2;
  fit.Best.Values = {-4.5, -0.09};
  fit.Best.Mean = 0.5;
  fit.History = {fit.Start, fit.Best};
  fit.Evaluations = 2;
  fit.StopReason = "converged within the tolerance";
  fit.Spread.Sd = {0.4, std::nullopt};
  fit.Spread.Correlation = {{1.0, -0.9}, {-0.9, 1.0}};
  fit.HeldOut = {{7, 8}, 0.75, analysis::Interval{0.25, 1.25}, 0};
  fit.Warnings = {"txtCEAddMean and txtCEMean trade off."};
  const Report report = CalibrationReport(plan, fit);
  // Compared without white space: the JSON is indented for reading.
  const auto bare = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  const std::string json = bare(ReportJson(report));
  for (
      const char* part :
      {R"("txtCEAddMean":{"start":-3.67,"best":-4.5,"sd":0.4,"lo":-8.0,"hi":2.0})",
       R"("txtCEMean":{"start":0.23,"best":-0.09,"sd":null,"lo":-1.0,"hi":1.0})",
       R"("log_ssr_start":null,"undefined_start":2,"log_ssr_best":0.5,"undefined_best":0)",
       R"("correlations":[{"parameter_a":"txtCEAddMean","parameter_b":"txtCEMean","correlation":-0.9}])",
       R"("held_out":{"seeds":[7,8],"log_ssr_mean":0.75,"ci_low":0.25,"ci_high":1.25,"undefined":0,"q025":0.25,"q975":1.25})",
       R"("warnings":["txtCEAddMean and txtCEMean trade off."])"})
    EXPECT_NE(json.find(bare(part)), std::string::npos) << part << "\n" << json;
}

}  // namespace
}  // namespace torv::report
