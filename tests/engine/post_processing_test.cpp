// Post-processing, the product test, packaging and growth to retail.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/stages.h"
#include "tests/engine/engine_test_support.h"

namespace torv {
namespace {

using model_tests::PrimedScript;
using model_tests::QuietParameters;
using model_tests::ScriptUsedUp;
using model_tests::SizedArrays;

// Large: always post-processed (reduction = u) and packed (efficiency = u / 2).
// Small: never either. Very Small: both with a fraction of one half, the
// post-processing one a hair above 0.5 in double that rounds to 0.5 in single.
// Large lot 1 is tested by rule, lot 2 after an FCS positive.
TEST(PostProcess, DrawsEachLotsUniformsInTheModelsOrder) {
  ParameterSet p = QuietParameters(2);
  p.PPFrac = {0, 1, 0, 0.5 + 1e-12};
  p.PPMinReduct = {0, 0, 0, 0.5};
  p.PPMaxReduct = {0, 1, 0, 0.5};
  p.GIPFrac = {0, 1, 0, 0.5};
  p.GIPEfficMin = 0;
  p.GIPEfficMax = 0.5;
  p.GrowthFactor = 1;
  p.PDetectOneLot = 0.5;
  RunArrays a = SizedArrays(2);
  a.Lots[Large].LM = {0, 8, 0};
  a.Lots[Large].LotMassSampled = {0, 0.5, 25};
  a.Lots[Large].SampledByRule[1] = 1;
  a.Lots[Large].SampledByFCS[2] = 1;
  a.Lots[Small].LM = {0, 1e6, 3};
  a.Lots[VerySmall].LM = {0, 2, 6};

  RandomSource rng = PrimedScript(
      {// Large lot 1: treated 0.1, reduction 0.25; Poisson(6 x 0.5): 0.5, 0.05 -> 1 organism;
       // detection 0.75 > 0.5; packed 0.2, efficiency 0.5 / 2
       0.1f, 0.25f, 0.5f, 0.05f, 0.75f, 0.2f, 0.5f,
       // Large lot 2: treated 0.6, reduction 0.625; Poisson(0): 0.3 -> none; packed 0.7, efficiency 0.125 / 2
       0.6f, 0.625f, 0.3f, 0.7f, 0.125f,
       // Small: two decisions a lot, both no
       0.4f, 0.45f, 0.55f, 0.65f,
       // Very Small lot 1: 0.5 is not below 0.5 + 1e-12 once rounded: no treatment; packed 0.25, efficiency 0.75 / 2
       0.5f, 0.25f, 0.75f,
       // Very Small lot 2: treated 0.4999, reduction 0.5 (either way); not packed 0.5
       0.4999f, 0.9f, 0.5f});

  PostProcess(p, rng, a);

  EXPECT_TRUE(ScriptUsedUp(rng)) << "every scripted uniform drawn, and no more";
  const PlantLots &L = a.Lots[Large], &S = a.Lots[Small], &V = a.Lots[VerySmall];
  EXPECT_EQ(L.PPReduct, (std::vector<double>{0, 0.25, 0.625}));
  EXPECT_EQ(L.LMPP, (std::vector<double>{0, 6, 0}));
  EXPECT_EQ(L.LotResult, (std::vector<Flag>{0, 1, 0}));
  EXPECT_EQ(L.GIPEffic, (std::vector<double>{0, 0.25, 0.0625}));
  EXPECT_NEAR(L.LMRetail[1], 0.75 * 10 * 6, 1e-12);
  EXPECT_EQ(L.LMRetail[2], 0.0);

  EXPECT_EQ(S.PPReduct, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(S.LMPP, S.LM);
  EXPECT_EQ(S.LotResult, (std::vector<Flag>{0, 0, 0})) << "an untested lot is never positive";
  EXPECT_EQ(S.GIPEffic, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(S.LMRetail, (std::vector<double>{0, 1e7, 30}));

  EXPECT_EQ(V.PPReduct, (std::vector<double>{0, 0, 0.5}));
  EXPECT_EQ(V.LMPP, (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(V.GIPEffic, (std::vector<double>{0, 0.375, 0}));
}

struct GrowthCase {
  double efficiency, growthFactor, retailOverPP;
};

class GrowthToRetailTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(GrowthToRetailTest, PackagingScalesTheGrowthFactorByOneMinusItsEfficiency) {
  const GrowthCase c = GetParam();
  ParameterSet p = QuietParameters(3);
  for (int s = Large; s <= VerySmall; ++s) p.GIPFrac[s] = c.efficiency > 0 ? 1 : 0;
  p.GIPEfficMin = p.GIPEfficMax = c.efficiency;
  p.GrowthFactor = c.growthFactor;
  RunArrays a = SizedArrays(3);
  for (int s = Large; s <= VerySmall; ++s) a.Lots[s].LM = {0, 1, 0.002, 7e5};
  RandomSource rng(1u);

  PostProcess(p, rng, a);

  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 3; ++j) {
      const PlantLots& L = a.Lots[s];
      EXPECT_EQ(L.GIPEffic[j], c.efficiency);
      EXPECT_NEAR(L.LMRetail[j] / L.LMPP[j], c.retailOverPP, 1e-12 * c.retailOverPP) << "size " << s << " lot " << j;
      if (c.efficiency == 0 && c.growthFactor == 0) {
        EXPECT_EQ(L.LMRetail[j], L.LMPP[j]);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GrowthToRetailTest,
                         ::testing::Values(GrowthCase{0, 0, 1}, GrowthCase{0.9, 1, 1}, GrowthCase{0, 2, 100},
                                           GrowthCase{0.5, 2, 50}, GrowthCase{0.75, -1, 0.025}));

TEST(PostProcess, FixedReductionHalvesTheLot) {
  ParameterSet p = QuietParameters(50);
  p.PPFrac = {0, 1, 1, 1};
  p.PPMinReduct = p.PPMaxReduct = {0, 0.5, 0.5, 0.5};
  RunArrays a = SizedArrays(50);
  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 50; ++j) a.Lots[s].LM[j] = 3.0 * j + s;
  RandomSource rng(2u);

  PostProcess(p, rng, a);

  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 50; ++j) {
      EXPECT_EQ(a.Lots[s].PPReduct[j], 0.5);
      EXPECT_EQ(a.Lots[s].LMPP[j], a.Lots[s].LM[j] / 2);
    }
}

TEST(PostProcess, DecisionsAreTakenLotByLotWithTheSizesFraction) {
  ParameterSet p = QuietParameters(40000);
  p.PPFrac = {0, 0.3, 0, 1};
  p.GIPFrac = {0, 0.8, 1, 0};
  p.PPMinReduct = {0, 0.1, 0.1, 0.1};
  p.PPMaxReduct = {0, 0.9, 0.9, 0.9};
  p.GIPEfficMin = 0.2;
  p.GIPEfficMax = 0.6;
  RunArrays a = SizedArrays(40000);
  RandomSource rng(3u);

  PostProcess(p, rng, a);

  const int n = 40000;
  std::array<int, 4> treated{}, packed{};
  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= n; ++j) {
      treated[s] += a.Lots[s].PPReduct[j] != 0;
      packed[s] += a.Lots[s].GIPEffic[j] != 0;
      if (a.Lots[s].PPReduct[j] != 0) {
        EXPECT_GE(a.Lots[s].PPReduct[j], 0.1);
        EXPECT_LT(a.Lots[s].PPReduct[j], 0.9);
      }
    }
  // Five standard deviations of a binomial count.
  EXPECT_NEAR(treated[Large], 0.3 * n, 5 * std::sqrt(n * 0.3 * 0.7));
  EXPECT_EQ(treated[Small], 0);
  EXPECT_EQ(treated[VerySmall], n);
  EXPECT_NEAR(packed[Large], 0.8 * n, 5 * std::sqrt(n * 0.8 * 0.2));
  EXPECT_EQ(packed[Small], n);
  EXPECT_EQ(packed[VerySmall], 0);
}

TEST(PostProcess, ProductTestSeesTheConcentrationAfterTreatment) {
  // LM high enough to be found for sure, but every treatment removes all of it.
  ParameterSet p = QuietParameters(20);
  p.PPFrac = {0, 1, 0, 1};
  p.PPMinReduct = p.PPMaxReduct = {0, 1, 1, 1};
  RunArrays a = SizedArrays(20);
  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 20; ++j) {
      a.Lots[s].LM[j] = 100;
      a.Lots[s].LotMassSampled[j] = 25;
      a.Lots[s].SampledByRule[j] = 1;
    }
  RandomSource rng(4u);

  PostProcess(p, rng, a);

  for (int j = 1; j <= 20; ++j) {
    EXPECT_FALSE(a.Lots[Large].LotResult[j]) << "lot " << j;
    EXPECT_TRUE(a.Lots[Small].LotResult[j]) << "lot " << j;
    EXPECT_EQ(a.Lots[Large].LMRetail[j], 0.0);
  }
}

}  // namespace
}  // namespace torv
