// Heapsort on 1-based arrays: entries 1..n ascending, entry 0 and everything
// above n left exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "model/sorting.h"

namespace torv {
namespace {

constexpr double kGuard = -777.25;  // stands in entry 0 and after entry n

struct SortCase {
  const char* name;
  std::vector<double> values;  // entries 1..n
};

class HeapsortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(HeapsortTest, SortsEntriesOneToNOnly) {
  const std::vector<double>& values = GetParam().values;
  const int32_t n = static_cast<int32_t>(values.size());
  // For values {5, 3} the array is guard, 5, 3, guard, 1e300, -1e300 with n = 2. A sort that
  // strays above n would meet -1e300 and pull it down among the sorted entries.
  std::vector<double> ra{kGuard};
  ra.insert(ra.end(), values.begin(), values.end());
  ra.insert(ra.end(), {kGuard, 1e300, -1e300});

  sort(n, ra.data());

  std::vector<double> expected = values;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::vector<double>(ra.begin() + 1, ra.begin() + 1 + n), expected);
  EXPECT_EQ(ra[0], kGuard);
  EXPECT_EQ(ra[n + 1], kGuard);
  EXPECT_EQ(ra[n + 2], 1e300);
  EXPECT_EQ(ra[n + 3], -1e300);
}

std::vector<double> Shuffled(int n, unsigned seed) {
  // The expected order is computed from the same values the sort receives, so the test needs no
  // particular random numbers, only a mix with repeats.
  std::vector<double> v(n);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  for (double& x : v) x = dist(gen);
  // some repeats, as retail concentrations of 0 repeat
  for (int i = 0; i < n; i += 7) v[i] = 0.0;
  return v;
}

std::vector<double> Ascending(int n) {
  std::vector<double> v(n);
  // Halves are exact in binary; 17 entries run from 0 to 8.
  for (int i = 0; i < n; ++i) v[i] = i * 0.5;
  return v;
}

std::vector<double> Descending(int n) {
  std::vector<double> v = Ascending(n);
  std::reverse(v.begin(), v.end());
  return v;
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeapsortTest,
    ::testing::Values(SortCase{"Empty", {}}, SortCase{"One", {42}}, SortCase{"TwoSwapped", {5, 3}},
                      SortCase{"TwoInOrder", {3, 5}}, SortCase{"Three", {2, 3, 1}},
                      SortCase{"AlreadyInOrder", Ascending(17)}, SortCase{"Reversed", Descending(16)},
                      SortCase{"AllEqual", std::vector<double>(9, 2.5)},
                      SortCase{"NegativeAndTiny", {1e-300, -3, 0, -1e-300, 7, -3}},
                      SortCase{"ManyOdd", Shuffled(1001, 1)}, SortCase{"ManyEven", Shuffled(4096, 2)}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(Heapsort, ZeroOrOneEntryTouchesNothing) {
  // Entries 0 to 2 descend, so taking in one entry too many shows: with n = 1, a sort that also
  // read entry 2 would swap 1 and 0.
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

}  // namespace
}  // namespace torv
