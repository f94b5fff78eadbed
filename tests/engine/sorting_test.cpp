// Heapsort on 1-based arrays: entries 1..n ascending, entry 0 and everything
// above n left exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/sorting.h"

namespace torv {
namespace {

constexpr double kGuard = -777.25;  // stands in entry 0 and after entry n

struct SortCase {
  const char* name;
  std::vector<double> values;  // entries 1..n
};

class HeapsortTest : public ::testing::TestWithParam<SortCase> {};

// The reference is std::sort on a plain 0-based copy. It is compared with entries 1 to n, and
// everything around them with what was put there.
TEST_P(HeapsortTest, SortsEntriesOneToNOnly) {
  const std::vector<double>& values = GetParam().values;
  const int32_t n = static_cast<int32_t>(values.size());
  std::vector<double> ra{kGuard};
  ra.insert(ra.end(), values.begin(), values.end());
  // The two extremes lie beyond the guard so that reading too far cannot go unnoticed: -1e300
  // taken into the sort would move to the front and 1e300 to the end.
  ra.insert(ra.end(), {kGuard, 1e300, -1e300});

  // The pointer goes to entry 0, and the first value to sort is ra[1].
  sort(n, ra.data());

  std::vector<double> expected = values;
  std::sort(expected.begin(), expected.end());
  // Vector equality uses ==, which treats 0.0 and -0.0 as equal. Their exact order is left to the
  // bitwise comparison in SelectSortedTest.
  EXPECT_EQ(std::vector<double>(ra.begin() + 1, ra.begin() + 1 + n), expected);
  EXPECT_EQ(ra[0], kGuard);
  EXPECT_EQ(ra[n + 1], kGuard);
  EXPECT_EQ(ra[n + 2], 1e300);
  EXPECT_EQ(ra[n + 3], -1e300);
}

std::vector<double> Shuffled(int n, unsigned seed) {
  std::vector<double> v(n);
  // The fixed seed makes the values repeat from run to run.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  for (double& x : v) x = dist(gen);
  // some repeats, as retail concentrations of 0 repeat
  for (int i = 0; i < n; i += 7) v[i] = 0.0;
  return v;
}

std::vector<double> Ascending(int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = i * 0.5;
  return v;
}

std::vector<double> Descending(int n) {
  std::vector<double> v = Ascending(n);
  std::reverse(v.begin(), v.end());
  return v;
}

// Odd and even lengths build different heaps: with an even n the last parent, n / 2, has one
// child, with an odd n it has two. Equal and already ordered values test the comparisons where
// nothing needs to move.
INSTANTIATE_TEST_SUITE_P(Cases, HeapsortTest,
                         ::testing::Values(SortCase{"Empty", {}}, SortCase{"One", {42}}, SortCase{"TwoSwapped", {5, 3}},
                                           SortCase{"TwoInOrder", {3, 5}}, SortCase{"Three", {2, 3, 1}},
                                           SortCase{"AlreadyInOrder", Ascending(17)},
                                           SortCase{"Reversed", Descending(16)},
                                           SortCase{"AllEqual", std::vector<double>(9, 2.5)},
                                           SortCase{"NegativeAndTiny", {1e-300, -3, 0, -1e-300, 7, -3}},
                                           SortCase{"ManyOdd", Shuffled(1001, 1)},
                                           SortCase{"ManyEven", Shuffled(4096, 2)}),
                         [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(Heapsort, ZeroOrOneEntryTouchesNothing) {
  // Entries 1 and 2 are in descending order, so a sort that went past n would exchange them.
  double ra[3] = {9, 1, 0};
  sort(0, ra);
  EXPECT_EQ(ra[0], 9);
  EXPECT_EQ(ra[1], 1);
  EXPECT_EQ(ra[2], 0);
  sort(1, ra);
  EXPECT_EQ(ra[0], 9);
  EXPECT_EQ(ra[1], 1);
  EXPECT_EQ(ra[2], 0);
}

// Selection must put at each asked position the very bits the heapsort puts
// there: the calibration prints them, and 0.0 and -0.0 print differently.
class SelectSortedTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SelectSortedTest, GivesTheHeapsortsBitsAtThePositionsAsked) {
  const std::vector<double>& values = GetParam().values;
  const int32_t n = static_cast<int32_t>(values.size());
  std::vector<double> sorted{kGuard}, selected{kGuard};
  sorted.insert(sorted.end(), values.begin(), values.end());
  sorted.push_back(kGuard);
  // Both arrays start from the same order. That matters because the place of equal zeros or a NaN
  // after sorting depends on where they began.
  selected = sorted;
  // The calibration's nine positions: floor(n P) for P = 0.8 .. 0.9999, then n.
  std::vector<int32_t> positions;
  // Short inputs give repeated positions and zeros: ten values ask for 8 twice, 9 six times and
  // then 10, and a single value asks for 0 eight times and then 1. SelectSorted has to cope with
  // both.
  for (double fraction : {0.8, 0.85, 0.9, 0.95, 0.99, 0.995, 0.999, 0.9999})
    positions.push_back(static_cast<int32_t>(std::floor(n * fraction)));
  positions.push_back(n);

  sort(n, sorted.data());
  SelectSorted(n, selected.data(), positions);

  for (int32_t p : positions) {
    // Position 0 is the guard and not a sorted entry. It is checked on its own after the loop.
    if (p < 1) continue;
    // Comparing the bits tells 0.0 from -0.0 and lets a NaN match itself, neither of which ==
    // would do.
    EXPECT_EQ(std::bit_cast<uint64_t>(selected[p]), std::bit_cast<uint64_t>(sorted[p]))
        << "position " << p << ": " << selected[p] << " against " << sorted[p];
  }
  EXPECT_EQ(selected[0], kGuard);
  EXPECT_EQ(selected[n + 1], kGuard);
}

// Zeros of both signs among spread values, as (1 - x) * 0 can give.
std::vector<double> SignedZeros(int n, unsigned seed) {
  std::vector<double> v = Shuffled(n, seed);
  // Runs after Shuffled has placed its positive zeros at every seventh entry, and replaces some of
  // them, the first at index 28. Both signs remain.
  for (int i = 3; i < n; i += 5) v[i] = -0.0;
  return v;
}

std::vector<double> WithNaN(int n, unsigned seed) {
  std::vector<double> v = Shuffled(n, seed);
  // Every ordered comparison with a NaN is false, so there is no sorted order to refer to. What
  // counts is that the selection ends with the same bits as the heapsort.
  v[n / 3] = std::numeric_limits<double>::quiet_NaN();
  return v;
}

std::vector<double> MostlyZero(int n) {
  std::vector<double> v(n, 0.0);
  // Only 399 of the 20000 values are nonzero, since i = 0 writes another zero. The asked positions
  // up to 0.95 n fall among the zeros and those from 0.99 n among the rest.
  for (int i = 0; i < n; i += 50) v[i] = 1e-3 * i;
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectSortedTest,
    ::testing::Values(SortCase{"Empty", {}}, SortCase{"One", {42}}, SortCase{"Two", {5, 3}},
                      SortCase{"Ten", Descending(10)}, SortCase{"AllEqual", std::vector<double>(100, 2.5)},
                      SortCase{"Spread", Shuffled(10007, 3)}, SortCase{"MostlyZero", MostlyZero(20000)},
                      SortCase{"OnlyNegativeZeros", std::vector<double>(50, -0.0)},
                      SortCase{"BothZeros", SignedZeros(5003, 4)}, SortCase{"NaN", WithNaN(999, 5)}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torv
