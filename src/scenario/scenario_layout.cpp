#include "scenario/scenario_layout.h"

#include <cmath>

namespace torv {
namespace {

using K = ScenarioValueKind;

class LayoutBuilder {
 public:
  explicit LayoutBuilder(std::vector<ScenarioRecord>& out) : out_(out) {}

  void Label(std::string_view text) { out_.push_back({Next(), text, {}, {}}); }
  void Record(std::string_view content, std::vector<ScenarioValue> values) {
    out_.push_back({Next(), {}, content, std::move(values)});
  }

  static ScenarioValue Text(std::string_view control, std::string& v) { return {K::Text, control, &v}; }
  static ScenarioValue Number(std::string_view control, double& v) { return {K::Number, control, nullptr, &v}; }
  static ScenarioValue Integer(std::string_view control, int32_t& v) {
    return {K::Integer, control, nullptr, nullptr, &v};
  }
  static ScenarioValue MonthlyCount(std::string_view control, int32_t& v) {
    return {K::MonthlyCount, control, nullptr, nullptr, &v};
  }
  static ScenarioValue Check(std::string_view control, int32_t& v) {
    return {K::CheckState, control, nullptr, nullptr, &v};
  }
  static ScenarioValue Hold(std::string_view control, int16_t& v) {
    return {K::HoldState, control, nullptr, nullptr, nullptr, &v};
  }
  static ScenarioValue Logical(std::string_view control, bool& v) {
    return {K::Logical, control, nullptr, nullptr, nullptr, nullptr, &v};
  }
  static std::vector<ScenarioValue> Numbers(std::string_view l, std::string_view s, std::string_view vs,
                                            RealBySize& v) {
    return {Number(l, v[Large]), Number(s, v[Small]), Number(vs, v[VerySmall])};
  }

 private:
  int Next() const { return static_cast<int>(out_.size()) + 1; }
  std::vector<ScenarioRecord>& out_;
};

}  // namespace

std::vector<ScenarioRecord> ScenarioRecords(ScenarioFile& f) {
  std::vector<ScenarioRecord> out;
  out.reserve(kScenarioRecords);
  LayoutBuilder b(out);
  using LB = LayoutBuilder;
  ParameterSet& p = f.Params;
  b.Record("run name", {LB::Text(control::kRunName, f.RunName)});
  b.Record("authors", {LB::Text(control::kAuthors, f.Authors)});
  b.Record("date", {LB::Text(control::kDate, f.Date)});
  b.Record("description", {LB::Text(control::kDescription, f.Description)});
  b.Label("Fraction of product produced by large, small and very small plants");
  b.Record("fraction of product",
           LB::Numbers("txtFractionLarge", "txtFractionSmall", "txtFractionVerySmall", p.FractionProduced));
  b.Label("Lot mass mean: large, small, and very small plants");
  b.Record("lot mass mean",
           LB::Numbers("txtLotMassMeanLarge", "txtLotMassMeanSmall", "txtLotMassMeanVerySmall", p.LotMassMean));
  b.Label("Lot mass std dev: large, small, and very small plants");
  b.Record("lot mass standard deviation",
           LB::Numbers("txtLotMassSDLarge", "txtLotMassSDSmall", "txtLotMassSDVerySmall", p.LotMassSD));
  b.Label("Cleaning efficiency: Wipedown, Standard, Enhanced");
  b.Record("cleaning efficiencies", {LB::Number("txtWipeEff", p.WipeEff), LB::Number("txtSSOPEff", p.SSOPEff),
                                     LB::Number("txtEnhanceEff", p.EnhanceEff)});
  b.Label("Number of sequential FCS positive to trigger enhanced cleaning:");
  b.Record("trigger count", {LB::Integer("txtFCSTrigger", p.FCSTrigger)});
  b.Label("Number of FCS Samples / Month for Large, Small, and Very Small Plants");
  b.Record("FCS tests per month", {LB::MonthlyCount("txtNFCSLarge", p.NFCSTests[Large]),
                                   LB::MonthlyCount("txtNFCSSmall", p.NFCSTests[Small]),
                                   LB::MonthlyCount("txtNFCSVerySmall", p.NFCSTests[VerySmall])});
  b.Label("Test and Hold on FCS Testing for Large, Small, and Very Small Plants");
  b.Record("test and hold", {LB::Hold("chkHoldFCSLarge", p.HoldFCS[Large]),
                             LB::Hold("chkHoldFCSSmall", p.HoldFCS[Small]),
                             LB::Hold("chkHoldFCSVerySmall", p.HoldFCS[VerySmall])});
  b.Label("Actions if Positive Result : FCS Test Lot, FCS Clean, Lot Dispose");
  b.Record("positive-result actions", {LB::Check("chkFCSPositiveActionTestLot", p.FCSPositiveActionTestLot),
                                       LB::Check("chkFCSPositiveActionClean", p.FCSPositiveActionClean),
                                       LB::Check("chkLotPositiveActionDispose", p.LotPositiveActionDispose)});
  b.Label("Number of Product Samples / Month for Large, Small, and Very Small Plants");
  b.Record("product tests per month", {LB::MonthlyCount("txtNLotLarge", p.NLotTests[Large]),
                                       LB::MonthlyCount("txtNLotSmall", p.NLotTests[Small]),
                                       LB::MonthlyCount("txtNLotVerySmall", p.NLotTests[VerySmall])});
  b.Label("FCS random and systematic sampling, Lot random and systematic sampling");
  b.Record("sampling schemes", {LB::Logical(control::kFCSRandom, f.FCSRandom),
                                LB::Logical(control::kFCSSystematic, f.FCSSystematic),
                                LB::Logical(control::kLotRandom, f.LotRandom),
                                LB::Logical(control::kLotSystematic, f.LotSystematic)});
  b.Label("Days between contamination events: mean and std dev");
  b.Record("interval between events",
           {LB::Number("txtCEMean", p.CEIntervalMean), LB::Number("txtCEStdDev", p.CEIntervalStdDev)});
  b.Label("Duration of contamination events: mean and std dev");
  b.Record("event duration", {LB::Number("txtDurationMean", p.CEDurationMean),
                              LB::Number("txtDurationStdDev", p.CEDurationStdDev)});
  b.Label("Added Lspp to FCS during contamintion event: mean and std dev");
  b.Record("Lspp added per event",
           {LB::Number("txtCEAddMean", p.CEAddMean), LB::Number("txtCEAddStdDev", p.CEAddStdDev)});
  b.Label("Transfer coef: mean and std dev");
  b.Record("transfer coefficient", {LB::Number("txtTCMean", p.TCMean), LB::Number("txtTCStdDev", p.TCStdDev)});
  b.Label("Sampled FCS Areas: min and max, number of composites");
  b.Record("swabbed area and compositing",
           {LB::Number("txtFCSSwabMin", p.FCSSwabMin), LB::Number("txtFCSSwabMax", p.FCSSwabMax),
            LB::Integer("txtFCSSwabsNComposited", p.FCSSwabsNComposited)});
  b.Label("Sampled mass for RTE product: min and max");
  b.Record("sampled product mass",
           {LB::Number("txtRTESampledMin", p.RTESampledMin), LB::Number("txtRTESampledMax", p.RTESampledMax)});
  b.Label("Fraction of large, small, and very small plants that use post processing");
  b.Record("post-processing fraction",
           LB::Numbers("txtPPFracLarge", "txtPPFracSmall", "txtPPFracVerySmall", p.PPFrac));
  b.Label("Min Fraction reduction for post processing by large, small, very small plants");
  b.Record("minimum post-processing reduction",
           LB::Numbers("txtPPMinReductLarge", "txtPPMinReductSmall", "txtPPMinReductVerySmall", p.PPMinReduct));
  b.Label("Max Fraction reduction for post processing by large, small, very small plants");
  b.Record("maximum post-processing reduction",
           LB::Numbers("txtPPMaxReductLarge", "txtPPMaxReductSmall", "txtPPMaxReductVerySmall", p.PPMaxReduct));
  b.Label("Fraction of large, small, and very small plants that use growth inhibiting packaging");
  b.Record("packaging fraction", LB::Numbers("txtGIPFracLarge", "txtGIPFracSmall", "txtGIPFracVerySmall", p.GIPFrac));
  b.Label("Min and max effectiveness of growth inhibiting packaging");
  b.Record("packaging effectiveness",
           {LB::Number("txtGIPEfficMin", p.GIPEfficMin), LB::Number("txtGIPEfficMax", p.GIPEfficMax)});
  b.Label(" Prob of method detecting 1 cfu for FCS (Lspp) and RTE product (LM)");
  b.Record("detection probabilities",
           {LB::Number("txtPDetectOneFCS", p.PDetectOneFCS), LB::Number("txtPDetectOneLot", p.PDetectOneLot)});
  b.Label("Lags on reporting FCS and product results:");
  b.Record("reporting lags",
           {LB::Number("txtLagReportFCS", p.LagReportFCS), LB::Number("txtLagReportLot", p.LagReportLot)});
  b.Label("Lm to Lspp ratio: mean and std dev");
  b.Record("LM to Lspp ratio", {LB::Number("txtRatioMean", p.RatioMean), LB::Number("txtRatioStdDev", p.RatioStdDev)});
  b.Label("FCS area for Large plants: min and max");
  b.Record("FCS area", {LB::Number("txtFCSAreaLargeMin", p.FCSAreaLargeMin),
                        LB::Number("txtFCSAreaLargeMax", p.FCSAreaLargeMax)});
  b.Label("Growth");
  b.Record("growth factor", {LB::Number("txtGrowth", p.GrowthFactor)});
  b.Label("Number of lots to simulate");
  b.Record("lots to simulate", {LB::Integer("txtNLots", p.NLots)});
  b.Label("Output file name:");
  b.Record("output file name", {LB::Text("txtOutputFile", p.OutputFile)});
  b.Label("Product to calibrate:");
  b.Record("calibration product", {LB::Logical(control::kCalibrateDeliMeats, f.CalibrateDeliMeats),
                                   LB::Logical(control::kCalibrateFrankfurters, f.CalibrateFrankfurters)});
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
