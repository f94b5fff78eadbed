// A keyed run shares its plants and ranges of lots out among threads. Every
// draw depends on its key alone, so it must give what one source drawing the
// stages in order gives, lot for lot, whatever the number of threads and
// however many of them could be started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/control_catalogue.h"
#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "inputs/run_problem.h"
#include "engine/stages.h"
#include "support/thread_start.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

// The stages in their order on one keyed source, no thread started.
ModelState InOrder(const RunInputs& inputs, uint32_t seed) {
  ModelState state;
  SizeRunArrays(inputs.Params.NLots, state.Arrays);
  state.Params = inputs.Params;
  const ParameterSet& p = state.Params;
  RunArrays& a = state.Arrays;
  RandomSource rng = RandomSource::Keyed(seed);
  generateCE(p, rng, a);
  if (inputs.LotScheme == TestingScheme::Random) ScheduleLotTestsRandom(p, rng, a);
  else ScheduleLotTestsSystematic(p, rng, a);
  if (inputs.FCSScheme == TestingScheme::Random) ScheduleFCSTestsRandom(p, rng, a);
  else ScheduleFCSTestsSystematic(p, rng, a);
  SimulateLots(p, rng, a);
  PostProcess(p, rng, a);
  return state;
}

// Enough lots for several ranges per plant, the last one part full, and
// contamination enough for FCS and product positives.
Fields BusyScenario(bool randomTesting) {
  Fields fields = testing_support::RealisticScenario(150001);
  fields.SetText("txtCEAddMean", "2");
  fields.SetOption(control::kFCSRandom, randomTesting);
  fields.SetOption(control::kFCSSystematic, !randomTesting);
  fields.SetOption(control::kLotRandom, randomTesting);
  fields.SetOption(control::kLotSystematic, !randomTesting);
  return fields;
}

struct ThreadsCase {
  int Threads;
  int StartsAllowed;  // thread starts that succeed; -1: all
  bool RandomTesting;
};

class KeyedRunOnThreads : public ::testing::TestWithParam<ThreadsCase> {
 protected:
  void TearDown() override { RefuseThreadStartsAfter(-1); }
};

TEST_P(KeyedRunOnThreads, GivesTheRunOfOneSourceInOrder) {
  const ThreadsCase c = GetParam();
  const RunInputs inputs = testing_support::InputsOf(BusyScenario(c.RandomTesting));
  const ModelState expected = InOrder(inputs, 11);

  RefuseThreadStartsAfter(c.StartsAllowed);
  RandomSource rng = RandomSource::Keyed(11);
  ModelState state;
  const std::vector<Problem> problems = RunSimulation(inputs, rng, state, {}, c.Threads);
  RefuseThreadStartsAfter(-1);
  ASSERT_TRUE(problems.empty()) << ProblemsText(problems);
  model_tests::ExpectSameRun(state, expected);

  // The comparison covers the draws that hang on the surface only if some were made.
  int fcsPositives = 0, lotPositives = 0;
  for (int s = Large; s <= VerySmall; ++s) {
    for (Flag f : state.Arrays.Lots[s].FCSResult) fcsPositives += f;
    for (Flag f : state.Arrays.Lots[s].LotResult) lotPositives += f;
  }
  EXPECT_GT(fcsPositives, 0);
  EXPECT_GT(lotPositives, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyedRunOnThreads,
                         ::testing::Values(ThreadsCase{1, -1, true}, ThreadsCase{2, -1, true},
                                           ThreadsCase{3, -1, false}, ThreadsCase{3, 0, true}, ThreadsCase{3, 1, false},
                                           ThreadsCase{8, -1, true}),
                         [](const ::testing::TestParamInfo<ThreadsCase>& info) {
                           const ThreadsCase& c = info.param;
                           return "Threads" + std::to_string(c.Threads) + "Starts" +
                                  (c.StartsAllowed < 0 ? std::string("All") : std::to_string(c.StartsAllowed)) +
                                  (c.RandomTesting ? "Random" : "Systematic");
                         });

// Two plants whose lot mass cannot be drawn (past the checks, which would
// refuse them first): the run is refused naming the one the ordered run
// reaches first, though the other may fail first in time.
TEST(KeyedRunOnThreads, RefusesForThePlantTheOrderedRunReachesFirst) {
  Fields fields = testing_support::RealisticScenario(20000);
  fields.SetText("txtLotMassMeanSmall", "500");
  fields.SetText("txtLotMassSDSmall", "1");
  fields.SetText("txtLotMassMeanVerySmall", "200000");
  fields.SetText("txtLotMassSDVerySmall", "1");
  for (int threads : {1, 3}) {
    RandomSource rng = RandomSource::Keyed(3);
    ModelState state;
    const std::vector<Problem> problems =
        RunCheckedSimulation(testing_support::InputsOf(fields), rng, state, {}, threads);
    ASSERT_EQ(problems.size(), 1u) << ProblemsText(problems);
    EXPECT_EQ(problems[0].Control, "txtLotMassMeanSmall") << threads << " threads";
  }
}

}  // namespace
}  // namespace torv
