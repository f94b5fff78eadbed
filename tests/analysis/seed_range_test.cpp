// Base seeds: every seed of a set, BASE .. BASE + n - 1, stays within
// 0 .. 4294967295, so replication i can be replayed alone with seed BASE + i.
// The runner and the window refuse and draw bases by these functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "analysis/seed_range.h"

namespace torv::analysis {
namespace {

constexpr int64_t kSeedValues = int64_t{1} << 32;

struct RangeCase {
  int64_t SeedsUsed;
  uint32_t Largest;
};

class BaseSeedRange : public ::testing::TestWithParam<RangeCase> {};

// The largest base fits and the next one up does not: its last seed would
// wrap to 0.
TEST_P(BaseSeedRange, TheLargestBaseFitsAndTheNextDoesNot) {
  const RangeCase c = GetParam();
  EXPECT_EQ(LargestBaseSeed(c.SeedsUsed), c.Largest);
  EXPECT_TRUE(BaseSeedFits(c.Largest, c.SeedsUsed));
  EXPECT_TRUE(BaseSeedFits(0, c.SeedsUsed));
  if (c.Largest < std::numeric_limits<uint32_t>::max()) {
    EXPECT_FALSE(BaseSeedFits(c.Largest + 1, c.SeedsUsed));
    EXPECT_FALSE(BaseSeedFits(std::numeric_limits<uint32_t>::max(), c.SeedsUsed));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseSeedRange,
                         ::testing::Values(RangeCase{1, 4294967295u}, RangeCase{2, 4294967294u},
                                           RangeCase{8, 4294967288u},
                                           // a calibration of R = 3: its 3 seeds and 3 held out
                                           RangeCase{CalibrationSeedsUsed(3), 4294967290u},
                                           RangeCase{kSeedValues, 0u}));

// More seeds than there are: no base fits, not even 0.
TEST(BaseSeedRangeLimits, NoBaseFitsMoreSeedsThanThereAre) {
  EXPECT_EQ(LargestBaseSeed(kSeedValues + 1), 0u);
  EXPECT_FALSE(BaseSeedFits(0, kSeedValues + 1));
}

// A base drawn from the clock is folded into the bases that fit; with room
// for every base it is kept as drawn.
TEST(BaseSeedRangeLimits, ADrawnBaseIsKeptWithinRange) {
  const uint64_t draws[] = {0, 7, 4294967295u, 4294967296u, 0x9e3779b97f4a7c15u, std::numeric_limits<uint64_t>::max()};
  for (const int64_t seeds : {int64_t{1}, int64_t{2}, int64_t{10000}, CalibrationSeedsUsed(10000), kSeedValues})
    for (const uint64_t drawn : draws) {
      const uint32_t base = BaseSeedWithin(drawn, seeds);
      EXPECT_TRUE(BaseSeedFits(base, seeds)) << drawn << " for " << seeds << " seeds gave " << base;
    }
  EXPECT_EQ(BaseSeedWithin(4294967295u, 1), 4294967295u);
  EXPECT_EQ(BaseSeedWithin(123456789u, 2), 123456789u);
}

}  // namespace
}  // namespace torv::analysis
