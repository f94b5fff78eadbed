// Reading the window's fields into the ParameterSet: lenient numbers, counts
// rounded half to even, check-box states, and every control in its place.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/parameter_set.h"
#include "engine/run_arrays.h"
#include "inputs/control_catalogue.h"
#include "inputs/parameter_fields.h"
#include "inputs/run_problem.h"
#include "support/number_text.h"

namespace torv {
namespace {

// One text and the double it must read as. The two are compared exactly, so a fraction such as
// 123456789.123456789 is written as the same literal the text spells, and the reader must arrive
// at the same nearest double.
struct ParseCase {
  const char* text;
  double expected;
};

class LenientNumberTest : public ::testing::TestWithParam<ParseCase> {};

// The reader takes as much of the start as makes a number and drops the rest, so bad text gives a
// value and not an error. "1.2.3" reads as 1.2 because the second point ends the number, and "abc"
// has no numeric beginning and gives 0.
TEST_P(LenientNumberTest, TakesTheLongestNumericBeginning) {
  const ParseCase c = GetParam();
  // Exact equality also serves the overflow cases, since an infinity equals itself. The quotes
  // around the text in the failure message make leading and trailing blanks visible.
  EXPECT_EQ(ParseLenientNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Stands for the reading of a number too big for a double, here "1E400", and is used again below
// as a value that no count can hold.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Blanks inside a number are skipped: "1 000" is 1000, " - 3 " is -3 and "1 e 2" is 100. An
// exponent letter without digits is dropped along with its sign, so "1E+" stays 1. "1E-400" is too
// small for a double and gives 0. After a prefix, reading stops at the first digit that does not
// belong to the base: "&H1G" gives 1 and "&O8" gives 0. "0x1F" has no prefix known here, so it
// reads as the 0 before the x.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientNumberTest,
    ::testing::Values(ParseCase{"", 0}, ParseCase{"abc", 0}, ParseCase{"12abc", 12}, ParseCase{"1 000", 1000},
                      ParseCase{"1,5", 1}, ParseCase{" - 3 ", -3}, ParseCase{"+7", 7}, ParseCase{"\t42\t", 42},
                      ParseCase{"--5", 0}, ParseCase{".5", 0.5}, ParseCase{"-.5", -0.5}, ParseCase{"5.", 5},
                      ParseCase{"1.2.3", 1.2}, ParseCase{".", 0}, ParseCase{"0.1", 0.1},
                      ParseCase{"123456789.123456789", 123456789.123456789},
                      // exponents: E or D, either case, optional sign; a bare E ends the number
                      ParseCase{"1E2", 100}, ParseCase{"1D2", 100}, ParseCase{"1d2", 100}, ParseCase{"1e2", 100},
                      ParseCase{"1.5E+3", 1500}, ParseCase{"2.5e-3", 0.0025}, ParseCase{"-1.5D2", -150},
                      ParseCase{"1 e 2", 100}, ParseCase{"1E", 1}, ParseCase{"1E+", 1}, ParseCase{"1Ex", 1},
                      ParseCase{"7E0", 7}, ParseCase{"1E400", kInf}, ParseCase{"-1E400", -kInf}, ParseCase{"1E-400", 0},
                      // hexadecimal and octal prefixes
                      ParseCase{"&H1F", 31}, ParseCase{"&h1f", 31}, ParseCase{" & H 1F", 31}, ParseCase{"&H1G", 1},
                      ParseCase{"&O17", 15}, ParseCase{"&O8", 0}, ParseCase{"&H", 0}, ParseCase{"0x1F", 0}));

// One text and the whole number a count field must hold after the lenient reading and the
// rounding.
struct CountCase {
  const char* text;
  int32_t expected;
};

class CountFieldTest : public ::testing::TestWithParam<CountCase> {};

// Each text goes two ways to the same answer: through ReadParameters into a field, and straight
// through ParseLenientNumber and CountFromReal. This ties the field's reading to the two
// functions, so a change to one path that misses the other fails here.
TEST_P(CountFieldTest, RoundsHalvesToTheEvenNeighbour) {
  const CountCase c = GetParam();
  Fields fields;
  // The trigger stands in for the count fields; the other controls are left unset.
  fields.SetText("txtFCSTrigger", c.text);
  ParameterSet p;
  ReadParameters(fields, p);
  EXPECT_EQ(p.FCSTrigger, c.expected) << '"' << c.text << '"';
  // CountFromReal gives an optional. An empty one does not compare equal to any number, so a count
  // wrongly taken as out of range fails here too.
  EXPECT_EQ(CountFromReal(ParseLenientNumber(c.text)), c.expected) << '"' << c.text << '"';
}

// Ties go to the even side: 2.5 becomes 2 and 3.5 becomes 4, while 2.5001 is no tie and becomes 3.
// The range is judged after rounding. 2147483647.4 rounds down to the largest int32_t, and
// -2147483648.5 lies halfway between -2147483649 and the even -2147483648, so it lands on the
// smallest int32_t and is still a count.
INSTANTIATE_TEST_SUITE_P(Cases, CountFieldTest,
                         ::testing::Values(CountCase{"2.5", 2}, CountCase{"3.5", 4}, CountCase{"-2.5", -2},
                                           CountCase{"0.5", 0}, CountCase{"1.5", 2}, CountCase{"-0.5", 0},
                                           CountCase{"2.4999", 2}, CountCase{"2.5001", 3}, CountCase{"12abc", 12},
                                           CountCase{"", 0}, CountCase{"&HFF", 255}, CountCase{"2.5E1", 25},
                                           CountCase{"2147483647.4", 2147483647}, CountCase{"2147483646.5", 2147483646},
                                           CountCase{"-2147483648.5", std::numeric_limits<int32_t>::min()}));

// 2147483647.5 is the closest case at the top: it is a tie, and the even neighbour is 2147483648,
// one past the largest int32_t. At the bottom, -2147483649.0 is already whole and one too low. The
// result must be empty here, not a clamped or wrapped number.
TEST(CountFromReal, OutsideThe32BitRangeHasNoValue) {
  for (double v : {2147483647.5, 2147483648.0, -2147483649.0, -2147483649.5, 1e300, kInf, -kInf})
    EXPECT_FALSE(CountFromReal(v).has_value()) << v;
}

// The standard std::round would take 0.5 to 1 and 2.5 to 3, so it cannot replace this function.
// The last two values are not ties and go to the nearest whole number whichever side is even.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(-3.5), -4);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
  EXPECT_EQ(RoundHalfEven(-2.4), -2);
}

// A check box state with what it must become in the two kinds of field: the action fields hold the
// state itself, the hold flags hold 0 or 1.
struct CheckCase {
  int state;
  int32_t actionStored;
  int16_t hold;
};

class CheckBoxTest : public ::testing::TestWithParam<CheckCase> {};

// All six boxes get the same state, so this test fixes how a state is converted but not which box
// feeds which field; EachCheckBoxLandsInItsOwnField below covers that.
TEST_P(CheckBoxTest, ActionsKeepTheTriStateAndHoldIsOneOnlyWhenTicked) {
  const CheckCase c = GetParam();
  Fields fields;
  fields.SetCheck("chkFCSPositiveActionTestLot", c.state);
  fields.SetCheck("chkFCSPositiveActionClean", c.state);
  fields.SetCheck("chkLotPositiveActionDispose", c.state);
  fields.SetCheck("chkHoldFCSLarge", c.state);
  fields.SetCheck("chkHoldFCSSmall", c.state);
  fields.SetCheck("chkHoldFCSVerySmall", c.state);
  ParameterSet p;
  ReadParameters(fields, p);
  EXPECT_EQ(p.FCSPositiveActionTestLot, c.actionStored);
  EXPECT_EQ(p.FCSPositiveActionClean, c.actionStored);
  EXPECT_EQ(p.LotPositiveActionDispose, c.actionStored);
  // The sizes run from Large to VerySmall and index the per-size arrays directly.
  for (int s = Large; s <= VerySmall; ++s) EXPECT_EQ(p.HoldFCS[s], c.hold) << "size " << s;
}

// State 2 tells the two rules apart: an action keeps the 2, while a hold flag becomes 0 because it
// asks for exactly 1. Storing "not zero" in the hold flag would pass for 0 and 1 and fail here.
INSTANTIATE_TEST_SUITE_P(States, CheckBoxTest,
                         ::testing::Values(CheckCase{0, 0, 0}, CheckCase{1, 1, 1}, CheckCase{2, 2, 0}));

// Every text control of the ParameterSet and where its value lands. Each
// control gets its own value, so a control read into the wrong field (or a
// Large value into the Small entry) shows.
struct Landing {
  // The control's name, used both to set its text and to label a failure.
  const char* control;
  // Fetches the field the control must fill. It returns a double so that real and count fields can
  // be compared in one loop; an int32_t converts to double without loss.
  std::function<double(const ParameterSet&)> read;
};

// Built as a plain list because the tests below use the position in it as the value. A new text
// control with a number needs an entry here, or neither the landing test nor the overwrite test
// will notice it.
std::vector<Landing> TextLandings() {
  using P = const ParameterSet&;
  // In the arrays by size, 1 is Large, 2 is Small and 3 is VerySmall. Plain numbers are used as
  // indexes, so the expected place does not depend on the enumeration.
  return {
      {"txtFractionLarge", [](P p) { return p.FractionProduced[1]; }},
      {"txtFractionSmall", [](P p) { return p.FractionProduced[2]; }},
      {"txtFractionVerySmall", [](P p) { return p.FractionProduced[3]; }},
      {"txtLotMassMeanLarge", [](P p) { return p.LotMassMean[1]; }},
      {"txtLotMassMeanSmall", [](P p) { return p.LotMassMean[2]; }},
      {"txtLotMassMeanVerySmall", [](P p) { return p.LotMassMean[3]; }},
      {"txtLotMassSDLarge", [](P p) { return p.LotMassSD[1]; }},
      {"txtLotMassSDSmall", [](P p) { return p.LotMassSD[2]; }},
      {"txtLotMassSDVerySmall", [](P p) { return p.LotMassSD[3]; }},
      {"txtSSOPEff", [](P p) { return p.SSOPEff; }},
      {"txtWipeEff", [](P p) { return p.WipeEff; }},
      {"txtEnhanceEff", [](P p) { return p.EnhanceEff; }},
      {"txtFCSTrigger", [](P p) { return double(p.FCSTrigger); }},
      {"txtNFCSLarge", [](P p) { return double(p.NFCSTests[1]); }},
      {"txtNFCSSmall", [](P p) { return double(p.NFCSTests[2]); }},
      {"txtNFCSVerySmall", [](P p) { return double(p.NFCSTests[3]); }},
      {"txtNLotLarge", [](P p) { return double(p.NLotTests[1]); }},
      {"txtNLotSmall", [](P p) { return double(p.NLotTests[2]); }},
      {"txtNLotVerySmall", [](P p) { return double(p.NLotTests[3]); }},
      {"txtCEMean", [](P p) { return p.CEIntervalMean; }},
      {"txtCEStdDev", [](P p) { return p.CEIntervalStdDev; }},
      {"txtDurationMean", [](P p) { return p.CEDurationMean; }},
      {"txtDurationStdDev", [](P p) { return p.CEDurationStdDev; }},
      {"txtCEAddMean", [](P p) { return p.CEAddMean; }},
      {"txtCEAddStdDev", [](P p) { return p.CEAddStdDev; }},
      {"txtTCMean", [](P p) { return p.TCMean; }},
      {"txtTCStdDev", [](P p) { return p.TCStdDev; }},
      {"txtFCSSwabMin", [](P p) { return p.FCSSwabMin; }},
      {"txtFCSSwabMax", [](P p) { return p.FCSSwabMax; }},
      {"txtFCSSwabsNComposited", [](P p) { return double(p.FCSSwabsNComposited); }},
      {"txtRTESampledMin", [](P p) { return p.RTESampledMin; }},
      {"txtRTESampledMax", [](P p) { return p.RTESampledMax; }},
      {"txtPPFracLarge", [](P p) { return p.PPFrac[1]; }},
      {"txtPPFracSmall", [](P p) { return p.PPFrac[2]; }},
      {"txtPPFracVerySmall", [](P p) { return p.PPFrac[3]; }},
      {"txtPPMinReductLarge", [](P p) { return p.PPMinReduct[1]; }},
      {"txtPPMinReductSmall", [](P p) { return p.PPMinReduct[2]; }},
      {"txtPPMinReductVerySmall", [](P p) { return p.PPMinReduct[3]; }},
      {"txtPPMaxReductLarge", [](P p) { return p.PPMaxReduct[1]; }},
      {"txtPPMaxReductSmall", [](P p) { return p.PPMaxReduct[2]; }},
      {"txtPPMaxReductVerySmall", [](P p) { return p.PPMaxReduct[3]; }},
      {"txtGIPFracLarge", [](P p) { return p.GIPFrac[1]; }},
      {"txtGIPFracSmall", [](P p) { return p.GIPFrac[2]; }},
      {"txtGIPFracVerySmall", [](P p) { return p.GIPFrac[3]; }},
      {"txtGIPEfficMin", [](P p) { return p.GIPEfficMin; }},
      {"txtGIPEfficMax", [](P p) { return p.GIPEfficMax; }},
      {"txtPDetectOneFCS", [](P p) { return p.PDetectOneFCS; }},
      {"txtPDetectOneLot", [](P p) { return p.PDetectOneLot; }},
      {"txtLagReportFCS", [](P p) { return p.LagReportFCS; }},
      {"txtLagReportLot", [](P p) { return p.LagReportLot; }},
      {"txtRatioMean", [](P p) { return p.RatioMean; }},
      {"txtRatioStdDev", [](P p) { return p.RatioStdDev; }},
      {"txtFCSAreaLargeMin", [](P p) { return p.FCSAreaLargeMin; }},
      {"txtFCSAreaLargeMax", [](P p) { return p.FCSAreaLargeMax; }},
      {"txtGrowth", [](P p) { return p.GrowthFactor; }},
      {"txtNLots", [](P p) { return double(p.NLots); }},
  };
}

// Entry i gets the text i + 1: txtFractionLarge gets "1", txtFractionSmall "2", and so on.
// Starting at 1 keeps 0 free, so a field that was not filled differs from every expected value.
// The numbers need not make sense for their fields, since ReadParameters reads them without
// applying limits.
TEST(ReadParameters, EveryTextControlLandsInItsOwnField) {
  const std::vector<Landing> landings = TextLandings();
  Fields fields;
  for (size_t i = 0; i < landings.size(); ++i) fields.SetText(landings[i].control, std::to_string(i + 1));
  // The blanks at both ends matter: the number fields skip blanks, but a file name must come
  // through unchanged.
  fields.SetText("txtOutputFile", "  lots out.csv ");
  ParameterSet p;
  ReadParameters(fields, p);
  for (size_t i = 0; i < landings.size(); ++i) EXPECT_EQ(landings[i].read(p), double(i + 1)) << landings[i].control;
  EXPECT_EQ(p.OutputFile, "  lots out.csv ") << "the output file's text is kept as it stands";
}

// Two boxes get different states and the rest stay unset, so a box read into a neighbour's field
// shows up either there or as a 0 where its own value belongs.
TEST(ReadParameters, EachCheckBoxLandsInItsOwnField) {
  Fields fields;
  fields.SetCheck("chkHoldFCSSmall", 1);
  fields.SetCheck("chkFCSPositiveActionClean", 2);
  ParameterSet p;
  ReadParameters(fields, p);
  // Entry 2 is Small. Entry 0 belongs to no plant size and must stay 0.
  EXPECT_EQ(p.HoldFCS, (FlagBySize{0, 0, 1, 0}));
  EXPECT_EQ(p.FCSPositiveActionTestLot, 0);
  EXPECT_EQ(p.FCSPositiveActionClean, 2);
  EXPECT_EQ(p.LotPositiveActionDispose, 0);
}

// Guards against a reader that skips empty controls: the second read would then leave values of
// the first in place.
TEST(ReadParameters, OverwritesEveryFieldOfAnEarlierRead) {
  Fields full;
  // Any value but 0 would do; it has to differ from what an empty control gives.
  for (const Landing& l : TextLandings()) full.SetText(l.control, "3");
  full.SetCheck("chkHoldFCSLarge", 1);
  full.SetText("txtOutputFile", "a.csv");
  ParameterSet p;
  ReadParameters(full, p);
  // The same ParameterSet is used again on purpose, since a fresh one would hide what was left
  // over.
  ReadParameters(Fields{}, p);
  EXPECT_EQ(p, ParameterSet{}) << "empty fields read as 0, clear and empty text";
}

// The engine names a field by its place in the ParameterSet; every control
// is found again from it, and a refusal reads with the control's caption and page.
TEST(ControlOf, FindsEveryControlFromTheFieldTheEngineNames) {
  // The set serves only as something to point into. The same object must be given to the accessors
  // and to FieldOf, because the place is worked out from an address within it.
  ParameterSet p;
  // Taken by reference, as the test compares the address of the catalogue's own entry below; a
  // copy would have another address.
  for (const ControlSpec& c : ParameterControls()) {
    // The first accessor that is set gives the field's address. Text is the last resort and is
    // called without a check, so a catalogue entry must have at least one of the four.
    const void* held = c.Real    ? static_cast<const void*>(&c.Real(p))
                       : c.Count ? static_cast<const void*>(&c.Count(p))
                       : c.Flag  ? static_cast<const void*>(&c.Flag(p))
                                 : static_cast<const void*>(&c.Text(p));
    // Comparing addresses is stricter than comparing names: it also shows that two controls do not
    // share one field, since at most one of them could be found from it.
    EXPECT_EQ(ControlOf(FieldOf(p, held)), &c) << c.Name;
  }
}

// The problem is built from a mix of fields and words. The first field is the one at fault and
// sets Control and the opening of the text; a field further on is replaced by its caption alone,
// with the quotes coming from the words around it.
TEST(NamedProblem, PutsInTheControlCaptionPageAndAMentionedCaption) {
  ParameterSet p;
  const Problem named =
      NamedProblem({FieldOf(p, &p.LotMassSD[Small]), "is too wide; or change \"", FieldOf(p, &p.RatioStdDev), "\"."});
  EXPECT_EQ(named.Control, "txtLotMassSDSmall");
  EXPECT_EQ(named.Text(), "\"" + CaptionOf("txtLotMassSDSmall") + "\" (txtLotMassSDSmall) on the Plant Data page: " +
                              "is too wide; or change \"" + CaptionOf("txtRatioStdDev") + "\".");
}

// Problems name a field by the caption beside it on the input page. The
// caption is quoted as it stands there, doubled spaces and trailing blanks
// included; frame names and plant sizes may be added around it.
struct CaptionCase {
  // The control whose caption is looked up.
  const char* control;
  // Wording the caption must contain, blanks and odd spellings included.
  const char* caption;
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// A search within the caption, not an equality, because a frame name or plant size may stand
// around the quoted words.
TEST_P(CaptionTest, QuotesThePagesCaptionAsItStands) {
  const CaptionCase c = GetParam();
  const std::string caption = CaptionOf(c.control);
  EXPECT_NE(caption.find(c.caption), std::string::npos)
      << c.control << ": \"" << caption << "\" should hold \"" << c.caption << "\"";
}

// Spellings such as "Contamintion" and "forTime" are expected as they stand, so correcting them
// here alone breaks the test. Each case is named after its control; GoogleTest wants these names
// unique and made of letters, digits or underscores, so a control can be listed once.
INSTANTIATE_TEST_SUITE_P(
    Controls, CaptionTest,
    ::testing::Values(CaptionCase{"txtFractionSmall", "Fraction  produced (0-1)"},
                      CaptionCase{"txtLotMassMeanLarge", "Mean Lot Mass (lb)"},
                      CaptionCase{"txtLotMassSDVerySmall", "Std, Dev. Lot Mass (lb)"},
                      CaptionCase{"txtSSOPEff", "End of Day Cleaning Efficiency (0-1):"},
                      CaptionCase{"txtWipeEff", "Wipe Down Btw Lots Efficiency (0-1):"},
                      CaptionCase{"txtEnhanceEff", "Enhanced Cleaning after FCS positive (0-1):"},
                      CaptionCase{"txtFCSTrigger", "Sequential FCS Positives to trigger enhanced cleaning"},
                      CaptionCase{"txtNFCSLarge", "No. Tests / month"},
                      CaptionCase{"chkHoldFCSSmall", "Test and Hold Product?"},
                      CaptionCase{"chkFCSPositiveActionTestLot", "Test Lot "},
                      CaptionCase{"chkFCSPositiveActionClean", "Enhanced Cleaning"},
                      CaptionCase{"chkLotPositiveActionDispose", "Dispose product"},
                      CaptionCase{"txtNLotVerySmall", "No. Tests / month"},
                      CaptionCase{"txtCEMean", "Mean Time btw Contamination Events (log10 d):"},
                      CaptionCase{"txtCEStdDev", "Std Dev forTime btw Contamination Events (log10 d):"},
                      CaptionCase{"txtDurationMean", "Mean Contamintion Event Duration (log10 d):"},
                      CaptionCase{"txtDurationStdDev", "Std Dev Contamination Event Duration (log10 d):"},
                      CaptionCase{"txtCEAddMean", "Mean  Levels  (log10 cfu/cm^2): "},
                      CaptionCase{"txtCEAddStdDev", "Std Dev for Levels (log10 cfu/cm^2):"},
                      CaptionCase{"txtTCMean", "Mean Transfer Coef (log10 fraction/lot): "},
                      CaptionCase{"txtTCStdDev", "Std Dev Transfer Coef (log10 fraction/lot): "},
                      CaptionCase{"txtFCSSwabMin", "Min FCS swabbed per test (cm^2):"},
                      CaptionCase{"txtFCSSwabMax", "Max FCS swabbed per test (cm^2):"},
                      CaptionCase{"txtFCSSwabsNComposited", "Number of Swabs composited per sample:"},
                      CaptionCase{"txtRTESampledMin", "Min RTE Mass Sampled (g)"},
                      CaptionCase{"txtRTESampledMax", "Max RTE Mass Sampled (g)"},
                      CaptionCase{"txtPPFracLarge", "Fraction of Plants Applying"},
                      CaptionCase{"txtPPMinReductSmall", "Minimum"}, CaptionCase{"txtPPMaxReductVerySmall", "Maximum"},
                      CaptionCase{"txtGIPFracSmall", "Fraction of Plants Applying"},
                      CaptionCase{"txtGIPEfficMin", "Minimum:"}, CaptionCase{"txtGIPEfficMax", "Maximum:"},
                      CaptionCase{"txtPDetectOneFCS", "Probability of detecting 1 Lspp cfu in FCS test:"},
                      CaptionCase{"txtPDetectOneLot", "Probability of detecting 1 LM cfu in product  test:"},
                      CaptionCase{"txtLagReportFCS", "FCS Testing Report Lag (d):"},
                      CaptionCase{"txtLagReportLot", "Product Testing Report Lag (d):"},
                      CaptionCase{"txtRatioMean", "Mean Ratio:"}, CaptionCase{"txtRatioStdDev", "Std Dev Ratio:"},
                      CaptionCase{"txtFCSAreaLargeMin", "Min FCS Area  (cm^2): "},
                      CaptionCase{"txtFCSAreaLargeMax", "Max FCS Area (cm^2):"},
                      CaptionCase{"txtGrowth", "Growth factor (log scale)"},
                      CaptionCase{"txtNLots", "No. Lots to Simulate:"}, CaptionCase{"txtOutputFile", "Output file: "}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.control); });

// ReadNLots fetches the lot count without filling a ParameterSet, and must not drift from the full
// reading. The texts cover the ways they could differ: "2.5" rounds to 2, "&H64" is 100, "1E3x"
// drops its tail and gives 1000, and empty text gives 0.
TEST(ReadNLots, ReadsTheLotCountAsReadParametersDoes) {
  for (const char* text : {"1000", "2.5", "&H64", "1E3x", ""}) {
    Fields fields;
    fields.SetText("txtNLots", text);
    ParameterSet p;
    ReadParameters(fields, p);
    EXPECT_EQ(ReadNLots(fields), p.NLots) << text;
  }
}

// Sizes the arrays small, dirties a few entries, then sizes them again. Growing a vector with
// resize alone would keep the old entries and fail here.
TEST(SizeRunArrays, RecreatesEveryArrayZeroFilledForLotsZeroToNLots) {
  RunArrays a;
  SizeRunArrays(10, a);
  a.Lots[Small].LM[3] = 7;
  // Index 10 is the last one for 10 lots, as the arrays run from 0 to NLots.
  a.Lots[Large].SampledByFCS[10] = 1;
  // Valid even with 10 lots, because this array is sized by days and not by lots.
  a.ContaminationDay[VerySmall][999999] = 1;
  a.RetailLM[2] = 5;
  a.NLotsSelected[1] = 4;

  // 50 lots need 51 entries, index 0 included, which is the length expected below.
  SizeRunArrays(50, a);
  EXPECT_EQ(a.NLots, 50);
  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& L = a.Lots[s];
    // The vectors are grouped by element type because a braced list of pointers must have one
    // type; a new PlantLots array belongs in the list of its type.
    for (const auto* v :
         {&L.FCSSampled, &L.EnhancedCleaning, &L.FCSResult, &L.LotResult, &L.SampledByRule, &L.SampledByFCS})
      EXPECT_EQ(*v, std::vector<Flag>(51, 0));
    EXPECT_EQ(L.Day, std::vector<int32_t>(51, 0));
    for (const auto* v :
         {&L.FCSSwabArea, &L.GIPEffic, &L.CEAdded, &L.FCSArea, &L.FCSSanitationEffic, &L.FCSLsspAtEndLot, &L.LM,
          &L.LMPP, &L.LMRetail, &L.Lspp, &L.LotMass, &L.LotMassSampled, &L.Ratio, &L.TC, &L.PPReduct})
      EXPECT_EQ(*v, std::vector<double>(51, 0.0));
    EXPECT_EQ(a.ContaminationDay[s], std::vector<Flag>(1000001, 0)) << "days 0..1000000 whatever NLots";
  }
  EXPECT_EQ(a.RetailLM, std::vector<double>(51, 0.0));
  // Only the length is checked here, not the contents.
  EXPECT_EQ(a.RetailSelection.size(), 51u);
  EXPECT_EQ(a.NLotsSelected, (std::array<int32_t, 4>{}));
}

}  // namespace
}  // namespace torv
