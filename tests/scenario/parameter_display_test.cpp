/*
 * Checks the way from a ParameterSet to the text and check states of a form's Fields and back.
 * ShowParameters writes the values and ReadParameters reads them, and the round trip must give
 * back the same numbers. NewScenarioFields clears the parameter fields for a new scenario but
 * leaves run information and option buttons, and ScenarioFromFields gives what saving that form
 * would store. BindFields links controls to members, so the tests can walk the fields without
 * naming each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/number_text.h"
#include "engine/parameter_set.h"
#include "scenario/parameter_display.h"
#include "scenario/scenario_io.h"
#include "tests/scenario/scenario_test_support.h"

namespace torv {
namespace {

using scenario_test::DistinctScenarioFields;

// Every real field set to one value, shown and read back.
class ShownNumber : public ::testing::TestWithParam<double> {};

TEST_P(ShownNumber, ReadsBackAsTheSameValueInEveryField) {
  ParameterSet params;
  // The binding points into params, so writing through Real sets the member itself.
  for (const FieldBinding& f : BindFields(params))
    if (f.Kind == FieldKind::Real) *f.Real = GetParam();
  Fields fields;
  ShowParameters(params, fields);
  ParameterSet back;
  ReadParameters(fields, back);
  // The whole set is compared, so counts, check boxes and text, left at their defaults, must
  // survive as well.
  EXPECT_EQ(back, params) << "shown as " << fields.TextOf("txtGrowth");
  EXPECT_EQ(fields.TextOf("txtGrowth").find(','), std::string_view::npos);
}

// Among the values are some that need 17 digits, an exponent or a sign, and the last two are the
// smallest and the largest positive double.
INSTANTIATE_TEST_SUITE_P(Values, ShownNumber,
                         ::testing::Values(0.5, 0.1 + 0.2, 1.0 / 3, -2.5e25, 1e-20, 123456789012345678.0, 0.0, -7.25,
                                           4.9e-324, std::numeric_limits<double>::max()));

TEST(ShowParameters, ShowsAHalfWithAPeriodAndSeventeenDigitsOnlyWhereNeeded) {
  ParameterSet params;
  params.WipeEff = 0.5;
  params.SSOPEff = 0.1 + 0.2;  // 0.30000000000000004: 15 digits would read back as 0.3
  params.EnhanceEff = 0.99;
  params.CEAddMean = 1e-20;
  Fields fields;
  ShowParameters(params, fields);
  EXPECT_EQ(fields.TextOf("txtWipeEff"), "0.5");
  EXPECT_EQ(fields.TextOf("txtSSOPEff"), "0.30000000000000004");
  EXPECT_EQ(fields.TextOf("txtEnhanceEff"), "0.99");
  EXPECT_EQ(fields.TextOf("txtCEAddMean"), "1E-20");
}

TEST(ShowParameters, ShowsCountsCheckBoxesAndTheOutputFileAsStored) {
  ParameterSet params;
  params.NLots = 2147483647;
  params.FCSTrigger = -5;
  // Element 0 belongs to no size; Large is element 1 and Very Small element 3, so 60 and 7 show
  // that the index is not shifted.
  params.NFCSTests = {0, 60, 0, 7};
  params.HoldFCS = {0, 1, 0, 1};
  // 2 is the greyed state and must not be reduced to ticked.
  params.FCSPositiveActionTestLot = 2;
  params.FCSPositiveActionClean = 1;
  params.LotPositiveActionDispose = 0;
  params.OutputFile = "out, file.csv";
  Fields fields;
  ShowParameters(params, fields);
  EXPECT_EQ(fields.TextOf("txtNLots"), "2147483647");
  EXPECT_EQ(fields.TextOf("txtFCSTrigger"), "-5");
  EXPECT_EQ(fields.TextOf("txtNFCSLarge"), "60");
  EXPECT_EQ(fields.TextOf("txtNFCSVerySmall"), "7");
  EXPECT_EQ(fields.CheckOf("chkHoldFCSLarge"), 1);
  EXPECT_EQ(fields.CheckOf("chkHoldFCSSmall"), 0);
  EXPECT_EQ(fields.CheckOf("chkFCSPositiveActionTestLot"), 2);
  EXPECT_EQ(fields.CheckOf("chkFCSPositiveActionClean"), 1);
  EXPECT_EQ(fields.CheckOf("chkLotPositiveActionDispose"), 0);
  EXPECT_EQ(fields.TextOf("txtOutputFile"), "out, file.csv");
}

TEST(ShowParameters, LeavesRunInformationAndOptionButtonsAlone) {
  const Fields before = DistinctScenarioFields();
  Fields fields = before;
  ShowParameters(ParameterSet{}, fields);
  for (const char* box : {"txtRunName", "txtAuthors", "txtDate", "txtDescription"})
    EXPECT_EQ(fields.TextOf(box), before.TextOf(box)) << box;
  EXPECT_EQ(fields.Option, before.Option);
  // A count of 0 is shown as a digit, whereas NewScenarioFields leaves the field blank.
  EXPECT_EQ(fields.TextOf("txtNLots"), "0");
}

TEST(NewScenario, BlanksEveryParameterFieldAndTicksOnlyDispose) {
  const Fields before = DistinctScenarioFields();
  Fields fields = before;
  NewScenarioFields(fields);
  // Needed to get the list of bindings; its values are not looked at.
  ParameterSet scratch;
  int textFields = 0;
  for (const FieldBinding& f : BindFields(scratch)) {
    if (f.Kind == FieldKind::Real || f.Kind == FieldKind::Count || f.Kind == FieldKind::Text) {
      EXPECT_EQ(fields.TextOf(f.Control), "") << f.Control;
      ++textFields;
    }
  }
  // Guards the loop itself: a text, count or real binding that is added or lost changes the total
  // and fails here.
  EXPECT_EQ(textFields, 57);  // the 63 fields of the display less its six check boxes
  for (const char* box : {"chkHoldFCSLarge", "chkHoldFCSSmall", "chkHoldFCSVerySmall", "chkFCSPositiveActionTestLot",
                          "chkFCSPositiveActionClean"})
    EXPECT_EQ(fields.CheckOf(box), 0) << box;
  EXPECT_EQ(fields.CheckOf("chkLotPositiveActionDispose"), 1);
  for (const char* box : {"txtRunName", "txtAuthors", "txtDate", "txtDescription"})
    EXPECT_EQ(fields.TextOf(box), before.TextOf(box)) << box;
  EXPECT_EQ(fields.Option, before.Option);
}

TEST(NewScenario, SavedRightAfterwardsHoldsZerosAndTheNewCheckStates) {
  Fields fields = DistinctScenarioFields();
  NewScenarioFields(fields);
  const ScenarioFile saved = ScenarioFromFields(fields);
  // Blank text is stored as zero, so a default set with Dispose ticked is what the save must hold.
  ParameterSet expected;
  expected.LotPositiveActionDispose = 1;
  EXPECT_EQ(saved.Params, expected);
  EXPECT_EQ(saved.RunName, "Distinct values");
  EXPECT_TRUE(saved.CalibrateFrankfurters);
}

}  // namespace
}  // namespace torv
