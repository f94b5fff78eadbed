#include "scenario/scenario_layout.h"

#include <cmath>

#include "model/control_catalogue.h"

namespace torv {
namespace {

using K = ScenarioValueKind;

// One record of the file: a label, or the controls whose values it holds.
struct RecordSpec {
  std::string_view Label;
  std::string_view Content;
  std::vector<std::string_view> Controls;
  bool MonthlyCounts = false;  // counts written 32-bit but read back as 16-bit
};

// The file's records in order. Only control names appear here: how each value
// is held comes from the control catalogue, or, for the run information and
// the option buttons, from ScenarioSetting below.
const std::vector<RecordSpec>& RecordSpecs() {
  static const std::vector<RecordSpec> specs = {
      {{}, "run name", {control::kRunName}},
      {{}, "authors", {control::kAuthors}},
      {{}, "date", {control::kDate}},
      {{}, "description", {control::kDescription}},
      {"Fraction of product produced by large, small and very small plants", {}, {}},
      {{}, "fraction of product", {"txtFractionLarge", "txtFractionSmall", "txtFractionVerySmall"}},
      {"Lot mass mean: large, small, and very small plants", {}, {}},
      {{}, "lot mass mean", {"txtLotMassMeanLarge", "txtLotMassMeanSmall", "txtLotMassMeanVerySmall"}},
      {"Lot mass std dev: large, small, and very small plants", {}, {}},
      {{}, "lot mass standard deviation", {"txtLotMassSDLarge", "txtLotMassSDSmall", "txtLotMassSDVerySmall"}},
      {"Cleaning efficiency: Wipedown, Standard, Enhanced", {}, {}},
      {{}, "cleaning efficiencies", {"txtWipeEff", "txtSSOPEff", "txtEnhanceEff"}},
      {"Number of sequential FCS positive to trigger enhanced cleaning:", {}, {}},
      {{}, "trigger count", {"txtFCSTrigger"}},
      {"Number of FCS Samples / Month for Large, Small, and Very Small Plants", {}, {}},
      {{}, "FCS tests per month", {"txtNFCSLarge", "txtNFCSSmall", "txtNFCSVerySmall"}, true},
      {"Test and Hold on FCS Testing for Large, Small, and Very Small Plants", {}, {}},
      {{}, "test and hold", {"chkHoldFCSLarge", "chkHoldFCSSmall", "chkHoldFCSVerySmall"}},
      {"Actions if Positive Result : FCS Test Lot, FCS Clean, Lot Dispose", {}, {}},
      {{}, "positive-result actions",
       {"chkFCSPositiveActionTestLot", "chkFCSPositiveActionClean", "chkLotPositiveActionDispose"}},
      {"Number of Product Samples / Month for Large, Small, and Very Small Plants", {}, {}},
      {{}, "product tests per month", {"txtNLotLarge", "txtNLotSmall", "txtNLotVerySmall"}, true},
      {"FCS random and systematic sampling, Lot random and systematic sampling", {}, {}},
      {{}, "sampling schemes",
       {control::kFCSRandom, control::kFCSSystematic, control::kLotRandom, control::kLotSystematic}},
      {"Days between contamination events: mean and std dev", {}, {}},
      {{}, "interval between events", {"txtCEMean", "txtCEStdDev"}},
      {"Duration of contamination events: mean and std dev", {}, {}},
      {{}, "event duration", {"txtDurationMean", "txtDurationStdDev"}},
      {"Added Lspp to FCS during contamintion event: mean and std dev", {}, {}},
      {{}, "Lspp added per event", {"txtCEAddMean", "txtCEAddStdDev"}},
      {"Transfer coef: mean and std dev", {}, {}},
      {{}, "transfer coefficient", {"txtTCMean", "txtTCStdDev"}},
      {"Sampled FCS Areas: min and max, number of composites", {}, {}},
      {{}, "swabbed area and compositing", {"txtFCSSwabMin", "txtFCSSwabMax", "txtFCSSwabsNComposited"}},
      {"Sampled mass for RTE product: min and max", {}, {}},
      {{}, "sampled product mass", {"txtRTESampledMin", "txtRTESampledMax"}},
      {"Fraction of large, small, and very small plants that use post processing", {}, {}},
      {{}, "post-processing fraction", {"txtPPFracLarge", "txtPPFracSmall", "txtPPFracVerySmall"}},
      {"Min Fraction reduction for post processing by large, small, very small plants", {}, {}},
      {{}, "minimum post-processing reduction",
       {"txtPPMinReductLarge", "txtPPMinReductSmall", "txtPPMinReductVerySmall"}},
      {"Max Fraction reduction for post processing by large, small, very small plants", {}, {}},
      {{}, "maximum post-processing reduction",
       {"txtPPMaxReductLarge", "txtPPMaxReductSmall", "txtPPMaxReductVerySmall"}},
      {"Fraction of large, small, and very small plants that use growth inhibiting packaging", {}, {}},
      {{}, "packaging fraction", {"txtGIPFracLarge", "txtGIPFracSmall", "txtGIPFracVerySmall"}},
      {"Min and max effectiveness of growth inhibiting packaging", {}, {}},
      {{}, "packaging effectiveness", {"txtGIPEfficMin", "txtGIPEfficMax"}},
      {" Prob of method detecting 1 cfu for FCS (Lspp) and RTE product (LM)", {}, {}},
      {{}, "detection probabilities", {"txtPDetectOneFCS", "txtPDetectOneLot"}},
      {"Lags on reporting FCS and product results:", {}, {}},
      {{}, "reporting lags", {"txtLagReportFCS", "txtLagReportLot"}},
      {"Lm to Lspp ratio: mean and std dev", {}, {}},
      {{}, "LM to Lspp ratio", {"txtRatioMean", "txtRatioStdDev"}},
      {"FCS area for Large plants: min and max", {}, {}},
      {{}, "FCS area", {"txtFCSAreaLargeMin", "txtFCSAreaLargeMax"}},
      {"Growth", {}, {}},
      {{}, "growth factor", {"txtGrowth"}},
      {"Number of lots to simulate", {}, {}},
      {{}, "lots to simulate", {"txtNLots"}},
      {"Output file name:", {}, {}},
      {{}, "output file name", {"txtOutputFile"}},
      {"Product to calibrate:", {}, {}},
      {{}, "calibration product", {control::kCalibrateDeliMeats, control::kCalibrateFrankfurters}},
  };
  return specs;
}

// The scenario settings that are not ParameterSet fields.
ScenarioValue ScenarioSetting(std::string_view name, ScenarioFile& f) {
  const struct {
    const char* Name;
    std::string ScenarioFile::*Text;
    bool ScenarioFile::*Logical;
  } settings[] = {
      {control::kRunName, &ScenarioFile::RunName, nullptr},
      {control::kAuthors, &ScenarioFile::Authors, nullptr},
      {control::kDate, &ScenarioFile::Date, nullptr},
      {control::kDescription, &ScenarioFile::Description, nullptr},
      {control::kFCSRandom, nullptr, &ScenarioFile::FCSRandom},
      {control::kFCSSystematic, nullptr, &ScenarioFile::FCSSystematic},
      {control::kLotRandom, nullptr, &ScenarioFile::LotRandom},
      {control::kLotSystematic, nullptr, &ScenarioFile::LotSystematic},
      {control::kCalibrateDeliMeats, nullptr, &ScenarioFile::CalibrateDeliMeats},
      {control::kCalibrateFrankfurters, nullptr, &ScenarioFile::CalibrateFrankfurters},
  };
  for (const auto& s : settings) {
    if (name != s.Name) continue;
    if (s.Text) return {K::Text, name, &(f.*s.Text)};
    return {K::Logical, name, nullptr, nullptr, nullptr, nullptr, &(f.*s.Logical)};
  }
  return {K::Text, name};
}

ScenarioValue ParameterValue(const ControlSpec& c, ParameterSet& p, bool monthlyCount) {
  switch (c.Kind) {
    case FieldKind::Real: return {K::Number, c.Name, nullptr, &c.Real(p)};
    case FieldKind::Count:
      return {monthlyCount ? K::MonthlyCount : K::Integer, c.Name, nullptr, nullptr, &c.Count(p)};
    case FieldKind::Check: return {K::CheckState, c.Name, nullptr, nullptr, &c.Count(p)};
    case FieldKind::HoldFlag: return {K::HoldState, c.Name, nullptr, nullptr, nullptr, &c.Flag(p)};
    case FieldKind::Text: return {K::Text, c.Name, &c.Text(p)};
  }
  return {K::Text, c.Name};
}

}  // namespace

std::vector<ScenarioRecord> ScenarioRecords(ScenarioFile& f) {
  std::vector<ScenarioRecord> out;
  out.reserve(kScenarioRecords);
  for (const RecordSpec& spec : RecordSpecs()) {
    ScenarioRecord record{static_cast<int>(out.size()) + 1, spec.Label, spec.Content, {}};
    for (std::string_view name : spec.Controls) {
      const ControlSpec* c = FindControl(name);
      record.Values.push_back(c ? ParameterValue(*c, f.Params, spec.MonthlyCounts) : ScenarioSetting(name, f));
    }
    out.push_back(std::move(record));
  }
  return out;
}

std::string ScenarioRangeProblem(ScenarioValueKind kind, double value) {
  auto whole = [value](double lo, double hi) { return value == std::floor(value) && value >= lo && value <= hi; };
  switch (kind) {
    case K::Number:
      return std::isfinite(value) ? std::string() : std::string("must be a finite number");
    case K::Integer:
      return whole(-2147483648.0, 2147483647.0) ? std::string()
                                                : std::string("must be a whole number from -2147483648 to 2147483647");
    case K::MonthlyCount:
      return whole(kMinMonthlyCount, kMaxMonthlyCount) ? std::string()
                                                       : std::string("must be a whole number from -32768 to 32767");
    case K::HoldState:
    case K::CheckState:
      return whole(0, kMaxCheckState) ? std::string()
                                      : std::string("must be a check-box state: 0 (clear), 1 (ticked) or 2 (greyed)");
    case K::Text:
    case K::Logical:
      return {};
  }
  return {};
}

}  // namespace torv
