/*
 * Checks how lots are picked for the retail sample. RetailSelectionCounts turns the shares of
 * Large and Small into lot counts, and SelectRetailLots fills the selection, the retail values and
 * the per-size counts of a RunArrays. The start draws come from a scripted random source, so the
 * tests can predict each selected lot by hand. The last group feeds shares given as text to
 * CheckRetailInputs and compares the controls it refuses and part of the message.
 */
#include "results/retail_sample.h"

#include "support/number_text.h"

#include <gtest/gtest.h>

#include "inputs/fields.h"
#include "tests/results/results_fixture.h"

namespace torv {
namespace {

using results_testing::EmptyRun;

// Very Small has no share of its own here: it takes what the other two leave, so 1001 lots give
// 1001 - 500 - 300 = 201.
struct CountCase {
  int32_t nLots;
  double large, small;
  int32_t expectLarge, expectSmall, expectVerySmall;
};

class RetailCounts : public testing::TestWithParam<CountCase> {};

TEST_P(RetailCounts, SharesOfTheLotsRoundedHalfToEvenAndCappedAtNLots) {
  const CountCase& c = GetParam();
  const auto counts = RetailSelectionCounts(c.nLots, c.large, c.small);
  EXPECT_EQ(counts[Large], c.expectLarge);
  EXPECT_EQ(counts[Small], c.expectSmall);
  EXPECT_EQ(counts[VerySmall], c.expectVerySmall);
}

INSTANTIATE_TEST_SUITE_P(Cases, RetailCounts,
                         testing::Values(CountCase{1000, 0.5, 0.3, 500, 300, 200},
                                         CountCase{1001, 0.5, 0.3, 500, 300, 201},  // 500.5 rounds to the even 500
                                         CountCase{1003, 0.5, 0.0, 502, 0, 501},    // 501.5 rounds to the even 502
                                         CountCase{103, 0.5, 0.5, 52, 51, 0},       // 52 + 52: Small gives way
                                         CountCase{105, 0.5, 0.5, 52, 52, 1},  // 52.5 rounds down: one lot left over
                                         CountCase{1000, 0.7, 0.3, 700, 300, 0}, CountCase{1000, 1.0, 0.0, 1000, 0, 0},
                                         CountCase{1000, 0.0, 0.0, 0, 0, 1000}));

// Selections of a 200-lot run with shares 0.5 and 0.3 and the given uniforms
// for the three start draws.
RunArrays Select200(std::vector<float> starts, int dispose = 0, std::vector<int> positiveLargeLots = {}) {
  RunArrays a = EmptyRun(200);
  for (int s = Large; s <= VerySmall; ++s)
    for (int j = 1; j <= 200; ++j) a.Lots[s].LMRetail[j] = s * 1000 + j;  // tells size and lot apart
  // Only the Large results are marked, so the same lot numbers stay negative for Small and Very
  // Small.
  for (int lot : positiveLargeLots) a.Lots[Large].LotResult[lot] = 1;
  ParameterSet p;
  // A size is its own index, Large = 1 to VerySmall = 3, so element 0 is a filler.
  p.FractionProduced = {0, 0.5, 0.3, 0.2};
  p.LotPositiveActionDispose = dispose;
  RandomSource rng = RandomSource::Scripted(std::move(starts));
  SelectRetailLots(p, rng, a);
  return a;
}

TEST(SelectRetailLots, EachSizeRunsThroughConsecutiveLotsAndWrapsBackToLot100) {
  // RandomInteger(100, 200) = floor(u * 101 + 100): u = 0.5 gives 150, u = 0 gives 100.
  const RunArrays a = Select200({0.5f, 0.0f, 0.99999f});
  // 200 lots give 200 * 0.5 = 100 and 200 * 0.3 = 60, and the last 40 go to Very Small.
  EXPECT_EQ(a.NLotsSelected[Large], 100);
  EXPECT_EQ(a.NLotsSelected[Small], 60);
  EXPECT_EQ(a.NLotsSelected[VerySmall], 40);
  using Sel = std::pair<int32_t, int32_t>;
  // Large, start 150: lot = ((150 + i - 1) mod 101) + 100.
  EXPECT_EQ(a.RetailSelection[1], Sel(1, 149));
  // i = 52 gives 201 mod 101 = 100, the last lot, 200; i = 53 gives 202 mod 101 = 0, which wraps
  // to lot 100. The divisor 101 is the number of lots from 100 to 200.
  EXPECT_EQ(a.RetailSelection[52], Sel(1, 200));
  EXPECT_EQ(a.RetailSelection[53], Sel(1, 100));
  EXPECT_EQ(a.RetailSelection[100], Sel(1, 147));
  // Small, start 100: lots 200, 100, 101, ...
  EXPECT_EQ(a.RetailSelection[101], Sel(2, 200));
  EXPECT_EQ(a.RetailSelection[102], Sel(2, 100));
  // Selection 160 is the 60th of Small: (100 + 60 - 1) mod 101 = 58, so lot 158.
  EXPECT_EQ(a.RetailSelection[160], Sel(2, 158));
  // Very Small, start 200: lots 199, 200, 100, ...
  EXPECT_EQ(a.RetailSelection[161], Sel(3, 199));
  EXPECT_EQ(a.RetailSelection[162], Sel(3, 200));
  EXPECT_EQ(a.RetailSelection[163], Sel(3, 100));
  // The 40th of Very Small: (200 + 40 - 1) mod 101 = 37, so lot 137.
  EXPECT_EQ(a.RetailSelection[200], Sel(3, 137));
  // Without disposal every selection reaches retail, in selection order.
  EXPECT_EQ(a.NRetailLots, 200);
  for (int k = 1; k <= 200; ++k)
    EXPECT_EQ(a.RetailLM[k], a.RetailSelection[k].first * 1000 + a.RetailSelection[k].second) << k;
  EXPECT_EQ(a.NLotsToRetail, (std::array<int32_t, 4>{0, 100, 60, 40}));
}

// With 100 lots the range from lot 100 to the last lot holds one lot. Whatever the draws are, the
// remainder by 1 is 0 and each selection lands on lot 100.
TEST(SelectRetailLots, HundredLotsSelectOnlyLot100) {
  RunArrays a = EmptyRun(100);
  ParameterSet p;
  p.FractionProduced = {0, 0.6, 0.3, 0.1};
  RandomSource rng = RandomSource::Scripted({0.3f, 0.7f, 0.1f});
  SelectRetailLots(p, rng, a);
  EXPECT_EQ(a.NLotsSelected, (std::array<int32_t, 4>{0, 60, 30, 10}));
  for (int k = 1; k <= 100; ++k) EXPECT_EQ(a.RetailSelection[k].second, 100) << k;
}

TEST(SelectRetailLots, EverySizeDrawsItsStartEvenWhenItContributesNothing) {
  ParameterSet p;
  p.FractionProduced = {0, 1.0, 0.0, 0.0};
  RunArrays a = EmptyRun(300);
  RandomSource three = RandomSource::Scripted({0.1f, 0.2f, 0.3f});
  EXPECT_NO_THROW(SelectRetailLots(p, three, a));
  EXPECT_EQ(a.NLotsSelected, (std::array<int32_t, 4>{0, 300, 0, 0}));
  for (int k = 1; k <= 300; ++k) EXPECT_EQ(a.RetailSelection[k].first, Large);
  // One uniform short: Small and Very Small have a count of 0 here, yet the call must still ask
  // for a third draw, and the scripted source throws when it has run out.
  RandomSource two = RandomSource::Scripted({0.1f, 0.2f});
  EXPECT_THROW(SelectRetailLots(p, two, a), std::logic_error) << "the third start draw must be made";
}

TEST(SelectRetailLots, ACountBeyondTheLotsPastWarmUpSelectsLotsRepeatedly) {
  ParameterSet p;
  p.FractionProduced = {0, 1.0, 0.0, 0.0};
  RunArrays a = EmptyRun(150);  // 51 lots past the warm-up, 150 selections
  RandomSource rng = RandomSource::Scripted({0.0f, 0.0f, 0.0f});
  SelectRetailLots(p, rng, a);
  // Indexed by lot number, so element 0 stays unused.
  std::array<int, 151> times{};
  for (int k = 1; k <= 150; ++k) ++times[a.RetailSelection[k].second];
  for (int lot = 1; lot < 100; ++lot) EXPECT_EQ(times[lot], 0) << "warm-up lot " << lot;
  // 150 selections over 51 lots make two full rounds (102) and 48 more, so each lot comes up two
  // or three times.
  for (int lot = 100; lot <= 150; ++lot) EXPECT_GE(times[lot], 2) << lot;
}

// dispose is the state of a check box: 0 clear, 1 ticked, 2 greyed.
struct DisposeCase {
  int dispose;
  int32_t expectRetail;
  int32_t expectLargeToRetail;
};

class Disposal : public testing::TestWithParam<DisposeCase> {};

TEST_P(Disposal, OnlyATickedDisposeBoxKeepsPositiveLotsFromRetail) {
  const DisposeCase& c = GetParam();
  // Large starts at 150: lots 149, 150 and 100 are selections 1, 2 and 53;
  // the positive lot 99 is a warm-up lot and never selected.
  const RunArrays a = Select200({0.5f, 0.0f, 0.0f}, c.dispose, {149, 150, 100, 99});
  EXPECT_EQ(a.NRetailLots, c.expectRetail);
  EXPECT_EQ(a.NLotsToRetail[Large], c.expectLargeToRetail);
  // Small, starting at 100, also passes lots 100, 149 and 150 but loses none: a lot's result is
  // looked up for its own size.
  EXPECT_EQ(a.NLotsToRetail[Small], 60);
  EXPECT_EQ(a.NLotsToRetail[VerySmall], 40);
  if (c.dispose == 1) {
    // The retail values skip the disposed lots and keep selection order.
    EXPECT_EQ(a.RetailLM[1], 1000 + 151);
    // Selections 1 and 2 drop out, so the first retail value is lot 151 from selection 3, and the
    // 50th is lot 200 from selection 52. Selection 53, lot 100, drops out too, so lot 101 follows.
    EXPECT_EQ(a.RetailLM[50], 1000 + 200);
    EXPECT_EQ(a.RetailLM[51], 1000 + 101);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Disposal,
                         testing::Values(DisposeCase{0, 200, 100}, DisposeCase{1, 197, 97},
                                         DisposeCase{2, 200, 100}));  // a greyed box does not dispose

TEST(SelectRetailLots, FewerThanHundredLotsLeaveTheSampleEmpty) {
  ParameterSet p;
  p.FractionProduced = {0, 0.5, 0.5, 0};
  RunArrays a = EmptyRun(99);
  // An empty script throws on the first draw, so this also shows that a run this short asks for no
  // random number.
  RandomSource rng = RandomSource::Scripted({});
  EXPECT_NO_THROW(SelectRetailLots(p, rng, a));
  EXPECT_EQ(a.NRetailLots, 0);
  EXPECT_EQ(a.NLotsSelected, (std::array<int32_t, 4>{}));
}

// messagePart is looked for in the first problem and is ignored when there is none.
struct ShareCheckCase {
  const char* large;
  const char* small;
  std::vector<std::string> refusedControls;
  const char* messagePart;
};

class RetailShareCheck : public testing::TestWithParam<ShareCheckCase> {};

TEST_P(RetailShareCheck, SharesAboveOneOrBelowZeroAreRefused) {
  const ShareCheckCase& c = GetParam();
  ParameterSet p;
  p.FractionProduced[Large] = ParseLenientNumber(c.large);
  p.FractionProduced[Small] = ParseLenientNumber(c.small);
  const std::vector<Problem> problems = CheckRetailInputs(p);
  std::vector<std::string> controls;
  for (const Problem& p : problems) controls.push_back(p.Control);
  // The whole list is compared, so an additional refusal, or the right ones in another order,
  // fails too.
  EXPECT_EQ(controls, c.refusedControls);
  if (!problems.empty()) {
    EXPECT_NE(problems[0].Text().find(c.messagePart), std::string::npos) << problems[0].Text();
  }
}

// A sum of exactly 1 is accepted. A sum above 1 is one problem, held by the Large control with
// Small named in its text, while a negative share is reported on its own control.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetailShareCheck,
    testing::Values(ShareCheckCase{"0.5", "0.3", {}, ""}, ShareCheckCase{"0.7", "0.3", {}, ""},
                    ShareCheckCase{"0.1", "0.9", {}, ""}, ShareCheckCase{"1", "", {}, ""},
                    ShareCheckCase{"0.6", "0.5", {"txtFractionLarge"}, "(Small)\" it adds up to 1.1"},
                    ShareCheckCase{"1E300", "1E300", {"txtFractionLarge"}, "it adds up to 2E+300"},
                    ShareCheckCase{"-0.1", "0.5", {"txtFractionLarge"}, "must be 0 or more; it is -0.1."},
                    ShareCheckCase{"0.5", "-2", {"txtFractionSmall"}, "must be 0 or more; it is -2."}));

}  // namespace
}  // namespace torv
