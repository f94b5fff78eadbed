// The monthly testing schedules: which lots get a routine product test and at
// which lots the surfaces are swabbed, random or systematic.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/stages.h"
#include "tests/engine/engine_test_support.h"

namespace torv {
namespace {

using model_tests::ScriptUsedUp;

// The index is the lot number. Entry 0 is searched as well, so a mark placed there by mistake
// would appear as lot 0 and fail the comparison.
std::vector<int> MarkedLots(const std::vector<Flag>& marks) {
  std::vector<int> lots;
  for (size_t j = 0; j < marks.size(); ++j)
    if (marks[j]) lots.push_back(static_cast<int>(j));
  return lots;
}

// The count is nLots / 60 + 1 in whole numbers. The extra month covers an incomplete tail: 100
// lots need two. For a multiple of 60 it lies wholly past the last lot, as with 120 lots, where
// month 3 would begin at lot 121.
TEST(NMonths, OneMoreThanTheWholeMonthsOfTheLotCount) {
  const std::vector<std::pair<int32_t, int32_t>> cases{{0, 1},   {59, 1},  {60, 2},  {100, 2},
                                                       {119, 2}, {120, 3}, {150, 3}, {2000000, 33334}};
  for (auto [nLots, months] : cases) EXPECT_EQ(NMonths(nLots), months) << nLots << " lots";
}

// ---------------------------------------------------------------- GenerateNRandomTests

struct PickCase {
  const char* name;
  std::vector<float> keys;  // the 60 keys, by position 1..60
  int32_t nSamples;
  std::vector<int32_t> positions;
};

std::vector<float> KeysRisingWithPosition() {
  std::vector<float> k;
  // Sixty-fourths are exact in a float and stay below 1, the largest being 60/64, so no two keys
  // can become equal by rounding.
  for (int p = 1; p <= 60; ++p) k.push_back(p / 64.0f);
  return k;
}

std::vector<float> KeysFallingWithPosition() {
  std::vector<float> k;
  for (int p = 1; p <= 60; ++p) k.push_back((61 - p) / 64.0f);
  return k;
}

std::vector<float> KeysWithFourHighOnes() {
  std::vector<float> k(60, 0.25f);
  // Positions count from 1 and the vector from 0, hence the - 1. The high keys rank 41, 7, 59, 23,
  // which is not their order of position, so the final sorting by position shows.
  k[41 - 1] = 0.9f;
  k[7 - 1] = 0.8f;
  k[59 - 1] = 0.7f;
  k[23 - 1] = 0.6f;
  return k;
}

class GenerateNRandomTestsTest : public ::testing::TestWithParam<PickCase> {};

// Chooses the nSamples positions with the largest keys and returns them in entries 1 to nSamples,
// ascending. All 60 keys are drawn even for a single test, so the number of tests does not change
// how far the stream moves.
TEST_P(GenerateNRandomTestsTest, KeepsTheLargestKeysInAscendingPositionOrder) {
  const PickCase& c = GetParam();
  RandomSource rng = RandomSource::Scripted(c.keys);
  Position rnDay{};
  GenerateNRandomTests(rng, rnDay, c.nSamples);
  EXPECT_EQ(std::vector<int32_t>(rnDay.begin() + 1, rnDay.begin() + 1 + c.nSamples), c.positions);
  EXPECT_TRUE(ScriptUsedUp(rng)) << "exactly 60 keys a call";
}

// Both ends are included, and a last below first gives an empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> v;
  for (int32_t p = first; p <= last; ++p) v.push_back(p);
  return v;
}

// Two of the four high keys give 7 and 41, because 0.9 and 0.8 belong to them. With all sixty
// taken the keys no longer matter, and the result is every position in order.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateNRandomTestsTest,
    ::testing::Values(PickCase{"RisingKeys", KeysRisingWithPosition(), 5, Range(56, 60)},
                      PickCase{"FallingKeys", KeysFallingWithPosition(), 5, Range(1, 5)},
                      PickCase{"FourHighKeys", KeysWithFourHighOnes(), 4, {7, 23, 41, 59}},
                      PickCase{"FourHighKeysTwoTaken", KeysWithFourHighOnes(), 2, {7, 41}},
                      // an equal key does not displace the one it meets: the earliest positions stay
                      PickCase{"EqualKeysKeepTheEarliest", std::vector<float>(60, 0.5f), 7, Range(1, 7)},
                      PickCase{"AllSixty", KeysWithFourHighOnes(), 60, Range(1, 60)},
                      PickCase{"One", KeysWithFourHighOnes(), 1, {41}}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(GenerateNRandomTests, StalePositionsOfAnEarlierCallDoNotLeakIn) {
  RandomSource rng = RandomSource::Scripted(KeysFallingWithPosition());
  Position rnDay{};
  // 99 is no valid position, so one that survived would be seen at once. Every key in this script
  // is positive, which means that all three slots are filled anew.
  for (int i = 1; i <= 60; ++i) rnDay[i] = 99;
  GenerateNRandomTests(rng, rnDay, 3);
  EXPECT_EQ(rnDay[1], 1);
  EXPECT_EQ(rnDay[2], 2);
  EXPECT_EQ(rnDay[3], 3);
}

TEST(GenerateNRandomTests, PositionsAreDistinctAndEvenlyChosen) {
  RandomSource rng(31u);
  Position rnDay{};
  std::array<int, 61> count{};
  const int calls = 20000;
  for (int call = 0; call < calls; ++call) {
    GenerateNRandomTests(rng, rnDay, 6);
    for (int i = 1; i <= 6; ++i) {
      if (i > 1) {
        // Strictly rising positions are also distinct, so no separate check for duplicates is
        // needed.
        ASSERT_LT(rnDay[i - 1], rnDay[i]);
      }
      ASSERT_GE(rnDay[i], 1);
      ASSERT_LE(rnDay[i], 60);
      ++count[rnDay[i]];
    }
  }
  // Each position is picked with probability 6/60; five standard deviations.
  const double expected = calls * 0.1, sd = std::sqrt(calls * 0.1 * 0.9);
  for (int p = 1; p <= 60; ++p) EXPECT_NEAR(count[p], expected, 5 * sd) << "position " << p;
}

// The pick word for word as the model states it: each (key, position) pair
// carried down a list of n, displacing only a strictly smaller key, then the
// positions sorted by exchange. The routine must agree with it on every
// stream, stale entries of earlier calls included.
void CarriedDownReference(const std::vector<float>& keys, Position& rnDay, int32_t n) {
  // All slots start at key 0 and only a strictly larger key enters. A key of 0 is therefore never
  // taken, and when fewer than n keys are positive the remaining slots keep the positions that
  // rnDay already held.
  std::array<double, 61> testKey{};
  for (int32_t p = 1; p <= 60; ++p) {
    double key = keys[p - 1];
    int32_t carried = p;
    for (int32_t i = 1; i <= n; ++i)
      if (key > testKey[i]) {
        // The displaced pair travels on down the list, which keeps the keys in descending order.
        // With keys 0.5 and then 0.9, the second takes slot 1 and pushes 0.5 with its position
        // into slot 2.
        std::swap(key, testKey[i]);
        std::swap(carried, rnDay[i]);
      }
  }
  // Sorts entries 1 to n by position and leaves those above n alone. A position kept from an
  // earlier call is sorted along with the new ones.
  for (int32_t i = 1; i <= n - 1; ++i)
    for (int32_t j = i + 1; j <= n; ++j)
      if (rnDay[i] > rnDay[j]) std::swap(rnDay[i], rnDay[j]);
}

struct KeyMix {
  const char* name;
  int levels;        // keys are k / levels: few levels, many ties
  double zeroShare;  // share of keys exactly 0
};

class GenerateNRandomTestsAgainstTheCarry : public ::testing::TestWithParam<KeyMix> {};

TEST_P(GenerateNRandomTestsAgainstTheCarry, GivesThePositionsTheCarryGives) {
  const KeyMix mix = GetParam();
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> level(1, mix.levels);
  std::bernoulli_distribution zero(mix.zeroShare);
  Position fast{}, reference{};
  for (int call = 0; call < 3000; ++call) {
    // n runs through 1 to 60 fifty times. After each call with 60 comes one with 1, so entries
    // above n hold old positions most of the time.
    const int32_t n = call % 60 + 1;
    std::vector<float> keys(60);
    // Dividing by levels + 1 keeps the largest key below 1, as a real uniform would be: with 8
    // levels it is 8/9.
    for (float& k : keys) k = zero(gen) ? 0.0f : static_cast<float>(level(gen)) / (mix.levels + 1);
    RandomSource rng = RandomSource::Scripted(keys);
    // Both lists carry over from call to call, as a schedule reuses its own.
    GenerateNRandomTests(rng, fast, n);
    CarriedDownReference(keys, reference, n);
    // Compares the whole arrays, so the entries above n that a call should leave untouched must
    // agree too.
    ASSERT_EQ(fast, reference) << "call " << call << ", " << n << " tests";
  }
}

// With nine keys in ten at 0, about six of the 60 are positive, so most calls ask for more
// positions than there are positive keys and depend on the old entries.
INSTANTIATE_TEST_SUITE_P(Mixes, GenerateNRandomTestsAgainstTheCarry,
                         ::testing::Values(KeyMix{"DistinctKeys", 1 << 23, 0.0}, KeyMix{"ManyTies", 8, 0.0},
                                           KeyMix{"SomeZeros", 1 << 23, 0.05}, KeyMix{"TiesAndZeros", 5, 0.3},
                                           KeyMix{"MostlyZero", 1 << 23, 0.9}),
                         [](const ::testing::TestParamInfo<KeyMix>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- random schedules

TEST(ScheduleLotTestsRandom, FreshPositionsEveryMonthDroppingThosePastNLots) {
  // 100 lots: two months. Large 2 tests, Small none, Very Small all 60.
  ParameterSet p;
  p.NLots = 100;
  // Indexed by size, with entry 0 unused.
  p.NLotTests = {0, 2, 0, 60};
  p.NFCSTests = {0, 5, 5, 5};                            // must not be read
  std::vector<float> keys = KeysWithFourHighOnes();      // Large month 1: positions 7, 41
  std::vector<float> month2 = KeysRisingWithPosition();  // Large month 2: 59, 60, past lot 100
  // The keys are used size by size and month by month within a size: both Large months first, none
  // for Small, then 120 equal keys for the two Very Small months.
  keys.insert(keys.end(), month2.begin(), month2.end());
  std::vector<float> veryMonth(120, 0.5f);
  keys.insert(keys.end(), veryMonth.begin(), veryMonth.end());
  RandomSource rng = RandomSource::Scripted(keys);
  RunArrays a = model_tests::SizedArrays(100);

  ScheduleLotTestsRandom(p, rng, a);

  // The second month's positions 59 and 60 would be lots 119 and 120. They are dropped, not moved
  // to an earlier lot.
  EXPECT_EQ(MarkedLots(a.Lots[Large].SampledByRule), (std::vector<int>{7, 41}));
  EXPECT_EQ(MarkedLots(a.Lots[Small].SampledByRule), std::vector<int>{});
  // All 60 positions are chosen in both months, and lots 101 to 120 of the second fall away.
  EXPECT_EQ(MarkedLots(a.Lots[VerySmall].SampledByRule), Range(1, 100));
  for (int s = Large; s <= VerySmall; ++s) EXPECT_EQ(MarkedLots(a.Lots[s].FCSSampled), std::vector<int>{});
  EXPECT_TRUE(ScriptUsedUp(rng)) << "60 keys per month per size with tests, none for a size without";
}

TEST(ScheduleFCSTestsRandom, ReadsTheFCSCountsAndMarksFCSSampled) {
  ParameterSet p;
  p.NLots = 59;  // one month
  // A negative count is treated like 0: no marks and no keys drawn.
  p.NFCSTests = {0, 0, 4, -3};
  p.NLotTests = {0, 60, 60, 60};  // must not be read
  // Sixty keys are enough because 59 lots make one month and only Small has tests. Its last
  // position, 59, is also the last lot.
  RandomSource rng = RandomSource::Scripted(KeysWithFourHighOnes());
  RunArrays a = model_tests::SizedArrays(59);

  ScheduleFCSTestsRandom(p, rng, a);

  EXPECT_EQ(MarkedLots(a.Lots[Small].FCSSampled), (std::vector<int>{7, 23, 41, 59}));
  EXPECT_EQ(MarkedLots(a.Lots[Large].FCSSampled), std::vector<int>{});
  EXPECT_EQ(MarkedLots(a.Lots[VerySmall].FCSSampled), std::vector<int>{});
  EXPECT_TRUE(ScriptUsedUp(rng));
}

TEST(ScheduleRandom, MonthsChooseIndependently) {
  ParameterSet p;
  p.NLots = 6000;
  p.NLotTests = {0, 3, 3, 3};
  RandomSource rng(8u);
  RunArrays a = model_tests::SizedArrays(6000);
  ScheduleLotTestsRandom(p, rng, a);
  for (int s = Large; s <= VerySmall; ++s) {
    const std::vector<int> lots = MarkedLots(a.Lots[s].SampledByRule);
    // A duplicate within a month would mark one lot twice and bring the total below 300.
    EXPECT_EQ(lots.size(), 300u) << "three distinct lots in each of 100 months";
    std::vector<int> firstPositions;
    // The marked lots come in ascending order, three to a month, so entry 3 * m is the first one
    // in month m. Taking off 60 * m turns it into a position within the month.
    for (int m = 0; m < 100; ++m) firstPositions.push_back(lots[3 * m] - 60 * m);
    std::sort(firstPositions.begin(), firstPositions.end());
    // unique removes only neighbouring repeats, which is why the positions are sorted first. A
    // single pattern used every month would leave just one.
    firstPositions.erase(std::unique(firstPositions.begin(), firstPositions.end()), firstPositions.end());
    EXPECT_GT(firstPositions.size(), 10u) << "months should not repeat one pattern";
  }
}

// ---------------------------------------------------------------- systematic schedules

TEST(ScheduleLotTestsSystematic, OneRandomStartPerSizeRepeatedEveryMonth) {
  // 150 lots: three months, the third cut at lot 150.
  ParameterSet p;
  p.NLots = 150;
  p.NLotTests = {0, 7, 60, 1};
  // One uniform for each size, in the order Large, Small, Very Small. Small spends its 0.5 even
  // though an interval of 1 leaves only one possible start.
  RandomSource rng = RandomSource::Scripted({0.99f, 0.5f, 0.25f});
  RunArrays a = model_tests::SizedArrays(150);

  ScheduleLotTestsSystematic(p, rng, a);

  // 7 a month: interval 8, start RandomInteger(1, 8) = 8: positions 8, 16, ..., 56.
  std::vector<int> large;
  // The interval is 60 / 7 in whole numbers, so the latest start, 8, still ends within the month
  // at 56. In the third month 128, 136 and 144 remain, and 152 is past the last lot.
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 7; ++k)
      if (60 * m + 8 + 8 * k <= 150) large.push_back(60 * m + 8 + 8 * k);
  EXPECT_EQ(MarkedLots(a.Lots[Large].SampledByRule), large);
  // A fixed number as a check on the loop above, which builds the expected list with the same
  // arithmetic as the rule it tests.
  EXPECT_EQ(large.back(), 144);
  // 60 a month: interval 1, start 1: every lot.
  EXPECT_EQ(MarkedLots(a.Lots[Small].SampledByRule), Range(1, 150));
  // 1 a month: start RandomInteger(1, 60) = 16.
  EXPECT_EQ(MarkedLots(a.Lots[VerySmall].SampledByRule), (std::vector<int>{16, 76, 136}));
  EXPECT_TRUE(ScriptUsedUp(rng)) << "one uniform per size";
}

TEST(ScheduleFCSTestsSystematic, SizesWithoutTestsDrawNothing) {
  ParameterSet p;
  p.NLots = 120;
  // Only Small has tests. Large with 0 and Very Small with -1 must not take the single scripted
  // uniform.
  p.NFCSTests = {0, 0, 7, -1};
  p.NLotTests = {0, 5, 5, 5};  // must not be read
  RandomSource rng = RandomSource::Scripted({0.0f});
  RunArrays a = model_tests::SizedArrays(120);

  ScheduleFCSTestsSystematic(p, rng, a);

  EXPECT_EQ(MarkedLots(a.Lots[Large].FCSSampled), std::vector<int>{});
  // A uniform of 0 gives start 1, and the interval of 8 leads to 49 in the first month and from 61
  // to 109 in the second.
  EXPECT_EQ(MarkedLots(a.Lots[Small].FCSSampled),
            (std::vector<int>{1, 9, 17, 25, 33, 41, 49, 61, 69, 77, 85, 93, 101, 109}));
  EXPECT_EQ(MarkedLots(a.Lots[VerySmall].FCSSampled), std::vector<int>{});
  for (int s = Large; s <= VerySmall; ++s) EXPECT_EQ(MarkedLots(a.Lots[s].SampledByRule), std::vector<int>{});
  EXPECT_TRUE(ScriptUsedUp(rng));
}

}  // namespace
}  // namespace torv
