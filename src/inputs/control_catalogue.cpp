/*
 * Holds one table that ties each input control to its caption, page, limits and the ParameterSet
 * member it edits, and answers lookups on it. The table is built once, on first use, and is
 * constant afterwards, so the pointers, spans and views handed out stay valid for the rest of the
 * program. Lookups go by control name, or backwards from the address or offset of a member to the
 * control that holds it. The scenario records and the minimum and maximum pairs refer to controls
 * by name only, so their strings have to match the names built here.
 */
#include "inputs/control_catalogue.h"

#include <array>
#include <deque>
#include <vector>

namespace torv {
namespace {

using P = ParameterSet;
using D = Domain;
using K = FieldKind;
using G = InputPage;

// The member is a template argument, so each instantiation is a plain function that needs nothing
// but the set. That lets a table entry carry the way to its member without knowing which set it
// will be applied to.
template <double P::*M>
double& RealOf(P& p) {
  return p.*M;
}
// The plant size is fixed at compile time as well and indexes the array unchecked:
// RealAt<&P::LotMassMean, Small> gives p.LotMassMean[Small].
template <RealBySize P::*M, int S>
double& RealAt(P& p) {
  return (p.*M)[S];
}
template <int32_t P::*M>
int32_t& CountOf(P& p) {
  return p.*M;
}
template <CountBySize P::*M, int S>
int32_t& CountAt(P& p) {
  return (p.*M)[S];
}
// Hold flags are 16-bit where counts are 32-bit, so they need an accessor type of their own; a
// reference to one cannot stand in for the other.
template <FlagBySize P::*M, int S>
int16_t& FlagAt(P& p) {
  return (p.*M)[S];
}
std::string& OutputFileOf(P& p) { return p.OutputFile; }

// What the controls of one call share. The texts are views, so they must outlive the table;
// BuildCatalogue passes string literals, which do.
struct Info {
  std::string_view Context, Label;
  G Page;
  D Allowed;
  std::string_view Unit, Meaning;
};

// Appends entries to the vector it is given. Each public method fixes the field kind and the
// matching accessor type together, so a member of the wrong type fails to compile instead of being
// read wrongly at run time.
class Table {
 public:
  explicit Table(std::vector<ControlSpec>& out) : out_(out) {}

  template <double P::*M>
  void Real(std::string_view name, const Info& i) {
    // Add returns a reference into the vector, and the accessor is set through it at once, before
    // another entry can be added and possibly move the storage.
    Add(name, 0, K::Real, i).Real = &RealOf<M>;
  }
  template <RealBySize P::*M>
  void RealTriple(std::string_view stem, const Info& i) {
    // The size appears twice, once at run time for the name and caption and once as the accessor's
    // index. The two must agree, or a control would show one plant size and edit another. The stem
    // txtLotMassMean gives txtLotMassMeanLarge, txtLotMassMeanSmall and txtLotMassMeanVerySmall,
    // in that order.
    Add(Sized(stem, Large), Large, K::Real, i).Real = &RealAt<M, Large>;
    Add(Sized(stem, Small), Small, K::Real, i).Real = &RealAt<M, Small>;
    Add(Sized(stem, VerySmall), VerySmall, K::Real, i).Real = &RealAt<M, VerySmall>;
  }
  template <int32_t P::*M>
  void Count(std::string_view name, const Info& i) {
    Add(name, 0, K::Count, i).Count = &CountOf<M>;
  }
  template <CountBySize P::*M>
  void CountTriple(std::string_view stem, const Info& i) {
    Add(Sized(stem, Large), Large, K::Count, i).Count = &CountAt<M, Large>;
    Add(Sized(stem, Small), Small, K::Count, i).Count = &CountAt<M, Small>;
    Add(Sized(stem, VerySmall), VerySmall, K::Count, i).Count = &CountAt<M, VerySmall>;
  }
  // A check box is stored as a 32-bit integer and so uses the Count accessor, but its kind stays
  // Check. Code that wants numbers must therefore look at Kind, as IsNumberField does, and not at
  // which accessor is set.
  template <int32_t P::*M>
  void Check(std::string_view name, const Info& i) {
    Add(name, 0, K::Check, i).Count = &CountOf<M>;
  }
  template <FlagBySize P::*M>
  void HoldTriple(std::string_view stem, const Info& i) {
    Add(Sized(stem, Large), Large, K::HoldFlag, i).Flag = &FlagAt<M, Large>;
    Add(Sized(stem, Small), Small, K::HoldFlag, i).Flag = &FlagAt<M, Small>;
    Add(Sized(stem, VerySmall), VerySmall, K::HoldFlag, i).Flag = &FlagAt<M, VerySmall>;
  }
  // The accessor is fixed to the output file whatever the name, so a second text field would need
  // an accessor of its own.
  void Text(std::string_view name, const Info& i) { Add(name, 0, K::Text, i).Text = &OutputFileOf; }

 private:
  // Control names live as long as the program: the per-size ones are kept here.
  std::string_view Sized(std::string_view stem, int size) {
    static std::deque<std::string> names;  // a deque never moves what it holds
    // The returned view points into the stored string. Short strings usually keep their characters
    // inside the object, so a container that moved its elements would leave earlier names
    // dangling. The list grows only while the catalogue is built, which happens once.
    names.push_back(std::string(stem) + std::string(PlantSizeSuffix(size)));
    return names.back();
  }
  // Leaves the accessors to the caller, who must set one: ControlHolding tries Real, Count and
  // Flag and takes Text when none of them is set. Size 0 marks a control that is not tied to a
  // plant size.
  ControlSpec& Add(std::string_view name, int size, K kind, const Info& i) {
    out_.push_back(ControlSpec{name, i.Context, i.Label, size, i.Page, kind, i.Allowed, i.Unit, i.Meaning});
    return out_.back();
  }
  std::vector<ControlSpec>& out_;
};

std::vector<ControlSpec> BuildCatalogue() {
  std::vector<ControlSpec> out;
  // The calls below add 63 entries, so the vector never has to grow while references from Add are
  // in use.
  out.reserve(64);
  Table t(out);
  t.RealTriple<&P::FractionProduced>(
      "txtFraction", {"Plant Size Distribution", "Fraction  produced (0-1)", G::PlantData, D::Share, "",
                      "Share of all product made by plants of this size; the three shares add up to 1."});
  // The range in the text repeats kLotMassLo and kLotMassHi from the engine and has to change with
  // them. The mean itself may lie outside it, since only the drawn masses are kept within the
  // range; CheckTruncatedDraws refuses a run whose draws would miss too often.
  t.RealTriple<&P::LotMassMean>("txtLotMassMean", {"", "Mean Lot Mass (lb)", G::PlantData, D::NonNegative, "lb",
                                                   "Mean mass of one lot (normal, kept within 1000 to 100000 lb)."});
  t.RealTriple<&P::LotMassSD>("txtLotMassSD", {"", "Std, Dev. Lot Mass (lb)", G::PlantData, D::NonNegative, "lb",
                                               "Standard deviation of the lot mass."});
  t.Real<&P::WipeEff>("txtWipeEff", {"", "Wipe Down Btw Lots Efficiency (0-1):", G::PlantData, D::Share, "",
                                     "Share of the surface load removed by the wipe-down between lots."});
  t.Real<&P::SSOPEff>("txtSSOPEff", {"", "End of Day Cleaning Efficiency (0-1):", G::PlantData, D::Share, "",
                                     "Share of the surface load removed by the cleaning at the end of each day."});
  t.Real<&P::EnhanceEff>("txtEnhanceEff", {"", "Enhanced Cleaning after FCS positive (0-1):", G::PlantData, D::Share,
                                           "", "Share of the surface load removed by enhanced cleaning."});
  t.Count<&P::FCSTrigger>(
      "txtFCSTrigger", {"", "Sequential FCS Positives to trigger enhanced cleaning", G::PlantData, D::NonNegative, "",
                        "Number of FCS positives in a row that start enhanced cleaning."});
  // The limit of 60 is only told in the text. The domain checks for 0 or more, so the upper bound
  // has to be enforced elsewhere; the scheduler merely clamps larger counts to keep its position
  // list in bounds.
  t.CountTriple<&P::NFCSTests>(
      "txtNFCS", {"Food Contact Surface Testing", "No. Tests / month", G::PlantData, D::NonNegative, "tests a month",
                  "Food contact surface swabs a month (a month is 60 lots); at most 60."});
  t.HoldTriple<&P::HoldFCS>("chkHoldFCS", {"", "Test and Hold Product?", G::PlantData, D::State, "",
                                           "If selected, the tested lot will be held until the results become "
                                           "available."});
  t.Check<&P::FCSPositiveActionTestLot>("chkFCSPositiveActionTestLot",
                                        {"Food Contact Surface Testing, Positive Result Actions", "Test Lot ",
                                         G::PlantData, D::State, "", "After an FCS positive, test a later lot."});
  t.Check<&P::FCSPositiveActionClean>(
      "chkFCSPositiveActionClean", {"Food Contact Surface Testing, Positive Result Actions", "Enhanced Cleaning",
                                    G::PlantData, D::State, "", "After FCS positives, clean with enhanced cleaning."});
  t.Check<&P::LotPositiveActionDispose>("chkLotPositiveActionDispose",
                                        {"Product Testing, Positive Result Actions", "Dispose product", G::PlantData,
                                         D::State, "", "A lot that tests positive does not go to retail."});
  // This changes whichever entry was added last, so it must stay directly after the call for the
  // dispose check box.
  out.back().ClearedState = 1;  // a new scenario disposes of positive lots
  t.CountTriple<&P::NLotTests>("txtNLot",
                               {"Product Testing", "No. Tests / month", G::PlantData, D::NonNegative, "tests a month",
                                "Routine product tests a month (a month is 60 lots); "
                                "at most 60."});
  // Means on a log10 scale may be negative, hence AnyNumber: -1 here stands for 0.1 cfu/cm^2. The
  // standard deviations beside them are limited to 0 or more.
  t.Real<&P::CEAddMean>("txtCEAddMean", {"", "Mean  Levels  (log10 cfu/cm^2): ", G::Contamination, D::AnyNumber,
                                         "log10 cfu/cm^2", "Mean of the log10 Lspp added to the FCS per event."});
  t.Real<&P::CEAddStdDev>(
      "txtCEAddStdDev", {"", "Std Dev for Levels (log10 cfu/cm^2):", G::Contamination, D::NonNegative, "log10 cfu/cm^2",
                         "Standard deviation of the log10 Lspp added per event."});
  t.Real<&P::CEIntervalMean>("txtCEMean", {"", "Mean Time btw Contamination Events (log10 d):", G::Contamination,
                                           D::AnyNumber, "log10 d", "Mean of the log10 days between events."});
  t.Real<&P::CEIntervalStdDev>(
      "txtCEStdDev", {"", "Std Dev forTime btw Contamination Events (log10 d):", G::Contamination, D::NonNegative,
                      "log10 d", "Standard deviation of the log10 days between events."});
  t.Real<&P::CEDurationMean>("txtDurationMean", {"", "Mean Contamintion Event Duration (log10 d):", G::Contamination,
                                                 D::AnyNumber, "log10 d", "Mean of the log10 length of an event."});
  t.Real<&P::CEDurationStdDev>("txtDurationStdDev",
                               {"", "Std Dev Contamination Event Duration (log10 d):", G::Contamination, D::NonNegative,
                                "log10 d", "Standard deviation of the log10 length of an event."});
  t.Real<&P::TCMean>("txtTCMean", {"", "Mean Transfer Coef (log10 fraction/lot): ", G::Contamination, D::AnyNumber,
                                   "log10 fraction/lot", "Mean of the log10 share of the surface load a lot takes."});
  t.Real<&P::TCStdDev>("txtTCStdDev",
                       {"", "Std Dev Transfer Coef (log10 fraction/lot): ", G::Contamination, D::NonNegative,
                        "log10 fraction/lot", "Standard deviation of the log10 transfer coefficient."});
  t.Real<&P::FCSSwabMin>("txtFCSSwabMin", {"", "Min FCS swabbed per test (cm^2):", G::Contamination, D::NonNegative,
                                           "cm^2", "Smallest surface area swabbed per test (uniform)."});
  t.Real<&P::FCSSwabMax>("txtFCSSwabMax", {"", "Max FCS swabbed per test (cm^2):", G::Contamination, D::NonNegative,
                                           "cm^2", "Largest surface area swabbed per test (uniform)."});
  t.Count<&P::FCSSwabsNComposited>("txtFCSSwabsNComposited",
                                   {"", "Number of Swabs composited per sample:", G::Contamination, D::NonNegative, "",
                                    "Swabs pooled into one sample."});
  t.Real<&P::RTESampledMin>("txtRTESampledMin", {"", "Min RTE Mass Sampled (g)", G::Contamination, D::NonNegative, "g",
                                                 "Smallest product mass taken per test (uniform)."});
  t.Real<&P::RTESampledMax>("txtRTESampledMax", {"", "Max RTE Mass Sampled (g)", G::Contamination, D::NonNegative, "g",
                                                 "Largest product mass taken per test (uniform)."});
  t.RealTriple<&P::PPFrac>("txtPPFrac", {"Post Processing Treatment", "Fraction of Plants Applying", G::PostProcessing,
                                         D::Share, "", "Share of plants of this size that apply post-processing."});
  t.RealTriple<&P::PPMinReduct>("txtPPMinReduct", {"Reduction in LM (Uniform)", "Minimum", G::PostProcessing, D::Share,
                                                   "", "Smallest share of LM removed by post-processing."});
  t.RealTriple<&P::PPMaxReduct>("txtPPMaxReduct", {"Reduction in LM (Uniform)", "Maximum", G::PostProcessing, D::Share,
                                                   "", "Largest share of LM removed by post-processing."});
  t.RealTriple<&P::GIPFrac>(
      "txtGIPFrac", {"Growth Inhibiting Packaging", "Fraction of Plants Applying", G::PostProcessing, D::Share, "",
                     "Share of plants of this size that use growth-inhibiting packaging."});
  t.Real<&P::GIPEfficMin>("txtGIPEfficMin", {"Fraction Efficiency (uniform)", "Minimum:", G::PostProcessing, D::Share,
                                             "", "Smallest share of growth the packaging prevents."});
  t.Real<&P::GIPEfficMax>("txtGIPEfficMax", {"Fraction Efficiency (uniform)", "Maximum:", G::PostProcessing, D::Share,
                                             "", "Largest share of growth the packaging prevents."});
  t.Real<&P::PDetectOneFCS>("txtPDetectOneFCS", {"", "Probability of detecting 1 Lspp cfu in FCS test:", G::Advanced,
                                                 D::Share, "", "Chance that an FCS test finds a single Lspp cfu."});
  t.Real<&P::PDetectOneLot>("txtPDetectOneLot", {"", "Probability of detecting 1 LM cfu in product  test:", G::Advanced,
                                                 D::Share, "", "Chance that a product test finds a single LM cfu."});
  t.Real<&P::LagReportFCS>("txtLagReportFCS", {"", "FCS Testing Report Lag (d):", G::Advanced, D::NonNegative, "d",
                                               "Days until an FCS result is reported."});
  t.Real<&P::LagReportLot>("txtLagReportLot", {"", "Product Testing Report Lag (d):", G::Advanced, D::AnyNumber, "d",
                                               "Days until a product result is reported."});
  // This is the mean of the normal before values outside 0 to 1 are redrawn, so it is not held to
  // a share; a mean of -0.1 still gives usable ratios if the spread is wide enough.
  t.Real<&P::RatioMean>("txtRatioMean", {"Lm to Lspp Ratio (Normal)", "Mean Ratio:", G::Advanced, D::AnyNumber, "",
                                         "Mean share of the Lspp that is LM (normal, kept within 0 to 1)."});
  t.Real<&P::RatioStdDev>("txtRatioStdDev", {"Lm to Lspp Ratio (Normal)", "Std Dev Ratio:", G::Advanced, D::NonNegative,
                                             "", "Standard deviation of the LM:Lspp ratio."});
  t.Real<&P::FCSAreaLargeMin>("txtFCSAreaLargeMin",
                              {"Food Contact Surface Area (Uniform)", "Min FCS Area  (cm^2): ", G::Advanced,
                               D::NonNegative, "cm^2", "Smallest food contact surface of a large plant."});
  t.Real<&P::FCSAreaLargeMax>(
      "txtFCSAreaLargeMax", {"Food Contact Surface Area (Uniform)", "Max FCS Area (cm^2):", G::Advanced, D::NonNegative,
                             "cm^2", "Largest food contact surface of a large plant."});
  t.Real<&P::GrowthFactor>("txtGrowth", {"", "Growth factor (log scale)", G::Advanced, D::AnyNumber, "log10",
                                         "Log10 growth of LM from the plant to retail."});
  // As with the monthly tests, the range from 100 to 2000000 is only part of the text. AllowedText
  // for this control says just "must be a whole number, 0 or more".
  t.Count<&P::NLots>("txtNLots", {"", "No. Lots to Simulate:", G::Simulation, D::NonNegative, "lots",
                                  "Lots to simulate for each plant size, from 100 to 2000000."});
  t.Text("txtOutputFile",
         {"", "Output file: ", G::Simulation, D::Text, "", "Name of the per-lot CSV file; empty writes none."});
  return out;
}

// The language guarantees that a local static is initialised once, even when several threads get
// here first. The names kept in Sized are constructed during that initialisation, so they are also
// destroyed after the catalogue that points at them.
const std::vector<ControlSpec>& Catalogue() {
  static const std::vector<ControlSpec> catalogue = BuildCatalogue();
  return catalogue;
}

}  // namespace

std::string_view PageName(InputPage page) {
  switch (page) {
    case InputPage::Project:
      return "Project";
    case InputPage::PlantData:
      return "Plant Data";
    case InputPage::Contamination:
      return "Contamination Data";
    case InputPage::PostProcessing:
      return "Post-Processing Data";
    case InputPage::Advanced:
      return "Advanced Data";
    case InputPage::Simulation:
      return "Simulation";
  }
  // Reached only for a value that is no enumerator. The empty name makes Problem's text leave out
  // the page.
  return "";
}

// Joins context and label with a comma and adds the plant size in parentheses where there is one.
// The label is used exactly as stored, colon and spaces included: txtNLots has no context and no
// size, so its caption is "No. Lots to Simulate:", while txtNLotLarge starts with "Product
// Testing, No. Tests / month (".
std::string ControlSpec::Caption() const {
  std::string caption = Context.empty() ? std::string(Label) : std::string(Context) + ", " + std::string(Label);
  if (Size != 0) caption += " (" + std::string(PlantSizeName(Size)) + ")";
  return caption;
}

// The text is worded to follow a caption, as the message of a problem. It is empty for text fields
// and check boxes, which have no numeric limit to state.
std::string ControlSpec::AllowedText() const {
  switch (Allowed) {
    case Domain::AnyNumber:
      return "must be a number";
    case Domain::Share:
      return "must be a number from 0 to 1";
    case Domain::NonNegative: {
      // Counts return before the unit is added, so only real fields show it: the lot mass mean
      // gives "must be a number, 0 lb or more", and the ratio's standard deviation, which has no
      // unit, "must be a number, 0 or more".
      if (Kind == FieldKind::Count) return "must be a whole number, 0 or more";
      std::string text("must be a number, 0");
      if (!Unit.empty()) text.append(" ").append(Unit);
      return text.append(" or more");
    }
    case Domain::Text:
    case Domain::State:
      return {};
  }
  return {};
}

// Builds on Meaning, which must therefore be a full sentence with its period. For txtLagReportFCS
// the result is "Days until an FCS result is reported. Unit: d. 0 or more."
std::string ControlSpec::Hint() const {
  std::string hint(Meaning);
  if (!Unit.empty()) hint += " Unit: " + std::string(Unit) + ".";
  switch (Allowed) {
    case Domain::Share:
      hint += " From 0 to 1.";
      break;
    case Domain::NonNegative:
      hint += " 0 or more.";
      break;
    case Domain::AnyNumber:
    case Domain::Text:
    case Domain::State:
      break;
  }
  return hint;
}

std::string_view PlantSizeSuffix(int size) {
  // Slot 0 is a filler that lets the plant size index the array directly. The words become part of
  // control names, so changing one breaks each lookup that spells the full name.
  static constexpr std::array<std::string_view, kPlantSizes + 1> kWords{"", "Large", "Small", "VerySmall"};
  // The range check comes before the index, so a size outside Large to VerySmall gives an empty
  // suffix and not a read past the array.
  return size >= Large && size <= VerySmall ? kWords[size] : std::string_view{};
}

std::span<const ControlSpec> ParameterControls() { return Catalogue(); }

// A linear search for the exact name, case included. The pointer stays valid because the catalogue
// never changes after it is built; callers must handle null for a name that is not in it.
const ControlSpec* FindControl(std::string_view name) {
  for (const ControlSpec& c : Catalogue())
    if (c.Name == name) return &c;
  return nullptr;
}

bool IsNumberField(const ControlSpec& c) { return c.Kind == FieldKind::Real || c.Kind == FieldKind::Count; }

// Null covers two cases, a name that is unknown and a control that exists but holds a flag, a
// check box or text.
const ControlSpec* FindNumberField(std::string_view name) {
  const ControlSpec* c = FindControl(name);
  return c && IsNumberField(*c) ? c : nullptr;
}

// Matches by address, not by content: value must point at a member of this very params object. The
// address of a copy, such as a local double holding the same number, finds nothing and gives null.
const ControlSpec* ControlHolding(const ParameterSet& params, const void* value) {
  // The accessors hand out references into the set; none of them writes.
  auto& p = const_cast<ParameterSet&>(params);
  for (const ControlSpec& c : Catalogue()) {
    // The accessors return different types, so each address is converted to const void* to be
    // compared with value. Text is the fallback with no test of its own; a new accessor type needs
    // its branch ahead of it.
    const void* held = c.Real    ? static_cast<const void*>(&c.Real(p))
                       : c.Count ? static_cast<const void*>(&c.Count(p))
                       : c.Flag  ? static_cast<const void*>(&c.Flag(p))
                                 : static_cast<const void*>(&c.Text(p));
    if (held == value) return &c;
  }
  return nullptr;
}

// A FieldId carries a byte offset and no object, so it is applied to a private ParameterSet that
// serves only as a layout. Adding the offset to its start gives a member address that
// ControlHolding can match; the values in it play no part. An offset that is not the start of a
// listed member gives null.
const ControlSpec* ControlOf(FieldId field) {
  static const ParameterSet layout;
  return ControlHolding(layout, reinterpret_cast<const char*>(&layout) + field.Offset);
}

// The empty result for an unlisted address is relied on by ValueProblem, which passes it on to
// FieldProblem and so ends up with a problem that shows only its message.
std::string NameOf(const ParameterSet& params, const void* value) {
  const ControlSpec* c = ControlHolding(params, value);
  return c ? std::string(c->Name) : std::string();
}

std::string CaptionOf(const ParameterSet& params, const void* value) {
  const ControlSpec* c = ControlHolding(params, value);
  return c ? c->Caption() : std::string();
}

// The sequence of a scenario's records. Four records at the head name their control with no
// heading before them; after that a heading text comes first and the record with its controls
// next. Order matters within a record too, where per-size controls run Large, Small, VerySmall.
// The quoted names repeat those built in BuildCatalogue, so renaming a control there means
// changing it here, and the compiler will not notice a mismatch.
const std::vector<ScenarioRecordSpec>& ScenarioRecordSpecs() {
  static const std::vector<ScenarioRecordSpec> specs = {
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
      {{},
       "positive-result actions",
       {"chkFCSPositiveActionTestLot", "chkFCSPositiveActionClean", "chkLotPositiveActionDispose"}},
      {"Number of Product Samples / Month for Large, Small, and Very Small Plants", {}, {}},
      {{}, "product tests per month", {"txtNLotLarge", "txtNLotSmall", "txtNLotVerySmall"}, true},
      {"FCS random and systematic sampling, Lot random and systematic sampling", {}, {}},
      {{},
       "sampling schemes",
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
      {{},
       "minimum post-processing reduction",
       {"txtPPMinReductLarge", "txtPPMinReductSmall", "txtPPMinReductVerySmall"}},
      {"Max Fraction reduction for post processing by large, small, very small plants", {}, {}},
      {{},
       "maximum post-processing reduction",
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

// Each pair puts the lower bound first. A per-size range needs one pair for each plant size, as
// post-processing reduction has, and a new range in the catalogue does not appear here by itself.
std::span<const MinMaxPair> MinMaxPairs() {
  // The array has to be static, because the returned span only points at it and would dangle if it
  // were an ordinary local.
  static constexpr MinMaxPair kPairs[] = {
      {"txtFCSSwabMin", "txtFCSSwabMax"},
      {"txtRTESampledMin", "txtRTESampledMax"},
      {"txtPPMinReductLarge", "txtPPMaxReductLarge"},
      {"txtPPMinReductSmall", "txtPPMaxReductSmall"},
      {"txtPPMinReductVerySmall", "txtPPMaxReductVerySmall"},
      {"txtGIPEfficMin", "txtGIPEfficMax"},
      {"txtFCSAreaLargeMin", "txtFCSAreaLargeMax"},
  };
  return kPairs;
}

}  // namespace torv
