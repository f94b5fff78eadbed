// The runner takes a scenario file's values straight to the run; the window
// shows them in its fields and reads them back. Both routes must give the
// same inputs, so the file means the same in either.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "inputs/parameter_fields.h"
#include "inputs/run_inputs.h"
#include "scenario/scenario_io.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"
#include "tests/scenario/scenario_test_support.h"

namespace torv {
namespace {

struct RouteCase {
  // Used as the test's name, so letters and digits only.
  const char* name;
  // Changes the scenario in place before it is written to text.
  std::function<void(ScenarioFile&)> edit;
};

// Returns a reference, so an assignment through it changes the scenario itself.
ParameterSet& P(ScenarioFile& s) { return s.Params; }

// Every bound value, reals by their bits, so -0 and 0 differ.
void ExpectSameValues(const ParameterSet& actual, const ParameterSet& expected) {
  // BindFields is given copies it may bind to: the bindings point into the sets, so a and e must
  // live as long as the two lists.
  ParameterSet a = actual, e = expected;
  // Both lists come from the same function, so equal positions are taken to be the same control.
  const std::vector<FieldBinding> as = BindFields(a), es = BindFields(e);
  for (size_t i = 0; i < as.size(); ++i) {
    // The pointer that is set tells which kind of value a binding holds; the others are null and
    // skipped.
    if (as[i].Real) {
      EXPECT_EQ(std::memcmp(as[i].Real, es[i].Real, sizeof(double)), 0) << as[i].Control;
    }
    if (as[i].Count) {
      EXPECT_EQ(*as[i].Count, *es[i].Count) << as[i].Control;
    }
    if (as[i].Flag) {
      EXPECT_EQ(*as[i].Flag, *es[i].Flag) << as[i].Control;
    }
    if (as[i].Text) {
      EXPECT_EQ(*as[i].Text, *es[i].Text) << as[i].Control;
    }
  }
}

class ScenarioRoutesTest : public ::testing::TestWithParam<RouteCase> {};

// One route applies the scenario to fields and parses those; the other converts it directly. Both
// start from the same parsed scenario, so a difference can come only from the routes.
TEST_P(ScenarioRoutesTest, DirectInputsAreWhatTheFieldsGive) {
  ScenarioFile edited = ScenarioFromFields(scenario_test::DistinctScenarioFields());
  GetParam().edit(edited);
  // Through the file's text, so the scenario is one the reader gives.
  const ParsedScenario read = ParseScenarioText(ScenarioText(edited), "case.dat");
  ASSERT_TRUE(read.File) << read.Error;
  const ScenarioFile& scenario = *read.File;

  Fields fields;
  ApplyScenario(scenario, fields);
  const ParsedRunInputs viaFields = ParseRunInputs(fields);
  const RunInputs direct = RunInputsOfScenario(scenario);

  EXPECT_TRUE(viaFields.Problems.empty()) << ProblemsText(viaFields.Problems);
  EXPECT_EQ(direct, viaFields.Inputs);
  // Repeats the comparison by bits, since == on doubles treats -0 and 0 as equal, and names the
  // control that differs.
  ExpectSameValues(direct.Params, viaFields.Inputs.Params);
  // Edited values such as -5 lots may be invalid for a run. The check need not pass, but both
  // routes must report the same problems.
  EXPECT_EQ(ProblemsText(CheckRunInputs(direct)), ProblemsText(CheckRunInputs(viaFields.Inputs)));
}

// Covers values a window may show differently from how the file stores them: negative and lowest
// counts, greyed boxes, extreme reals, and option pairs with both or neither chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioRoutesTest,
    ::testing::Values(RouteCase{"AsSaved", [](ScenarioFile&) {}},
                      RouteCase{"NegativeLotCount", [](ScenarioFile& s) { P(s).NLots = -5; }},
                      RouteCase{"LowestCount",
                                [](ScenarioFile& s) { P(s).NLots = std::numeric_limits<int32_t>::min(); }},
                      RouteCase{"LotCountBelowTheCalendar", [](ScenarioFile& s) { P(s).NLots = 99; }},
                      RouteCase{"EveryHoldBoxGreyed",
                                [](ScenarioFile& s) {
                                  // Hold boxes are bound through Flag, the other check boxes
                                  // through Count, so the two greyed cases write through different
                                  // pointers.
                                  for (const FieldBinding& f : BindFields(s.Params))
                                    if (f.Kind == FieldKind::HoldFlag) *f.Flag = 2;
                                }},
                      RouteCase{"EveryCheckBoxGreyed",
                                [](ScenarioFile& s) {
                                  for (const FieldBinding& f : BindFields(s.Params))
                                    if (f.Kind == FieldKind::Check) *f.Count = 2;
                                }},
                      RouteCase{"RealsAtTheEdges",
                                [](ScenarioFile& s) {
                                  int i = 0;
                                  // 0.1 + 0.2 needs 17 digits to be exact, so writing it to text
                                  // may change it. That does no harm here, because the test
                                  // compares values after the text has been read back.
                                  const double edges[] = {-0.0,
                                                          0.1 + 0.2,
                                                          std::numeric_limits<double>::denorm_min(),
                                                          std::numeric_limits<double>::max(),
                                                          -std::numeric_limits<double>::max(),
                                                          1e-300,
                                                          123456789012345678.0};
                                  // The counter runs over the real fields only and wraps around
                                  // after the seventh edge, so real fields 1 and 8 both get -0.
                                  for (const FieldBinding& f : BindFields(s.Params))
                                    if (f.Kind == FieldKind::Real) *f.Real = edges[i++ % std::size(edges)];
                                }},
                      RouteCase{"NeitherOptionOfAnyPair",
                                [](ScenarioFile& s) {
                                  // No option is set, so each route has to settle on the same
                                  // choice by itself.
                                  s.FCSRandom = s.FCSSystematic = s.LotRandom = s.LotSystematic = false;
                                  s.CalibrateDeliMeats = s.CalibrateFrankfurters = false;
                                }},
                      RouteCase{"BothOptionsOfEveryPair",
                                [](ScenarioFile& s) {
                                  // Both options of a pair are set, which a file can hold; the
                                  // routes must agree on which one wins.
                                  s.FCSRandom = s.FCSSystematic = s.LotRandom = s.LotSystematic = true;
                                  s.CalibrateDeliMeats = s.CalibrateFrankfurters = true;
                                }},
                      RouteCase{"RandomAndDeliMeats",
                                [](ScenarioFile& s) {
                                  s.FCSRandom = s.LotRandom = s.CalibrateDeliMeats = true;
                                  s.FCSSystematic = s.LotSystematic = s.CalibrateFrankfurters = false;
                                }}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torv
