/*
 * Runs the whole simulation on realistic scenarios and compares the arrays it fills. Two
 * generators seeded alike must give equal results for each lot size from Large to VerySmall, while
 * one generator passed to two runs in turn must not, since its state carries over.
 */
#include <gtest/gtest.h>

#include "model/run_driver.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

TEST(RunSimulation, SameSeedGivesIdenticalArrays) {
  const Fields fields = testing_support::RealisticScenario(5000);
  RandomSource rngA(7u), rngB(7u);
  ModelState a, b;
  ASSERT_TRUE(RunSimulation(fields, rngA, a).empty());
  ASSERT_TRUE(RunSimulation(fields, rngB, b).empty());
  for (int s = Large; s <= VerySmall; ++s) {
    EXPECT_EQ(a.Arrays.Lots[s].LMRetail, b.Arrays.Lots[s].LMRetail);
    EXPECT_EQ(a.Arrays.Lots[s].FCSLsspAtEndLot, b.Arrays.Lots[s].FCSLsspAtEndLot);
    EXPECT_EQ(a.Arrays.Lots[s].LotResult, b.Arrays.Lots[s].LotResult);
    EXPECT_EQ(a.Arrays.ContaminationDay[s], b.Arrays.ContaminationDay[s]);
  }
  double total = 0;
  // Lots count from 1. Without a positive total, the equalities above could hold on arrays of
  // zeros and prove little.
  for (int j = 1; j <= 5000; ++j) total += a.Arrays.Lots[Large].LM[j];
  EXPECT_GT(total, 0.0) << "the realistic scenario should contaminate some Large lots";
}

TEST(RunSimulation, SecondRunContinuesTheStream) {
  const Fields fields = testing_support::RealisticScenario(1000);
  RandomSource rng(7u);
  ModelState first, second;
  ASSERT_TRUE(RunSimulation(fields, rng, first).empty());
  ASSERT_TRUE(RunSimulation(fields, rng, second).empty());
  EXPECT_NE(first.Arrays.Lots[Large].LotMass, second.Arrays.Lots[Large].LotMass);
}

}  // namespace
}  // namespace torv
