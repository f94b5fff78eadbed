// Replications replay single runs exactly, and the number of threads changes
// nothing in what they give.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "model/random_source.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "results/run_model.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/scratch_folder.h"

namespace torv::analysis {
namespace {

using testing_support::ScenarioFields;
using testing_support::ScenarioInputs;

struct ReplayCase {
  const char* Scenario;
  uint32_t Seed;
};

class ReplicationReplaysSingleRun : public ::testing::TestWithParam<ReplayCase> {};

// The replication against the run the runner makes with --seed: every grid
// and the log SSR, and no lot file written.
TEST_P(ReplicationReplaysSingleRun, AllGridsEqual) {
  const ReplayCase c = GetParam();
  const Fields fields = ScenarioFields(c.Scenario);
  testing_support::ScratchFolder folder;

  ResultGrids single = StartUpGrids();
  if (fields.OptionOf("optCalibrateFrankfurters")) SelectCalibrationProduct(single, CalibrationProduct::Frankfurters);
  RandomSource rng(c.Seed);
  ModelState model;
  LotFilePlacement placement;
  placement.Override = folder.File("lots.csv");
  ASSERT_FALSE(RunModel(fields, placement, rng, model, single).Refused());

  const RunInputs inputs = ParseRunInputs(fields).Inputs;
  ASSERT_FALSE(inputs.Params.OutputFile.empty());
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  Workspace workspace;
  const ReplicationRun replication = RunReplication(inputs, c.Seed, workspace);
  const bool lotFileWritten = std::filesystem::exists(inputs.Params.OutputFile);
  std::filesystem::current_path(before);

  ASSERT_TRUE(replication.Problems.empty());
  EXPECT_EQ(replication.Grids.flxCalibration, single.flxCalibration);
  EXPECT_EQ(replication.Grids.flxOutputStats, single.flxOutputStats);
  EXPECT_EQ(replication.Grids.flxContingency, single.flxContingency);
  EXPECT_EQ(replication.Grids.flxContingencyLag, single.flxContingencyLag);
  EXPECT_EQ(replication.Grids.lblLogSSR, single.lblLogSSR);
  EXPECT_FALSE(lotFileWritten);
}

INSTANTIATE_TEST_SUITE_P(GoldenScenarios, ReplicationReplaysSingleRun,
                         ::testing::Values(ReplayCase{"tests/cli/golden/systematic.dat", 1},
                                           ReplayCase{"tests/cli/golden/hold_lags.dat", 7},
                                           ReplayCase{"tests/cli/golden/frankfurters.dat", 7},
                                           ReplayCase{"tests/cli/golden/random_60.dat", 4294967295u}));

TEST(ReplicationSeeds, AreBasePlusIndexWrappingPastTheLargest) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 200);
  const ReplicationSet set = RunReplications(inputs, {3, 4294967294u, 1});
  EXPECT_EQ(set.Seeds, (std::vector<uint32_t>{4294967294u, 4294967295u, 0}));
}

// Every figure of replication i is the figure of the single run seeded
// base + i, whatever the number of workers.
TEST(Replications, ThreadCountChangesNothing) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 1000);
  const ReplicationPlan plan{6, 41, 1};
  const ReplicationSet one = RunReplications(inputs, plan);
  ASSERT_TRUE(one.Complete());
  ASSERT_EQ(one.Values.size(), StatisticNames().size());

  Workspace workspace;
  for (int i = 0; i < plan.Replications; ++i) {
    const std::vector<std::optional<double>> single = StatisticValues(RunReplication(inputs, 41 + i, workspace).Grids);
    for (size_t s = 0; s < single.size(); ++s) EXPECT_EQ(one.Values[s][i], single[s]) << StatisticNames()[s] << " " << i;
  }
  for (int threads : {2, 3, 8}) {
    ReplicationPlan more = plan;
    more.Threads = threads;
    const ReplicationSet many = RunReplications(inputs, more);
    EXPECT_EQ(many.Values, one.Values) << threads << " threads";
    EXPECT_EQ(many.Seeds, one.Seeds);
  }
}

TEST(Replications, CancelStopsAfterTheRunsUnderWayAndGivesNoValues) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 500);
  std::atomic<bool> cancel{false};
  int reported = 0;
  JobControl control;
  control.Cancel = &cancel;
  control.Progress = [&](int done, int) {
    reported = done;
    cancel = true;
  };
  const ReplicationSet set = RunReplications(inputs, {20, 1, 2}, control);
  EXPECT_TRUE(set.Cancelled);
  EXPECT_FALSE(set.Complete());
  EXPECT_TRUE(set.Values.empty());
  // The first finished run cancels; the other worker ends the one it is on.
  EXPECT_GE(reported, 1);
  EXPECT_LE(reported, 2);
}

TEST(Replications, RefusedInputsAreCheckedOnceBeforeAnyRun) {
  RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 500);
  inputs.Params.NLots = 5;
  const std::vector<Problem> problems = CheckReplicationInputs(inputs);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front().Control, "txtNLots");
  // The output-file name is no concern of replications, which write no file.
  inputs = ScenarioInputs("data/Base_listeria.dat", 500);
  inputs.Params.OutputFile = "../outside.csv";
  EXPECT_TRUE(CheckReplicationInputs(inputs).empty());
}

TEST(ThreadPool, ATaskThatThrowsStopsTheJobAndTheErrorReachesTheCaller) {
  std::atomic<int> ran{0};
  auto task = [&](int index, int) {
    ++ran;
    if (index == 3) throw std::runtime_error("task 3 failed");
    return true;
  };
  EXPECT_THROW(ForEachIndex(1000, 2, task), std::runtime_error);
  EXPECT_LT(ran.load(), 1000);
}

}  // namespace
}  // namespace torv::analysis
