/*
 * Checks the tables that sum up a run: counts per plant size, retail quantiles, and surface
 * results crossed with lot results. CountOutputs reads the parameters and run arrays and fills a
 * RunResult, and RenderGrids turns that into grid text, so they must run in this order. SmallRun
 * gives six lots whose tables can be worked out by hand, while ContingencyTotals simulates a run
 * and checks the totals. Statuses are 1 for positive, 2 for negative and 3 for not tested, and
 * they serve as row and column numbers in the crossed tables.
 */
#include "results/output_tables.h"

#include <gtest/gtest.h>

#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "results/render_grids.h"
#include "results/retail_sample.h"
#include "tests/results/results_fixture.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

using results_testing::EmptyRun;

struct LotFlags {
  bool fcsSampled, fcsResult, byRule, byFCS, lotResult;
};

void SetLot(PlantLots& L, int j, const LotFlags& f) {
  L.FCSSampled[j] = f.fcsSampled;
  L.FCSResult[j] = f.fcsResult;
  L.SampledByRule[j] = f.byRule;
  L.SampledByFCS[j] = f.byFCS;
  L.LotResult[j] = f.lotResult;
}

struct StatusCase {
  LotFlags flags;
  int fcsStatus, lotStatus;
};

class Statuses : public testing::TestWithParam<StatusCase> {};

// A result counts only when its sampled flag is set. In the third case both results are true but
// nothing was sampled, so both statuses are 3. For a lot either mark, by rule or by FCS, is
// enough.
TEST_P(Statuses, AnUntestedSurfaceOrLotIsNotTestedWhateverItsResultHolds) {
  const StatusCase& c = GetParam();
  RunArrays a = EmptyRun(1);
  SetLot(a.Lots[Large], 1, c.flags);
  EXPECT_EQ(FCSStatus(a.Lots[Large], 1), c.fcsStatus);
  EXPECT_EQ(LotStatus(a.Lots[Large], 1), c.lotStatus);
}

INSTANTIATE_TEST_SUITE_P(Cases, Statuses,
                         testing::Values(StatusCase{{true, true, true, false, true}, 1, 1},
                                         StatusCase{{true, false, false, true, false}, 2, 2},
                                         StatusCase{{false, true, false, false, true}, 3, 3},
                                         StatusCase{{true, false, true, true, true}, 2, 1},
                                         StatusCase{{false, false, true, false, false}, 3, 2}));

// Halves go to the even neighbour, so 0.5 gives 0 but 1.5 gives 2. The result is capped at 10^15,
// since 1e300 would not fit an int64_t.
TEST(ContingencyLag, RoundsHalfToEven) {
  const std::pair<double, int64_t> cases[] = {{0, 0},   {0.5, 0}, {1.5, 2},
                                              {2.5, 2}, {3.2, 3}, {1e300, 1000000000000000}};
  for (auto [lag, lots] : cases) EXPECT_EQ(ContingencyLag(lag), lots) << lag;
}

// Six Large lots and a few Small ones; Very Small has nothing at all.
struct SmallRun {
  ParameterSet p;
  RunArrays a = EmptyRun(6);
  RunResult result;
  ResultGrids g = StartUpGrids();

  SmallRun() {
    PlantLots& L = a.Lots[Large];
    SetLot(L, 1, {true, true, true, false, false});    // FCS pos, lot neg
    SetLot(L, 2, {true, false, false, false, false});  // FCS neg, not tested
    SetLot(L, 3, {false, false, true, true, true});    // FCS not tested, lot pos (both ways)
    SetLot(L, 4, {true, true, false, true, true});     // FCS pos, lot pos
    SetLot(L, 5, {false, false, false, false, false});
    SetLot(L, 6, {true, false, true, false, false});  // FCS neg, lot neg
    SetLot(a.Lots[Small], 2, {true, false, true, false, false});
    // Indexed by plant size from 1, so the entry at 0 is a filler.
    a.NLotsSelected = {0, 3, 2, 1};
    a.NLotsToRetail = {0, 2, 2, 1};
    a.NRetailLots = 5;
    result.Retail[3] = 1.00049e-3;  // the 90th, 95th and 99th percentiles: Q90, Q95 and Q99
    result.Retail[4] = 2.5e-2;
    result.Retail[5] = std::nullopt;
  }

  // The output tables of the run, shown.
  void CountAndShow(const RunArrays& arrays) {
    CountOutputs(p, arrays, result);
    RenderGrids(result, g);
  }
};

// Column 0 holds the captions, so reading starts at 1.
std::vector<std::string> Row(const TextGrid& g, int row) {
  std::vector<std::string> out;
  for (int c = 1; c < g.Cols(); ++c) out.push_back(g.Text(row, c));
  return out;
}

TEST(CountOutputs, WritesEveryCountAndLeavesTheOtherCellsUntouched) {
  SmallRun run;
  TextGrid& g = run.g.flxOutputStats;
  // Cells the tables never write keep whatever they hold.
  for (int r : {1, 2, 4, 5, 6, 7, 11, 12}) g.SetText(r, 4, "untouched");
  for (int r : {8, 9, 10})
    for (int c = 1; c <= 3; ++c) g.SetText(r, c, "untouched");
  run.CountAndShow(run.a);
  using V = std::vector<std::string>;
  const std::string u = "untouched";
  EXPECT_EQ(Row(g, 1), (V{"6", "6", "6", u}));
  EXPECT_EQ(Row(g, 2), (V{"3", "2", "1", u}));
  EXPECT_EQ(Row(g, 3), (V{"2", "2", "1", "5"}));
  // Lots 1, 3, 4 and 6 were tested. Lot 3 is marked both by rule and by FCS, so it is in both of
  // the next two rows, whose 3 and 2 add up to 5, not 4.
  EXPECT_EQ(Row(g, 4), (V{"4", "1", "0", u})) << "a lot marked both ways counts once";
  EXPECT_EQ(Row(g, 5), (V{"3", "1", "0", u}));
  EXPECT_EQ(Row(g, 6), (V{"2", "0", "0", u}));
  EXPECT_EQ(Row(g, 7), (V{"2", "", "", u})) << "no failed lot: an empty cell, not 0";
  EXPECT_EQ(Row(g, 8), (V{u, u, u, "1.00E-03"}));
  EXPECT_EQ(Row(g, 9), (V{u, u, u, "2.50E-02"}));
  EXPECT_EQ(Row(g, 10), (V{u, u, u, ""}));
  EXPECT_EQ(Row(g, 11), (V{"4", "1", "0", u}));
  EXPECT_EQ(Row(g, 12), (V{"2", "0", "0", u}));
  EXPECT_EQ(g.Text(7, 0), "No. Lots Failed") << "captions stay";
  EXPECT_EQ(run.result.Q90, 1.00049e-3) << "the quantiles keep every digit behind the text";
  EXPECT_EQ(run.g.FigureAt("flxOutputStats", 8, 4), 1.00049e-3);
  EXPECT_EQ(run.result.Q99, std::nullopt);
  // A size without a failed lot holds nullopt, which is shown as an empty cell, while the other
  // counts of zero are shown as 0.
  EXPECT_EQ(run.result.Counts.Failed,
            (std::array<std::optional<int32_t>, 4>{std::nullopt, 2, std::nullopt, std::nullopt}));
}

TEST(CountOutputs, CrossesEachLargeLotsSurfaceWithItsOwnProductAndTheLaggedOne) {
  SmallRun run;
  // The tie goes to the even 2, so lot j's surface meets lot j + 2, and four of the six lots have
  // a partner.
  run.p.LagReportFCS = 1.5;  // two lots
  run.CountAndShow(run.a);
  using V = std::vector<std::string>;
  // Same lot: (pos, neg) lot 1, (neg, untested) 2, (untested, pos) 3, (pos, pos) 4,
  // (untested, untested) 5, (neg, neg) 6.
  EXPECT_EQ(Row(run.g.flxContingency, 1), (V{"1", "1", "0"}));
  EXPECT_EQ(Row(run.g.flxContingency, 2), (V{"0", "1", "1"}));
  EXPECT_EQ(Row(run.g.flxContingency, 3), (V{"1", "0", "1"}));
  // Lot j's surface with lot j + 2: 1-3 (pos, pos), 2-4 (neg, pos), 3-5 (untested, untested),
  // 4-6 (pos, neg); lots 5 and 6 have no lot two later.
  EXPECT_EQ(Row(run.g.flxContingencyLag, 1), (V{"1", "1", "0"}));
  EXPECT_EQ(Row(run.g.flxContingencyLag, 2), (V{"1", "0", "0"}));
  EXPECT_EQ(Row(run.g.flxContingencyLag, 3), (V{"0", "0", "1"}));
  // Row 0 and column 0 stay zero, because the statuses 1 to 3 index the table directly.
  ContingencyTable lagged{};
  lagged[1] = {0, 1, 1, 0};
  lagged[2] = {0, 1, 0, 0};
  lagged[3] = {0, 0, 0, 1};
  EXPECT_EQ(run.result.Lagged, lagged);
  EXPECT_EQ(run.g.flxContingency.Text(0, 0), "");
  EXPECT_EQ(run.g.flxContingencyLag.Text(0, 1), "Lot pos");
}

// std::stoi throws on an empty cell, so a cell left blank fails the test instead of counting as 0.
int Sum(const TextGrid& g) {
  int total = 0;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) total += std::stoi(g.Text(r, c));
  return total;
}

struct LagCase {
  const char* lag;
  int laggedTotal;
  bool sameAsSimultaneous;
};

class ContingencyTotals : public testing::TestWithParam<LagCase> {};

TEST_P(ContingencyTotals, TablesAddUpToTheLotsAndTheLotsLessTheLag) {
  const LagCase& c = GetParam();
  Fields f = testing_support::RealisticScenario(3000);
  f.SetText("txtLagReportFCS", c.lag);
  RandomSource rng(11u);
  ModelState model;
  ASSERT_TRUE(RunSimulation(testing_support::InputsOf(f), rng, model).empty());
  ResultGrids g = StartUpGrids();
  SelectRetailLots(model.Params, rng, model.Arrays);
  RunResult result;
  Calibrate(model.Arrays, TargetsOnScreen(g.flxCalibration), result);
  CountOutputs(model.Params, model.Arrays, result);
  RenderGrids(result, g);
  EXPECT_EQ(Sum(g.flxContingency), 3000);
  // The last lots, as many as the lag, have no partner: 2.5 rounds to 2 and leaves 3000 - 2 = 2998
  // pairs. At a lag of 3000 or more no pair is left, and the total stops at 0 instead of going
  // negative.
  EXPECT_EQ(Sum(g.flxContingencyLag), c.laggedTotal);
  if (c.sameAsSimultaneous) {
    EXPECT_EQ(g.flxContingencyLag, g.flxContingency);
  } else {
    EXPECT_NE(g.flxContingencyLag, g.flxContingency);
  }
  // The totals would also come out right for a run with no positive surface, so the first row is
  // checked for content.
  EXPECT_GT(std::stoi(g.flxContingency.Text(1, 3)) + std::stoi(g.flxContingency.Text(1, 2)), 0)
      << "the scenario should give FCS positives";
}

INSTANTIATE_TEST_SUITE_P(Cases, ContingencyTotals,
                         testing::Values(LagCase{"0", 3000, true}, LagCase{"0.5", 3000, true},
                                         LagCase{"2.5", 2998, false}, LagCase{"3", 2997, false},
                                         LagCase{"3000", 0, false}, LagCase{"5000", 0, false}));

TEST(CountOutputs, ASecondRunOverwritesEveryWrittenCell) {
  SmallRun run;
  run.CountAndShow(run.a);
  RunArrays quiet = EmptyRun(6);
  quiet.NLotsSelected = {0, 6, 0, 0};
  quiet.NLotsToRetail = {0, 6, 0, 0};
  quiet.NRetailLots = 6;
  // A quantile of 0 is a value and shows as 0.00E+00, unlike nullopt, which gives an empty cell.
  run.result.Retail[3] = 0.0;
  run.CountAndShow(quiet);
  using V = std::vector<std::string>;
  // The first run left 2 in the Large column. The quiet run has no failed lot, so the cell must be
  // emptied, not passed over.
  EXPECT_EQ(Row(run.g.flxOutputStats, 7), (V{"", "", "", ""}));
  EXPECT_EQ(Row(run.g.flxOutputStats, 8), (V{"", "", "", "0.00E+00"}));
  EXPECT_EQ(Row(run.g.flxContingency, 3), (V{"0", "0", "6"}));
  EXPECT_EQ(Row(run.g.flxContingency, 1), (V{"0", "0", "0"}));
}

}  // namespace
}  // namespace torv
