/*
 * Ties control names and captions to the members of a ParameterSet in a hand-written table, and
 * reads the window's fields through it. BindFields fills the table by way of Binder, whose methods
 * set one value pointer together with its kind; ReadParameters picks the pointer by that kind, so
 * the two must agree. The order of the calls in BindFields is the order of reading. The bindings
 * point into the set passed in and are valid only while it lives. CaptionOf searches the same
 * table, so a caption is written in one place.
 */
#include "model/parameter_set.h"

#include "model/number_text.h"

namespace torv {

// The spelling for captions, with a space in "Very Small"; a number that is no plant size gives an
// empty text.
std::string_view PlantSizeName(int size) {
  switch (size) {
    case Large: return "Large";
    case Small: return "Small";
    case VerySmall: return "Very Small";
    default: return "";
  }
}

// The spelling without a space, as it ends control names such as txtLotMassMeanVerySmall.
std::string_view PlantSizeSuffix(int size) {
  switch (size) {
    case Large: return "Large";
    case Small: return "Small";
    case VerySmall: return "VerySmall";
    default: return "";
  }
}

namespace {

// Control names of the per-size triples, indexed by plant size.
struct Triple {
  std::string_view Large, Small, VerySmall;
  // Inside this struct Large and Small mean the members and hide the plant sizes of the same name,
  // hence the literal 1 and 2. Any other index gives VerySmall, so callers must stay within the
  // three sizes.
  std::string_view operator[](int size) const { return size == 1 ? Large : size == 2 ? Small : VerySmall; }
};

// Appends bindings to a list it does not own, so the list must outlive it. Values are taken by
// reference because their addresses are stored: passing a temporary or a copy would leave the
// binding pointing at the wrong place.
class Binder {
 public:
  explicit Binder(std::vector<FieldBinding>& out) : out_(out) {}

  void Real(std::string_view control, std::string caption, double& value) {
    // The braces fill FieldBinding by position: name, caption, kind, then the Real, Count, Flag
    // and Text pointers. Reordering those members would shift the pointers in each method here.
    out_.push_back({control, std::move(caption), FieldKind::Real, &value});
  }
  void Count(std::string_view control, std::string caption, int32_t& value) {
    out_.push_back({control, std::move(caption), FieldKind::Count, nullptr, &value});
  }
  void Check(std::string_view control, std::string caption, int32_t& value) {
    // A check box shares the Count pointer with the number boxes; only the kind tells the reader
    // to take the box's state instead of parsing text.
    out_.push_back({control, std::move(caption), FieldKind::Check, nullptr, &value});
  }
  void Text(std::string_view control, std::string caption, std::string& value) {
    // The three nulls step over the Real, Count and Flag pointers.
    out_.push_back({control, std::move(caption), FieldKind::Text, nullptr, nullptr, nullptr, &value});
  }
  // Adds three bindings in the order Large, Small, Very Small, with the name, the caption and the
  // value all picked by the same index.
  void RealTriple(const Triple& controls, const std::string& caption, RealBySize& values) {
    for (int s = Large; s <= VerySmall; ++s) Real(controls[s], SizedCaption(caption, s), values[s]);
  }
  void CountTriple(const Triple& controls, const std::string& caption, CountBySize& values) {
    for (int s = Large; s <= VerySmall; ++s) Count(controls[s], SizedCaption(caption, s), values[s]);
  }
  void HoldTriple(const Triple& controls, const std::string& caption, FlagBySize& values) {
    for (int s = Large; s <= VerySmall; ++s)
      out_.push_back({controls[s], SizedCaption(caption, s), FieldKind::HoldFlag, nullptr, nullptr, &values[s]});
  }

 private:
  // For example, "Mean Lot Mass (lb)" with VerySmall becomes "Mean Lot Mass (lb) (Very Small)".
  static std::string SizedCaption(const std::string& caption, int size) {
    return caption + " (" + std::string(PlantSizeName(size)) + ")";
  }
  std::vector<FieldBinding>& out_;
};

}  // namespace

std::vector<FieldBinding> BindFields(ParameterSet& p) {
  std::vector<FieldBinding> out;
  // The calls below add 63 bindings, 30 from ten triples and 33 single ones, so the list does not
  // have to grow. Exceeding 64 would cost a reallocation but break nothing.
  out.reserve(64);
  Binder b(out);
  // Names within a triple must go Large, Small, Very Small. Swapped names would still compile, and
  // would fill one plant size with another's value.
  b.RealTriple({"txtFractionLarge", "txtFractionSmall", "txtFractionVerySmall"},
               "Plant Size Distribution, Fraction  produced (0-1)", p.FractionProduced);
  b.RealTriple({"txtLotMassMeanLarge", "txtLotMassMeanSmall", "txtLotMassMeanVerySmall"}, "Mean Lot Mass (lb)",
               p.LotMassMean);
  b.RealTriple({"txtLotMassSDLarge", "txtLotMassSDSmall", "txtLotMassSDVerySmall"}, "Std, Dev. Lot Mass (lb)",
               p.LotMassSD);
  b.Real("txtSSOPEff", "End of Day Cleaning Efficiency (0-1):", p.SSOPEff);
  b.Real("txtWipeEff", "Wipe Down Btw Lots Efficiency (0-1):", p.WipeEff);
  b.Real("txtEnhanceEff", "Enhanced Cleaning after FCS positive (0-1):", p.EnhanceEff);
  b.Count("txtFCSTrigger", "Sequential FCS Positives to trigger enhanced cleaning", p.FCSTrigger);
  b.CountTriple({"txtNFCSLarge", "txtNFCSSmall", "txtNFCSVerySmall"},
                "Food Contact Surface Testing, No. Tests / month", p.NFCSTests);
  b.HoldTriple({"chkHoldFCSLarge", "chkHoldFCSSmall", "chkHoldFCSVerySmall"}, "Test and Hold Product?", p.HoldFCS);
  // These actions are bound as Check, not as hold flags, so state 2 reaches the set as 2 instead
  // of turning into 0.
  b.Check("chkFCSPositiveActionTestLot", "Food Contact Surface Testing, Positive Result Actions, Test Lot ",
          p.FCSPositiveActionTestLot);
  b.Check("chkFCSPositiveActionClean", "Food Contact Surface Testing, Positive Result Actions, Enhanced Cleaning",
          p.FCSPositiveActionClean);
  b.Check("chkLotPositiveActionDispose", "Product Testing, Positive Result Actions, Dispose product",
          p.LotPositiveActionDispose);
  b.CountTriple({"txtNLotLarge", "txtNLotSmall", "txtNLotVerySmall"}, "Product Testing, No. Tests / month",
                p.NLotTests);
  b.Real("txtCEMean", "Mean Time btw Contamination Events (log10 d):", p.CEIntervalMean);
  b.Real("txtCEStdDev", "Std Dev forTime btw Contamination Events (log10 d):", p.CEIntervalStdDev);
  b.Real("txtDurationMean", "Mean Contamintion Event Duration (log10 d):", p.CEDurationMean);
  b.Real("txtDurationStdDev", "Std Dev Contamination Event Duration (log10 d):", p.CEDurationStdDev);
  b.Real("txtCEAddMean", "Mean  Levels  (log10 cfu/cm^2): ", p.CEAddMean);
  b.Real("txtCEAddStdDev", "Std Dev for Levels (log10 cfu/cm^2):", p.CEAddStdDev);
  b.Real("txtTCMean", "Mean Transfer Coef (log10 fraction/lot): ", p.TCMean);
  b.Real("txtTCStdDev", "Std Dev Transfer Coef (log10 fraction/lot): ", p.TCStdDev);
  b.Real("txtFCSSwabMin", "Min FCS swabbed per test (cm^2):", p.FCSSwabMin);
  b.Real("txtFCSSwabMax", "Max FCS swabbed per test (cm^2):", p.FCSSwabMax);
  b.Count("txtFCSSwabsNComposited", "Number of Swabs composited per sample:", p.FCSSwabsNComposited);
  b.Real("txtRTESampledMin", "Min RTE Mass Sampled (g)", p.RTESampledMin);
  b.Real("txtRTESampledMax", "Max RTE Mass Sampled (g)", p.RTESampledMax);
  b.RealTriple({"txtPPFracLarge", "txtPPFracSmall", "txtPPFracVerySmall"},
               "Post Processing Treatment, Fraction of Plants Applying", p.PPFrac);
  b.RealTriple({"txtPPMinReductLarge", "txtPPMinReductSmall", "txtPPMinReductVerySmall"},
               "Reduction in LM (Uniform), Minimum", p.PPMinReduct);
  b.RealTriple({"txtPPMaxReductLarge", "txtPPMaxReductSmall", "txtPPMaxReductVerySmall"},
               "Reduction in LM (Uniform), Maximum", p.PPMaxReduct);
  b.RealTriple({"txtGIPFracLarge", "txtGIPFracSmall", "txtGIPFracVerySmall"},
               "Growth Inhibiting Packaging, Fraction of Plants Applying", p.GIPFrac);
  // One efficiency range serves all plant sizes, while the fraction applying packaging is held per
  // size.
  b.Real("txtGIPEfficMin", "Fraction Efficiency (uniform), Minimum:", p.GIPEfficMin);
  b.Real("txtGIPEfficMax", "Fraction Efficiency (uniform), Maximum:", p.GIPEfficMax);
  b.Real("txtPDetectOneFCS", "Probability of detecting 1 Lspp cfu in FCS test:", p.PDetectOneFCS);
  b.Real("txtPDetectOneLot", "Probability of detecting 1 LM cfu in product  test:", p.PDetectOneLot);
  b.Real("txtLagReportFCS", "FCS Testing Report Lag (d):", p.LagReportFCS);
  b.Real("txtLagReportLot", "Product Testing Report Lag (d):", p.LagReportLot);
  b.Real("txtRatioMean", "Lm to Lspp Ratio (Normal), Mean Ratio:", p.RatioMean);
  b.Real("txtRatioStdDev", "Lm to Lspp Ratio (Normal), Std Dev Ratio:", p.RatioStdDev);
  // Only Large has area controls; no binding in this table fills an area for the other two sizes.
  b.Real("txtFCSAreaLargeMin", "Food Contact Surface Area (Uniform), Min FCS Area  (cm^2): ", p.FCSAreaLargeMin);
  b.Real("txtFCSAreaLargeMax", "Food Contact Surface Area (Uniform), Max FCS Area (cm^2):", p.FCSAreaLargeMax);
  b.Real("txtGrowth", "Growth factor (log scale)", p.GrowthFactor);
  b.Count("txtNLots", "No. Lots to Simulate:", p.NLots);
  b.Text("txtOutputFile", "Output file: ", p.OutputFile);
  return out;
}

// Builds the whole table over a scratch set just to search it, so each call costs a full binding
// pass. The caption is returned as a copy because the table is gone afterwards; an unknown control
// gives an empty text.
std::string CaptionOf(std::string_view control) {
  ParameterSet scratch;
  for (const FieldBinding& f : BindFields(scratch))
    if (f.Control == control) return f.Caption;
  return {};
}

void ReadParameters(const Fields& fields, ParameterSet& params) {
  for (const FieldBinding& f : BindFields(params)) {
    switch (f.Kind) {
      case FieldKind::Real: *f.Real = ParseLenientNumber(fields.TextOf(f.Control)); break;
      // A number outside the 32-bit range ends at a limit of the type instead of wrapping round.
      case FieldKind::Count: *f.Count = SaturatingCount(ParseLenientNumber(fields.TextOf(f.Control))); break;
      case FieldKind::Check: *f.Count = fields.CheckOf(f.Control); break;
      // Only state 1 holds; states 0 and 2 both store 0.
      case FieldKind::HoldFlag: *f.Flag = fields.CheckOf(f.Control) == 1 ? 1 : 0; break;
      case FieldKind::Text: *f.Text = std::string(fields.TextOf(f.Control)); break;
    }
  }
}

// Repeats the control name and the conversion that the table and the Count case give NLots. A
// change to one must be made to the other, or the two lot counts could differ.
int32_t ReadNLots(const Fields& fields) { return SaturatingCount(ParseLenientNumber(fields.TextOf("txtNLots"))); }

}  // namespace torv
