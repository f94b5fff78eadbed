#include <gtest/gtest.h>

#include <Random123/philox.h>

#include <string>
#include <vector>

#include "engine/draw_scheme.h"
#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

std::vector<float> Draw(RandomSource& rng, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.u());
  return out;
}

std::vector<float> EntityDraws(uint32_t seed, DrawStream stream, uint64_t entity, int n) {
  RandomSource rng = RandomSource::Keyed(seed);
  rng.Enter(stream, entity);
  return Draw(rng, n);
}

TEST(DrawSchemeNames, RoundTripAndOnlyExactNamesParse) {
  for (DrawScheme scheme : {DrawScheme::Sequential, DrawScheme::Keyed})
    EXPECT_EQ(ParseDrawScheme(DrawSchemeName(scheme)), scheme);
  EXPECT_EQ(DrawSchemeName(DrawScheme::Sequential), "sequential");
  EXPECT_EQ(DrawSchemeName(DrawScheme::Keyed), "keyed");
  for (const char* wrong : {"", "Keyed", "keyed ", "seq", "sequential\n", "philox"})
    EXPECT_EQ(ParseDrawScheme(wrong), std::nullopt) << '"' << wrong << '"';
}

TEST(MakeRandomSource, GivesTheSchemeAsked) {
  EXPECT_EQ(MakeRandomSource(DrawScheme::Sequential, 5).Scheme(), DrawScheme::Sequential);
  EXPECT_EQ(MakeRandomSource(DrawScheme::Keyed, 5).Scheme(), DrawScheme::Keyed);
  EXPECT_EQ(RandomSource::Scripted({0.5f}).Scheme(), DrawScheme::Sequential);
  RandomSource made = MakeRandomSource(DrawScheme::Sequential, 5), direct(5u);
  EXPECT_EQ(Draw(made, 20), Draw(direct, 20));
}

// The keyed words are Philox4x32-10 of the counter (stream, entity low word,
// entity high word, block) under the key (seed, scheme version), four to a
// block, each turned into the same 24-bit uniform as the sequential scheme.
// A change here changes every keyed result: it must come with a new version.
TEST(KeyedSource, UniformsArePhiloxWordsOfTheDocumentedCounter) {
  const uint32_t seed = 3000;
  const uint64_t entity = PlantEntity(Small, 123456);
  const std::vector<float> drawn = EntityDraws(seed, DrawStream::PostProcessing, entity, 8);
  using Philox = r123::Philox4x32_R<10>;
  const Philox::key_type key = {{seed, kKeyedSchemeVersion}};
  std::vector<float> expected;
  for (uint32_t block = 0; block < 2; ++block) {
    const Philox::ctr_type ctr = {{static_cast<uint32_t>(DrawStream::PostProcessing), static_cast<uint32_t>(entity),
                                   static_cast<uint32_t>(entity >> 32), block}};
    const Philox::ctr_type words = Philox()(ctr, key);
    for (uint32_t w : words.v) expected.push_back(static_cast<float>(w >> 8) * 0x1p-24f);
  }
  EXPECT_EQ(drawn, expected);
}

// A draw's value depends on its key alone, never on what the source drew
// before: the point of the scheme.
TEST(KeyedSource, DrawsDependOnlyOnSeedStreamEntityAndIndex) {
  const std::vector<float> fresh = EntityDraws(77, DrawStream::LotOwnDraws, PlantEntity(Large, 500), 10);

  RandomSource busy = RandomSource::Keyed(77);
  for (uint64_t lot = 1; lot <= 40; ++lot) {
    busy.Enter(DrawStream::LotOwnDraws, PlantEntity(Large, lot));
    (void)Draw(busy, static_cast<int>(lot % 7));  // a different count each, a part block left over
    (void)busy.StandardNormalDeviate();           // leaves a saved normal behind
    (void)busy.PoissonDeviate(static_cast<double>(lot));
  }
  busy.Enter(DrawStream::LotOwnDraws, PlantEntity(Large, 500));
  EXPECT_EQ(Draw(busy, 10), fresh);

  // The same index under any other seed, stream or entity is another number.
  EXPECT_NE(EntityDraws(78, DrawStream::LotOwnDraws, PlantEntity(Large, 500), 10), fresh);
  EXPECT_NE(EntityDraws(77, DrawStream::PostProcessing, PlantEntity(Large, 500), 10), fresh);
  EXPECT_NE(EntityDraws(77, DrawStream::LotOwnDraws, PlantEntity(Small, 500), 10), fresh);
  EXPECT_NE(EntityDraws(77, DrawStream::LotOwnDraws, PlantEntity(Large, 501), 10), fresh);
}

TEST(KeyedSource, EnterStartsTheEntitysDrawStateAfresh) {
  RandomSource fresh = RandomSource::Keyed(9);
  fresh.Enter(DrawStream::ContaminationAdded, 4);
  const double expected = fresh.StandardNormalDeviate();

  RandomSource carried = RandomSource::Keyed(9);
  carried.Enter(DrawStream::ContaminationAdded, 3);
  (void)carried.StandardNormalDeviate();  // the pair's second deviate is saved
  ASSERT_TRUE(carried.Normal().HaveSaved);
  carried.Enter(DrawStream::ContaminationAdded, 4);
  EXPECT_FALSE(carried.Normal().HaveSaved);
  EXPECT_EQ(carried.StandardNormalDeviate(), expected);
}

// A clean surface or lot tests with a Poisson mean of 0, the entity's first
// Poisson draw: a cache left at mean 0 without its exp(-0) would never stop.
TEST(KeyedSource, FirstPoissonDrawOfAnEntityFillsTheCache) {
  RandomSource rng = RandomSource::Keyed(1);
  for (uint64_t lot = 1; lot <= 50; ++lot) {
    rng.Enter(DrawStream::ProductTest, lot);
    EXPECT_EQ(rng.PoissonDeviate(0.0), 0.0);
    EXPECT_FALSE(rng.DetectionTest(0.0, 25.0, 0.9));
  }
}

// Enter leaves the sequential stream and a script exactly as they were.
TEST(SequentialSource, EnterChangesNothing) {
  RandomSource plain(12345u), entered(12345u);
  for (int i = 0; i < 50; ++i) {
    entered.Enter(DrawStream::LotOwnDraws, static_cast<uint64_t>(i));
    EXPECT_EQ(entered.u(), plain.u());
    entered.Enter(DrawStream::FCSTest, static_cast<uint64_t>(i));
    EXPECT_EQ(entered.StandardNormalDeviate(), plain.StandardNormalDeviate());  // a saved normal survives
  }

  RandomSource script = RandomSource::Scripted({0.25f, 0.5f});
  script.Enter(DrawStream::Packaging, 1);
  EXPECT_EQ(script.u(), 0.25f);
  script.Enter(DrawStream::Packaging, 2);
  EXPECT_EQ(script.u(), 0.5f);
}

ModelState RunWith(const Fields& fields, RandomSource rng) {
  ModelState state;
  const std::vector<Problem> problems = RunSimulation(testing_support::InputsOf(fields), rng, state);
  EXPECT_TRUE(problems.empty());
  return state;
}

TEST(KeyedRun, SameSeedSameRunAndNotTheSequentialRun) {
  Fields fields = testing_support::RealisticScenario(3000);
  fields.SetText("txtCEAddMean", "2");  // product positives too
  const ModelState a = RunWith(fields, RandomSource::Keyed(7));
  const ModelState b = RunWith(fields, RandomSource::Keyed(7));
  model_tests::ExpectSameRun(a, b);
  const ModelState sequential = RunWith(fields, RandomSource(7u));
  const ModelState otherSeed = RunWith(fields, RandomSource::Keyed(8));
  for (int s = Large; s <= VerySmall; ++s) {
    EXPECT_NE(a.Arrays.Lots[s].LotMass, sequential.Arrays.Lots[s].LotMass);
    EXPECT_NE(a.Arrays.Lots[s].LotMass, otherSeed.Arrays.Lots[s].LotMass);
  }
}

// An input change that alters how many draws one plant size makes. The model
// ties no other plant size to it, and ties none of these columns of its own
// lots to it: lot mass, sampled mass, transfer, ratio, swab area, added
// contamination and packaging efficiency depend on their own draws only.
struct InputChange {
  const char* Name;
  const char* Control;
  const char* Before;
  const char* After;
};

class CommonRandomNumbers : public ::testing::TestWithParam<InputChange> {};

TEST_P(CommonRandomNumbers, SurviveAChangeInTheLargePlant) {
  const InputChange& change = GetParam();
  Fields before = testing_support::RealisticScenario(3000);
  before.SetText("txtCEAddMean", "2");
  Fields after = before;
  before.SetText(change.Control, change.Before);
  after.SetText(change.Control, change.After);

  const ModelState a = RunWith(before, RandomSource::Keyed(31));
  const ModelState b = RunWith(after, RandomSource::Keyed(31));
  for (int s : {Small, VerySmall}) {
    SCOPED_TRACE(PlantSizeName(s));
    EXPECT_TRUE(a.Arrays.Lots[s] == b.Arrays.Lots[s]) << "some column of the lot record differs";
  }
  for (int s = Large; s <= VerySmall; ++s) EXPECT_TRUE(a.Arrays.ContaminationDay[s] == b.Arrays.ContaminationDay[s]);
  const PlantLots &x = a.Arrays.Lots[Large], &y = b.Arrays.Lots[Large];
  EXPECT_EQ(x.LotMass, y.LotMass);
  EXPECT_EQ(x.LotMassSampled, y.LotMassSampled);
  EXPECT_EQ(x.TC, y.TC);
  EXPECT_EQ(x.Ratio, y.Ratio);
  EXPECT_EQ(x.FCSSwabArea, y.FCSSwabArea);
  EXPECT_EQ(x.CEAdded, y.CEAdded);
  EXPECT_EQ(x.GIPEffic, y.GIPEffic);
  EXPECT_EQ(a.Arrays.RetailSelection, b.Arrays.RetailSelection);
  EXPECT_FALSE(x == y) << "the change should show in the Large plant";

  // The sequential scheme shifts the Small plant's draws: the check has teeth.
  const ModelState c = RunWith(before, RandomSource(31u));
  const ModelState d = RunWith(after, RandomSource(31u));
  EXPECT_FALSE(c.Arrays.Lots[Small] == d.Arrays.Lots[Small]);
}

INSTANTIATE_TEST_SUITE_P(KeyedDraws, CommonRandomNumbers,
                         ::testing::Values(InputChange{"MoreFCSTests", "txtNFCSLarge", "4", "20"},
                                           InputChange{"MoreProductTests", "txtNLotLarge", "2", "20"},
                                           InputChange{"MorePostProcessing", "txtPPFracLarge", "0.5", "0.9"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
