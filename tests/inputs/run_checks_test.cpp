// Inputs that have no meaning (text that is not a number, a share above 1, a
// negative mass, a minimum above its maximum) or that would hang a run, crash
// it or index outside its arrays are refused before anything changes, one
// message per field naming its caption, page and what is allowed; the limits
// themselves still run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameter_set.h"
#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "inputs/control_catalogue.h"
#include "inputs/run_checks.h"
#include "inputs/run_inputs.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

using Edits = std::vector<std::pair<const char*, const char*>>;

// Starts from a scenario that passes every check and then applies the edits in order, so a later
// edit of the same control wins and an edit of txtNLots replaces nLots. The default of 100 is the
// smallest lot count accepted, which keeps the runs short.
Fields Scenario(const Edits& edits, int nLots = 100) {
  Fields f = testing_support::RealisticScenario(nLots);
  for (const auto& [control, text] : edits) f.SetText(control, text);
  return f;
}

// The problems a run meets: unreadable text first, then the values.
std::vector<Problem> ProblemsOf(const Fields& f) {
  // The values are checked only once every text could be read. A test that mixes unreadable text
  // with a value out of range therefore sees the first kind alone.
  const ParsedRunInputs parsed = ParseRunInputs(f);
  return parsed.Ok() ? CheckRunInputs(parsed.Inputs) : parsed.Problems;
}

// Returns the first problem naming the control, or null if there is none. The pointer leads into
// the caller's vector, so that vector must be a named variable that outlives it when the problem
// is to be read and not just tested for null.
const Problem* ProblemFor(const std::vector<Problem>& problems, const std::string& control) {
  for (const Problem& p : problems)
    if (p.Control == control) return &p;
  return nullptr;
}

// One scenario that must be refused for exactly one reason.
struct RefusalCase {
  // Becomes part of the test's name, so it must be unique and hold no blanks or punctuation.
  const char* name;
  // Holds bare pointers to the texts; string literals suit it because they last as long as the
  // program.
  Edits edits;
  const char* control;  // the field the problem must name
  const char* limit;    // words of the limit the message must give
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Checks what the user needs to find the field: its caption, its page, its control name and the
// limit. The checks that later lines rely on are ASSERTs, so a missing problem ends the test
// before it is dereferenced.
TEST_P(RefusalTest, NamesTheFieldByCaptionPageAndControlWithItsLimit) {
  const RefusalCase& c = GetParam();
  const std::vector<Problem> problems = ProblemsOf(Scenario(c.edits));
  const Problem* problem = ProblemFor(problems, c.control);
  ASSERT_NE(problem, nullptr) << "no problem names " << c.control << "; got:\n" << ProblemsText(problems);
  const std::string caption = CaptionOf(c.control);
  // An empty string is found in any text, so without this the search for the caption would pass
  // for a control that has none.
  ASSERT_FALSE(caption.empty());
  const std::string text = problem->Text();
  EXPECT_NE(text.find(caption), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("(") + c.control + ")"), std::string::npos) << text;
  // Searches the message alone and not the full text, because captions hold digits too: "(0-1)" in
  // a caption would satisfy a limit of "0" or "1".
  EXPECT_NE(problem->Message.find(c.limit), std::string::npos) << text;
  // FindControl's result is used without a null check, so each case must name a control of the
  // catalogue.
  const std::string page(PageName(FindControl(c.control)->Page));
  EXPECT_NE(text.find(" on the " + page + " page: "), std::string::npos) << text;
  // A problem has two wordings: Text() carries the control's name, ShownText() must leave it out.
  EXPECT_EQ(problem->ShownText().find(c.control), std::string::npos) << "the window shows captions, not names";
  // Comes last so that the other findings are reported first. It also means a case has to keep the
  // rest of its scenario acceptable, which is why some edit two or more fields.
  ASSERT_EQ(problems.size(), 1u) << "one message, for the edited field:\n" << ProblemsText(problems);
}

// Counts are judged after rounding: "99.49" becomes 99 and "60.6" becomes 61, both refused. Signs
// and shares are judged as read, so a lag of -0.4 is refused although it would round to 0. A
// spread of 0 makes each draw equal the mean: a gap of 10^-0.5, about 0.32 days, rounds to 0, and
// a mean of 500 cannot reach 1000. For a minimum above its maximum the minimum is named, even in
// AreaMinAboveMax, where the maximum was edited.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        // 1. lot count
        RefusalCase{"NLotsBelow100", {{"txtNLots", "99"}}, "txtNLots", "100"},
        RefusalCase{"NLotsRoundsBelow100", {{"txtNLots", "99.49"}}, "txtNLots", "100"},
        RefusalCase{"NLotsEmpty", {{"txtNLots", ""}}, "txtNLots", "it is empty"},
        RefusalCase{"NLotsAbove2000000", {{"txtNLots", "2000001"}}, "txtNLots", "2000000"},
        // 2. the Large plant's mean lot mass scales every FCS area
        RefusalCase{"LargeLotMassZero", {{"txtLotMassMeanLarge", "0"}}, "txtLotMassMeanLarge", "0"},
        // 3. a calendar that cannot advance (10^-0.3010299956639812 is 0.5 exactly)
        RefusalCase{"GapRoundsToZero", {{"txtCEMean", "-0.5"}, {"txtCEStdDev", "0"}}, "txtCEMean", "1 day"},
        RefusalCase{"GapJustUnderHalfADay", {{"txtCEMean", "-0.30103"}, {"txtCEStdDev", "0"}}, "txtCEMean", "1 day"},
        RefusalCase{"GapOfHalfADayRoundsToEvenZero",
                    {{"txtCEMean", "-0.3010299956639812"}, {"txtCEStdDev", "0"}},
                    "txtCEMean",
                    "1 day"},
        // 4. truncated normals that cannot reach their bounds
        RefusalCase{"SmallLotMassBelowRange",
                    {{"txtLotMassMeanSmall", "500"}, {"txtLotMassSDSmall", "0"}},
                    "txtLotMassMeanSmall",
                    "1000 to 100000"},
        RefusalCase{"VerySmallLotMassAboveRange",
                    {{"txtLotMassMeanVerySmall", "100001"}, {"txtLotMassSDVerySmall", "0"}},
                    "txtLotMassMeanVerySmall",
                    "1000 to 100000"},
        RefusalCase{"RatioAboveOne", {{"txtRatioMean", "1.5"}, {"txtRatioStdDev", "0"}}, "txtRatioMean", "0 to 1"},
        RefusalCase{"RatioBelowZero", {{"txtRatioMean", "-0.1"}, {"txtRatioStdDev", "0"}}, "txtRatioMean", "0 to 1"},
        // 6. more tests a month than a month has lots
        RefusalCase{"ProductTestsLarge", {{"txtNLotLarge", "61"}}, "txtNLotLarge", "60"},
        RefusalCase{"ProductTestsSmall", {{"txtNLotSmall", "61"}}, "txtNLotSmall", "60"},
        RefusalCase{"ProductTestsVerySmall", {{"txtNLotVerySmall", "1000"}}, "txtNLotVerySmall", "60"},
        RefusalCase{"FCSTestsLarge", {{"txtNFCSLarge", "61"}}, "txtNFCSLarge", "60"},
        RefusalCase{"FCSTestsSmall", {{"txtNFCSSmall", "60.6"}}, "txtNFCSSmall", "60"},
        RefusalCase{"FCSTestsVerySmall", {{"txtNFCSVerySmall", "61"}}, "txtNFCSVerySmall", "60"},
        // 7. a report lag before the swab
        RefusalCase{"NegativeLag", {{"txtLagReportFCS", "-1"}}, "txtLagReportFCS", "0 d or more"},
        RefusalCase{"SlightlyNegativeLag", {{"txtLagReportFCS", "-0.4"}}, "txtLagReportFCS", "0 d or more"},
        // 8. packaging that can remove all growth
        RefusalCase{
            "PackagingMinimumOne", {{"txtGIPEfficMin", "1"}, {"txtGIPEfficMax", "1"}}, "txtGIPEfficMin", "below 1"},
        RefusalCase{"PackagingMaximumAboveOne", {{"txtGIPEfficMax", "1.01"}}, "txtGIPEfficMax", "from 0 to 1"},
        RefusalCase{"PackagingOnlyForVerySmall",
                    {{"txtGIPFracLarge", "0"},
                     {"txtGIPFracSmall", "0"},
                     {"txtGIPFracVerySmall", "0.01"},
                     {"txtGIPEfficMin", "1"},
                     {"txtGIPEfficMax", "1"}},
                    "txtGIPEfficMin",
                    "below 1"},
        // 9. counts outside the 32-bit range
        RefusalCase{"TriggerTooLarge", {{"txtFCSTrigger", "3E9"}}, "txtFCSTrigger", "0 to 2147483647"},
        RefusalCase{"TriggerRoundsPastTheTop", {{"txtFCSTrigger", "2147483647.5"}}, "txtFCSTrigger", "2147483647"},
        RefusalCase{"CompositedTooSmall",
                    {{"txtFCSSwabsNComposited", "-2147483649"}},
                    "txtFCSSwabsNComposited",
                    "0 to 2147483647"},
        RefusalCase{"FCSCountHuge", {{"txtNFCSLarge", "-1D400"}}, "txtNFCSLarge", "beyond any number"},
        // 10. text that is not a number, quoted short
        RefusalCase{"Letters", {{"txtFractionLarge", "abc"}}, "txtFractionLarge", "it is \"abc\""},
        RefusalCase{"DecimalComma", {{"txtFractionLarge", "0,6"}}, "txtFractionLarge", "it is \"0,6\""},
        RefusalCase{"EmptyShare", {{"txtFractionLarge", ""}}, "txtFractionLarge", "from 0 to 1; it is empty"},
        RefusalCase{"TrailingWord", {{"txtGrowth", "1.5 logs"}}, "txtGrowth", "must be a number"},
        RefusalCase{"LoneExponent", {{"txtTCMean", "1E"}}, "txtTCMean", "must be a number"},
        // 11. values outside what the field means
        RefusalCase{"ShareAboveOne", {{"txtFractionLarge", "1.5"}}, "txtFractionLarge", "from 0 to 1; it is 1.5"},
        RefusalCase{"EfficiencyAboveOne", {{"txtWipeEff", "1.5"}}, "txtWipeEff", "from 0 to 1"},
        RefusalCase{"EfficiencyBelowZero", {{"txtSSOPEff", "-1"}}, "txtSSOPEff", "from 0 to 1"},
        RefusalCase{"ProbabilityBelowZero", {{"txtPDetectOneLot", "-0.2"}}, "txtPDetectOneLot", "from 0 to 1"},
        RefusalCase{"ReductionAboveOne", {{"txtPPMaxReductSmall", "2"}}, "txtPPMaxReductSmall", "from 0 to 1"},
        RefusalCase{"PackagingShareBelowZero", {{"txtGIPFracVerySmall", "-0.5"}}, "txtGIPFracVerySmall", "from 0 to 1"},
        RefusalCase{"NegativeMass", {{"txtLotMassMeanLarge", "-5"}}, "txtLotMassMeanLarge", "0 lb or more; it is -5"},
        RefusalCase{"NegativeSpread", {{"txtTCStdDev", "-0.5"}}, "txtTCStdDev", "or more"},
        RefusalCase{"NegativeMassSpread", {{"txtLotMassSDLarge", "-5000"}}, "txtLotMassSDLarge", "0 lb or more"},
        RefusalCase{"NegativeArea", {{"txtFCSAreaLargeMin", "-1"}}, "txtFCSAreaLargeMin", "0 cm^2 or more"},
        RefusalCase{"NegativeSample", {{"txtRTESampledMin", "-25"}}, "txtRTESampledMin", "0 g or more"},
        RefusalCase{"NegativeTestCount", {{"txtNLotLarge", "-3"}}, "txtNLotLarge", "whole number, 0 or more"},
        RefusalCase{"NegativeTrigger", {{"txtFCSTrigger", "-2147483648.5"}}, "txtFCSTrigger", "0 or more"},
        // 12. a minimum above its maximum names the minimum
        RefusalCase{"SwabMinAboveMax", {{"txtFCSSwabMin", "600"}}, "txtFCSSwabMin", "must not be above"},
        RefusalCase{"SampleMinAboveMax", {{"txtRTESampledMin", "126"}}, "txtRTESampledMin", "(125)"},
        RefusalCase{
            "ReductionMinAboveMax", {{"txtPPMinReductLarge", "0.9995"}}, "txtPPMinReductLarge", "must not be above"},
        RefusalCase{"PackagingMinAboveMax", {{"txtGIPEfficMin", "0.995"}}, "txtGIPEfficMin", "must not be above"},
        RefusalCase{"AreaMinAboveMax", {{"txtFCSAreaLargeMax", "9999"}}, "txtFCSAreaLargeMin", "(9999)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Three unrelated faults must come back together, so that the user can mend them in one go and not
// one per attempt.
TEST(CheckRunInputs, ListsEveryProblemAtOnce) {
  const std::vector<Problem> problems =
      ProblemsOf(Scenario({{"txtNLots", "50"}, {"txtLagReportFCS", "-2"}, {"txtNFCSSmall", "61"}}));
  EXPECT_NE(ProblemFor(problems, "txtNLots"), nullptr);
  EXPECT_NE(ProblemFor(problems, "txtLagReportFCS"), nullptr);
  EXPECT_NE(ProblemFor(problems, "txtNFCSSmall"), nullptr);
  const std::string text = ProblemsText(problems);
  // Line breaks stand between the problems and not after the last, so three problems have two. The
  // cast keeps the comparison between signed numbers.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(problems.size()) - 1) << "one problem a line";
  // This field was edited last and still comes first, so the order comes from the pages and not
  // from the edits.
  EXPECT_EQ(problems.front().Control, "txtNFCSSmall") << "in the order of the pages";
}

// The wipe-down efficiency of 1.5 is out of range but is a readable number, so parsing alone must
// not report it. The long text shows that a message quotes a bounded piece of what was typed.
TEST(ParseRunInputs, UnreadableTextIsReportedAloneAndQuotedShort) {
  // The long string is a temporary that lives to the end of this statement, and the edits hold
  // just a pointer to it. Putting the edits in a variable first would leave that pointer dangling.
  const Fields f = Scenario({{"txtFractionLarge", std::string(100000, 'x').c_str()}, {"txtWipeEff", "1.5"}});
  const ParsedRunInputs parsed = ParseRunInputs(f);
  ASSERT_EQ(parsed.Problems.size(), 1u) << ProblemsText(parsed.Problems);
  EXPECT_EQ(parsed.Problems.front().Control, "txtFractionLarge");
  // Far below the 100000 characters typed, with room for the caption, page and limit around the
  // quoted piece.
  EXPECT_LT(parsed.Problems.front().Text().size(), 200u);
}

// A number field is read once: whether its text is a number and the value it
// gives the inputs come from that one reading, so a refused field still stands
// in the inputs as the lenient reading takes it (for Save).
struct ReadingCase {
  // Typed into one real and one count field in turn, so it has to suit both.
  const char* text;
  // What the inputs must hold, even where the text is refused.
  double value;
  // True when something is left over after the number or there is no number at all.
  bool refused;
};

class OneReadingTest : public ::testing::TestWithParam<ReadingCase> {};

// Looks at both results of one ParseRunInputs call: the value stored in the inputs and the verdict
// in the problems. "12x" must give 12 and a problem together, not one or the other.
TEST_P(OneReadingTest, ValueAndVerdictComeFromTheSameReading) {
  const ReadingCase& c = GetParam();
  // A growth factor is a real and the trigger a count, so both kinds of accessor are covered.
  for (const char* control : {"txtGrowth", "txtFCSTrigger"}) {
    const ParsedRunInputs parsed = ParseRunInputs(Scenario({{control, c.text}}));
    // A modifiable copy for the accessors, as parsed is const.
    ParameterSet p = parsed.Inputs.Params;
    const ControlSpec* spec = FindControl(control);
    // Each of the two controls has either a Real or a Count accessor; the count is widened to
    // double so that one comparison serves both.
    const double value = spec->Real ? spec->Real(p) : spec->Count(p);
    EXPECT_EQ(value, c.value) << control << " \"" << c.text << '"';
    EXPECT_EQ(ProblemFor(parsed.Problems, control) != nullptr, c.refused) << control << " \"" << c.text << '"';
    // The base scenario is readable throughout, so the edited field is the only possible source of
    // a problem.
    EXPECT_EQ(parsed.Problems.size(), c.refused ? 1u : 0u) << ProblemsText(parsed.Problems);
  }
}

// Blanks are part of the number, so " 1 000 " is accepted, but a line break is not: "5\n" gives 5
// and is refused. "&O78" stops at the 8, which is no octal digit, and gives 7 with text left over.
// The values are whole, so rounding for the count field changes nothing. The empty text gives 0
// and is refused, unlike a typed "0".
INSTANTIATE_TEST_SUITE_P(Cases, OneReadingTest,
                         ::testing::Values(ReadingCase{"12", 12, false}, ReadingCase{" 1 000 ", 1000, false},
                                           ReadingCase{"&H1F", 31, false}, ReadingCase{"4E1", 40, false},
                                           ReadingCase{"12x", 12, true}, ReadingCase{"3E", 3, true},
                                           ReadingCase{"5\n", 5, true}, ReadingCase{"&O78", 7, true},
                                           ReadingCase{"x12", 0, true}, ReadingCase{"", 0, true}));

// The FCS option is not touched here, so its Random comes from the base scenario, while the lot
// option is switched off. With two settings that differ, a mix-up of the two schemes would show.
TEST(ParseRunInputs, ReadsTheSchemesAndTheProductFromTheOptions) {
  Fields f = Scenario({});
  f.SetOption("optLotRandom", false);
  f.SetOption("optCalibrateFrankfurters", true);
  const RunInputs in = ParseRunInputs(f).Inputs;
  EXPECT_EQ(in.FCSScheme, TestingScheme::Random);
  EXPECT_EQ(in.LotScheme, TestingScheme::Systematic) << "neither option selected runs systematic";
  EXPECT_EQ(in.Product, CalibrationProduct::Frankfurters);
}

// Text the lenient reading takes whole is a number; with anything left over,
// or nothing at all, it is not.
TEST(IsNumberText, AcceptsWhatTheReaderTakesWhole) {
  // Signs, a point at either end, both exponent letters, blanks within the number and both
  // prefixes count as part of it.
  for (const char* yes : {"0", "-1.5", "+2", ".5", "5.", "1E5", "1e-5", "2D3", " 1 000 ", "&H1F", "&o17"})
    EXPECT_TRUE(IsNumberText(yes)) << yes;
  // Some of these still have a lenient value, such as 1 for "1E" and 7 for "&O78", but leave
  // characters unread. Others, such as "-", "." and "&H", hold no digit. Line breaks are not
  // skipped as blanks are, at either end.
  for (const char* no : {"", " ", "abc", "0,6", "1.5.2", "1E", "-", ".", "&H", "&O9", "&O78", "1x", "E5", "2\n", "\r3"})
    EXPECT_FALSE(IsNumberText(no)) << no;
}

// The limits themselves, and inputs the model runs as they are (fractions that
// do not add up, a minimum above its maximum, probabilities outside 0..1,
// negative spreads), must run.
struct RunsCase {
  // Becomes the case's part of the test name, so it follows the same rules as the names of the
  // refusals.
  const char* name;
  // Applied to the same base scenario as the refusals, so a case here can be read as the near side
  // of a limit refused above.
  Edits edits;
};

class StillRunsTest : public ::testing::TestWithParam<RunsCase> {};

// Goes beyond the check and runs the simulation, because a limit could be accepted by the check
// and still be given up during the run.
TEST_P(StillRunsTest, IsNotRefused) {
  const Fields fields = Scenario(GetParam().edits);
  const std::vector<Problem> problems = ProblemsOf(fields);
  EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
  // A fixed seed, so a case that fails does so on each run.
  RandomSource rng(21u);
  ModelState model;
  const std::vector<Problem> runProblems = RunSimulation(testing_support::InputsOf(fields), rng, model);
  EXPECT_TRUE(runProblems.empty()) << ProblemsText(runProblems);
  // Shows that the run used the edited inputs: for "99.5" both sides must be 100.
  EXPECT_EQ(model.Params.NLots, ReadNLots(fields));
}

// Several cases sit just inside a limit tested above. "99.5" is a tie that goes to the even 100,
// and "60.5" goes to 60. A mean of -0.3 gives a gap of about 0.501 days, which rounds to 1, and a
// mean of -0.5 passes once a spread of 0.5 lets draws rise above half a day. A packaging
// efficiency of 1 is accepted when no plant size uses packaging. The product lag may be negative,
// though the FCS lag may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, StillRunsTest,
    ::testing::Values(
        RunsCase{"NLots100", {{"txtNLots", "100"}}}, RunsCase{"NLots99AndAHalfRoundsTo100", {{"txtNLots", "99.5"}}},
        RunsCase{"SixtyTestsAMonth",
                 {{"txtNLotLarge", "60"},
                  {"txtNLotSmall", "60"},
                  {"txtNLotVerySmall", "60"},
                  {"txtNFCSLarge", "60"},
                  {"txtNFCSSmall", "60.5"},
                  {"txtNFCSVerySmall", "60"}}},
        RunsCase{"LagZero", {{"txtLagReportFCS", "0"}}}, RunsCase{"LagNegativeZero", {{"txtLagReportFCS", "-0"}}},
        RunsCase{"GapJustOverHalfADay", {{"txtCEMean", "-0.3"}, {"txtCEStdDev", "0"}}},
        RunsCase{"GapZeroMeanWithSpread", {{"txtCEMean", "-0.5"}, {"txtCEStdDev", "0.5"}}},
        RunsCase{"LotMassAtItsBounds",
                 {{"txtLotMassMeanLarge", "1000"},
                  {"txtLotMassSDLarge", "0"},
                  {"txtLotMassMeanSmall", "100000"},
                  {"txtLotMassSDSmall", "0"}}},
        RunsCase{"RatioAtItsBounds", {{"txtRatioMean", "1"}, {"txtRatioStdDev", "0"}}},
        RunsCase{"RatioZero", {{"txtRatioMean", "0"}, {"txtRatioStdDev", "0"}}},
        RunsCase{"PackagingUpToOne", {{"txtGIPEfficMin", "0.5"}, {"txtGIPEfficMax", "1"}}},
        RunsCase{"NoPackagingEfficiencyOfOne",
                 {{"txtGIPFracLarge", "0"},
                  {"txtGIPFracSmall", "0"},
                  {"txtGIPFracVerySmall", "0"},
                  {"txtGIPEfficMin", "1"},
                  {"txtGIPEfficMax", "1"}}},
        RunsCase{"FractionsNotAddingUp",
                 {{"txtFractionLarge", "0.5"}, {"txtFractionSmall", "0.2"}, {"txtFractionVerySmall", "0.1"}}},
        RunsCase{"MinimumEqualToMaximum",
                 {{"txtFCSSwabMin", "500"}, {"txtFCSSwabMax", "500"}, {"txtPPMinReductLarge", "0.999"}}},
        RunsCase{"SharesAtTheirBounds", {{"txtPDetectOneFCS", "1"}, {"txtPDetectOneLot", "0"}, {"txtSSOPEff", "1"}}},
        RunsCase{"ZeroSpreadsAndLogMeansAnywhere",
                 {{"txtTCStdDev", "0"}, {"txtTCMean", "-12"}, {"txtCEAddMean", "-40"}, {"txtGrowth", "-3"}}},
        RunsCase{"BlanksAroundNumbers", {{"txtGrowth", " 1.5 "}, {"txtNLots", "1 000"}}},
        RunsCase{"SwabCompositeAndProductLagIgnored", {{"txtFCSSwabsNComposited", "0"}, {"txtLagReportLot", "-7"}}}),
    [](const ::testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.name); });

// Stops at the check and does not run, since two million lots would take long and fill large
// arrays. Together with the refusal of 2000001 it pins the upper limit.
TEST(CheckRunInputs, TheLargestLotCountIsAccepted) {
  EXPECT_TRUE(ProblemsOf(Scenario({{"txtNLots", "2000000"}})).empty());
}

// ---------------------------------------------------------------- nothing changes

class RefusedRunTest : public ::testing::Test {
 protected:
  // Gives each test a finished run of 300 lots to protect, and moves rng_ on from its seed.
  // GoogleTest skips the test body if this ASSERT fails.
  void SetUp() override {
    ASSERT_TRUE(RunSimulation(testing_support::InputsOf(Scenario({}, 300)), rng_, model_).empty());
  }

  // Runs the refused scenario and checks the last results are all still there.
  void ExpectRefusedNaming(const Fields& fields, const std::string& control) {
    // A full copy taken before the call, because RunSimulation works directly on model_.
    const ModelState before = model_;
    const std::vector<Problem> problems = RunSimulation(testing_support::InputsOf(fields), rng_, model_);
    // Ends this helper but not the test that called it, so the caller's later checks still run.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(ProblemFor(problems, control), nullptr) << ProblemsText(problems);
    // Compares the whole result, so a refusal that had resized or cleared the arrays first would
    // show.
    model_tests::ExpectSameRun(model_, before);
  }

  // The seed is repeated in the test that builds a twin; the two must be changed together.
  RandomSource rng_{17u};
  // Holds the last good results, and is handed to every later run of the test as the state to
  // write into.
  ModelState model_;
};

TEST_F(RefusedRunTest, RefusedBeforeTheStartLeavesResultsAndStreamAsTheyWere) {
  // Same seed and same first run as the fixture, so the twin stands where rng_ stood before the
  // refusal.
  RandomSource twin(17u);
  // Needed for the twin's run to write into; its results are not looked at.
  ModelState ignored;
  // The inputs must match those of SetUp exactly, because another scenario could draw a different
  // number of values and leave the twin elsewhere in the stream.
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(Scenario({}, 300)), twin, ignored).empty());
  ExpectRefusedNaming(Scenario({{"txtNLots", "50"}}), "txtNLots");
  // If the refused run had drawn even one number, rng_ would be ahead of the twin and the draws
  // would stop matching. Ten in a row rule out a chance match.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rng_.u(), twin.u()) << "a refused run draws nothing";
}

// A run given up part way has written into the arrays it shares with the
// last run (a second state would double the memory): it names the field, and
// the next run over those arrays gives exactly what it gives on fresh ones.
TEST_F(RefusedRunTest, CalendarThatKeepsRoundingToZeroIsGivenUp) {
  // A spread above 0 passes the check, but every gap still rounds to 0 days.
  const std::vector<Problem> problems =
      RunSimulation(testing_support::InputsOf(Scenario({{"txtCEMean", "-1"}, {"txtCEStdDev", "0.01"}})), rng_, model_);
  // The gap is about 10^-1, or 0.1 days. To round to 1 day a draw would have to exceed -0.301,
  // some 70 spreads above the mean, so the calendar stands still and the run has to end itself.
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(ProblemFor(problems, "txtCEMean"), nullptr) << ProblemsText(problems);

  // Copied after the abandoned run and before the next one. That run may have drawn numbers, so a
  // twin built from the seed would not be at the same place.
  RandomSource twin = rng_;
  // Has no earlier run behind it, so it shows what the results should be without leftovers.
  ModelState fresh;
  // 200 lots against the 300 of SetUp, so the arrays must also be right after shrinking.
  const RunInputs next = testing_support::InputsOf(Scenario({}, 200));
  // The used arrays with rng_ here, the fresh ones with the twin next: the two runs share inputs
  // and stream position and differ in the state they start from.
  ASSERT_TRUE(RunSimulation(next, rng_, model_).empty());
  ASSERT_TRUE(RunSimulation(next, twin, fresh).empty());
  // Any entry left by the first or the abandoned run that reached the results would make the two
  // differ.
  model_tests::ExpectSameRun(model_, fresh);
}

}  // namespace
}  // namespace torv
