// Replications replay single runs exactly, and the number of threads changes
// nothing in what they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "analysis/replication_run.h"
#include "analysis/replications.h"
#include "analysis/statistic_table.h"
#include "engine/random_source.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "results/render_grids.h"
#include "run/run_model.h"
#include "support/thread_start.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/scratch_folder.h"

namespace torv::analysis {
namespace {

using testing_support::ScenarioFields;
using testing_support::ScenarioInputs;

struct ReplayCase {
  const char* Scenario;
  uint32_t Seed;
  DrawScheme Draws;
};

class ReplicationReplaysSingleRun : public ::testing::TestWithParam<ReplayCase> {};

// The replication against the run the runner makes with --seed and --draws:
// the same result, which shows as every grid and the log SSR of that run, and
// no lot file written.
TEST_P(ReplicationReplaysSingleRun, AllGridsEqual) {
  const ReplayCase c = GetParam();
  const Fields fields = ScenarioFields(c.Scenario);
  testing_support::ScratchFolder folder;

  ResultGrids single = StartUpGrids();
  if (fields.OptionOf("optCalibrateFrankfurters")) SelectCalibrationProduct(single, CalibrationProduct::Frankfurters);
  RandomSource rng = MakeRandomSource(c.Draws, c.Seed);
  ModelState model;
  LotFilePlacement placement;
  placement.Override = folder.File("lots.csv");
  const RunReport report = RunModel(fields, placement, rng, model, single);
  ASSERT_FALSE(report.Refused());
  ASSERT_TRUE(report.Result);

  const RunInputs inputs = ParseRunInputs(fields).Inputs;
  ASSERT_FALSE(inputs.Params.OutputFile.empty());
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  Workspace workspace;
  const ReplicationRun replication = RunReplication(inputs, c.Seed, c.Draws, workspace);
  const bool lotFileWritten = std::filesystem::exists(inputs.Params.OutputFile);
  std::filesystem::current_path(before);

  ASSERT_TRUE(replication.Problems.empty());
  EXPECT_EQ(replication.Result, *report.Result);
  ResultGrids shown = StartUpGrids();
  SelectCalibrationProduct(shown, inputs.Product);
  RenderGrids(replication.Result, shown);
  EXPECT_EQ(shown.flxCalibration, single.flxCalibration);
  EXPECT_EQ(shown.flxOutputStats, single.flxOutputStats);
  EXPECT_EQ(shown.flxContingency, single.flxContingency);
  EXPECT_EQ(shown.flxContingencyLag, single.flxContingencyLag);
  EXPECT_EQ(shown.lblLogSSR, single.lblLogSSR);
  EXPECT_FALSE(lotFileWritten);
}

INSTANTIATE_TEST_SUITE_P(GoldenScenarios, ReplicationReplaysSingleRun,
                         ::testing::Values(ReplayCase{"tests/cli/golden/systematic.dat", 1, DrawScheme::Sequential},
                                           ReplayCase{"tests/cli/golden/hold_lags.dat", 7, DrawScheme::Sequential},
                                           ReplayCase{"tests/cli/golden/frankfurters.dat", 7, DrawScheme::Sequential},
                                           ReplayCase{"tests/cli/golden/random_60.dat", 4294967295u,
                                                      DrawScheme::Sequential},
                                           ReplayCase{"tests/cli/golden/systematic.dat", 1, DrawScheme::Keyed},
                                           ReplayCase{"tests/cli/golden/random_60.dat", 4294967295u, DrawScheme::Keyed},
                                           ReplayCase{"tests/cli/golden/frankfurters.dat", 7, DrawScheme::Keyed}));

TEST(ReplicationSeeds, AreBasePlusIndexWrappingPastTheLargest) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 200);
  const ReplicationSet set = RunReplications(inputs, {3, 4294967294u, 1});
  EXPECT_EQ(set.Seeds, (std::vector<uint32_t>{4294967294u, 4294967295u, 0}));
}

// Every figure of replication i is the figure of the single run seeded
// base + i with the plan's draws (keyed unless asked), whatever the number of
// workers.
TEST(Replications, ThreadCountChangesNothing) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 1000);
  const ReplicationPlan plan{6, 41, 1, 50};
  ASSERT_EQ(plan.Draws, DrawScheme::Keyed);
  const ReplicationSet one = RunReplications(inputs, plan);
  ASSERT_TRUE(one.Complete());
  EXPECT_EQ(one.Draws, DrawScheme::Keyed);
  ASSERT_EQ(one.Values.size(), StatisticNames().size());
  ASSERT_EQ(one.RetailCurves.size(), 6u);
  for (const std::vector<double>& curve : one.RetailCurves) {
    ASSERT_EQ(curve.size(), 50u);
    EXPECT_TRUE(std::is_sorted(curve.begin(), curve.end()));
  }

  Workspace workspace;
  for (int i = 0; i < plan.Replications; ++i) {
    const std::vector<std::optional<double>> single =
        StatisticValues(RunReplication(inputs, 41 + i, plan.Draws, workspace).Result);
    for (size_t s = 0; s < single.size(); ++s)
      EXPECT_EQ(one.Values[s][i], single[s]) << StatisticNames()[s] << " " << i;
  }
  for (int threads : {2, 3, 8}) {
    ReplicationPlan more = plan;
    more.Threads = threads;
    const ReplicationSet many = RunReplications(inputs, more);
    EXPECT_EQ(many.Values, one.Values) << threads << " threads";
    EXPECT_EQ(many.RetailCurves, one.RetailCurves) << threads << " threads";
    EXPECT_EQ(many.Seeds, one.Seeds);
  }
}

// Contamination events some 6 days apart: in most runs the lower retail
// percentiles are 0 and the log SSR has no value. Those runs are counted and
// left out; the others are averaged.
TEST(Replications, AnUndefinedLogSSRIsCountedNotAveraged) {
  RunInputs inputs = ScenarioInputs("data/Base_listeria.dat");
  inputs.Params.CEIntervalMean = 0.8;
  inputs.Params.CEIntervalStdDev = 0.3;
  const ReplicationSet set = RunReplications(inputs, {16, 1, 2});
  const size_t logSSR =
      std::find(StatisticNames().begin(), StatisticNames().end(), "Log SSR") - StatisticNames().begin();
  const MaybeValues& values = set.Values.at(logSSR);
  double sum = 0;
  int defined = 0;
  for (const std::optional<double>& v : values)
    if (v) sum += *v, ++defined;
  ASSERT_GT(defined, 0);
  ASSERT_LT(defined, 16);
  const Summary s = Summarize(values);
  EXPECT_EQ(s.Defined, defined);
  EXPECT_EQ(s.Undefined, 16 - defined);
  EXPECT_DOUBLE_EQ(*s.Mean, sum / defined);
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

TEST(RetailCurve, TakesTheSmallestValueWithItsShareAtOrBelow) {
  const std::vector<double> values{0, 3, 1, 2, 4};  // values[1..4]
  EXPECT_EQ(CurveAtProbabilities(values.data(), 4, 4), (std::vector<double>{1, 2, 3, 4}));
  std::vector<double> ten(11);
  for (int i = 1; i <= 10; ++i) ten[i] = 11 - i;
  EXPECT_EQ(CurveAtProbabilities(ten.data(), 10, 2), (std::vector<double>{3, 8}));  // positions 3 and 8
  EXPECT_TRUE(CurveAtProbabilities(ten.data(), 0, 2).empty());
}

TEST(RetailCurve, BandIsTheMedianAndOuterPointsAtEachProbability) {
  ReplicationSet set;
  set.RetailCurves = {{1, 10}, {3, 30}, {2, 20}, {}};  // the run without a curve is left out
  const CurveBand band = RetailCurveBand(set);
  EXPECT_EQ(band.Probability, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(band.Median, (std::vector<double>{2, 20}));
  EXPECT_DOUBLE_EQ(band.Low[0], 1.05);   // 1 + 0.05 of the way to 2
  EXPECT_DOUBLE_EQ(band.High[1], 29.5);  // 20 + 0.95 of the way to 30
}

TEST(ThreadPool, ATaskThatThrowsStopsTheJobAndTheErrorReachesTheCaller) {
  std::atomic<int> ran{0};
  auto task = [&](int index, int) {
    ++ran;
    if (index == 3) throw std::runtime_error("task 3 failed");
    return true;
  };
  // On two workers the error still reaches the caller (how many tasks the
  // other worker gets through first depends on the scheduler).
  EXPECT_THROW(ForEachIndex(1000, 2, task), std::runtime_error);
  // On one, no task is started after the one that threw.
  ran = 0;
  EXPECT_THROW(ForEachIndex(1000, 1, task), std::runtime_error);
  EXPECT_EQ(ran.load(), 4);
}

// Worker threads that cannot start (a process limit): the workers that did
// start, the calling thread among them, run every replication, and the
// values are those of a run on every thread.
class ReplicationsWithThreadsRefused : public ::testing::TestWithParam<int> {};
TEST_P(ReplicationsWithThreadsRefused, GiveTheValuesOfTheFullRun) {
  const RunInputs inputs = ScenarioInputs("data/Base_listeria.dat", 1000);
  const ReplicationPlan plan{6, 41, 4, 20};
  const ReplicationSet all = RunReplications(inputs, plan);
  ASSERT_TRUE(all.Complete());
  RefuseThreadStartsAfter(GetParam());
  const ReplicationSet some = RunReplications(inputs, plan);
  RefuseThreadStartsAfter(-1);
  ASSERT_TRUE(some.Complete());
  EXPECT_EQ(some.Values, all.Values);
  EXPECT_EQ(some.RetailCurves, all.RetailCurves);
}
INSTANTIATE_TEST_SUITE_P(StartsAllowed, ReplicationsWithThreadsRefused, ::testing::Values(0, 1, 2));

TEST(ThreadPool, EveryTaskRunsOnceWhenNoWorkerThreadStarts) {
  std::vector<std::atomic<int>> runs(50);
  std::atomic<int> otherWorkers{0};
  RefuseThreadStartsAfter(0);
  const bool finished = ForEachIndex(50, 8, [&](int index, int worker) {
    ++runs[index];
    if (worker != 0) ++otherWorkers;
    return true;
  });
  RefuseThreadStartsAfter(-1);
  EXPECT_TRUE(finished);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
  EXPECT_EQ(otherWorkers.load(), 0) << "only the calling thread was there to work";
}

}  // namespace
}  // namespace torv::analysis
