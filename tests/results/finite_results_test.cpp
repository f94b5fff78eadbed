// A run whose inputs drive numbers beyond the range of a double completes, but
// says which results are not finite and which lot value and inputs they start
// from; an ordinary run says nothing.
#include "results/finite_results.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "results/grid_captions.h"
#include "run/run_model.h"
#include "tests/results/results_fixture.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

using Edits = std::vector<std::pair<const char*, const char*>>;

// One set of edits to an otherwise realistic scenario, with what the message must then say. The
// name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct NonFiniteCase {
  const char* name;
  Edits edits;
  std::vector<const char*> words;  // the message must hold each
  const char* likely;              // the input named as the likely cause; nullptr for none
};

class NonFinite : public ::testing::TestWithParam<NonFiniteCase> {};

// The run has to complete and not be refused, however extreme the input. The seed is fixed, so
// each case draws the same numbers every time.
TEST_P(NonFinite, SaysWhichResultsAndWhereTheyStart) {
  Fields fields = testing_support::RealisticScenario(300);
  fields.SetText("txtOutputFile", "");
  for (const auto& [control, text] : GetParam().edits) fields.SetText(control, text);
  RandomSource rng(7u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  const RunReport report = RunModel(fields, LotFilePlacement{}, rng, model, grids);
  ASSERT_FALSE(report.Refused()) << ProblemsText(report.Problems);
  const std::string& message = report.NonFiniteResults;
  for (const char* w : GetParam().words) EXPECT_NE(message.find(w), std::string::npos) << w << "\n" << message;
  const size_t likely = message.find("Most likely");
  if (GetParam().likely) {
    ASSERT_NE(likely, std::string::npos) << message;
    // The search starts at "Most likely", because the control's name can also stand earlier in the
    // message, in the list of inputs with their values.
    EXPECT_NE(message.find(GetParam().likely, likely), std::string::npos) << message;
  } else {
    EXPECT_EQ(likely, std::string::npos) << message;
  }
  // With no lot file error, the warnings are this message and nothing more.
  EXPECT_EQ(report.Warnings(), message);
  // Percentiles that are infinite must not be reported as zeros in the log SSR label.
  EXPECT_EQ(grids.lblLogSSR.find("are 0"), std::string::npos) << grids.lblLogSSR;
}

// 1e308 is close to the largest double, about 1.8e308, so a modest factor takes it to infinity.
// 1e-320 is above zero but so small that 1 divided by it is infinite. In that second case the
// Large plants' mass spoils results of the other plants: the message lists the Small plants'
// ordinary 8000 as well, but must name the Large mass as the likely cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, NonFinite,
    ::testing::Values(NonFiniteCase{"GrowthBeyondTheDoubles",
                                    {{"txtGrowth", "1e308"}},
                                    {"flxCalibration: Retail at 80th to max", "flxOutputStats: Selected at Q90",
                                     "LMRetail of the Large, Small and Very Small plants", "(txtGrowth) = 1E+308",
                                     "log SSR is not defined"},
                                    "(txtGrowth)"},
                      NonFiniteCase{"LargePlantMassNextToZero",
                                    {{"txtLotMassMeanLarge", "1e-320"}},
                                    {"FCSArea of the Small and Very Small plants", "(txtLotMassMeanSmall) = 8000"},
                                    "(txtLotMassMeanLarge)"},
                      // 10^400 is beyond the doubles, though 400 itself is ordinary.
                      NonFiniteCase{"ContaminationLevelsOverflow",
                                    {{"txtCEAddMean", "400"}, {"txtCEAddStdDev", "0"}},
                                    {"CEAdded of the Large, Small and Very Small plants", "(txtCEAddMean) = 400"},
                                    nullptr}),
    [](const ::testing::TestParamInfo<NonFiniteCase>& info) { return std::string(info.param.name); });

TEST(NonFinite, AnOrdinaryRunSaysNothing) {
  RandomSource rng(7u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  Fields fields = testing_support::RealisticScenario(3000);
  fields.SetText("txtOutputFile", "");
  const RunReport report = RunModel(fields, LotFilePlacement{}, rng, model, grids);
  ASSERT_FALSE(report.Refused()) << ProblemsText(report.Problems);
  // Asked directly, the check works on the model and grids that the run has just filled, so it has
  // to come after RunModel.
  EXPECT_EQ(NonFiniteResults(model, grids), "");
  EXPECT_EQ(report.Warnings(), "");
}

// The report is filled by hand, without a run, to have both messages at once; a blank line
// separates them.
TEST(NonFinite, WarningsKeepTheLotFileErrorFirst) {
  RunReport report;
  report.LotFileError = "Could not create the lot file \"x\": Permission denied.";
  report.NonFiniteResults = "Some results of this run are not finite numbers";
  EXPECT_EQ(report.Warnings(), report.LotFileError + "\n\n" + report.NonFiniteResults);
}

}  // namespace
}  // namespace torv
