// Numbers written to files: the 15-digit general form everywhere, except the
// few values next to the largest double whose 15 digits would round beyond
// it and could not be read back.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "support/number_text.h"

namespace torv {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

double UlpsBelow(double v, int n) {
  for (int i = 0; i < n; ++i) v = std::nextafter(v, 0.0);
  return v;
}

struct ReadableCase {
  const char* name;
  double value;
  const char* expected;
};

class Readable : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(Readable, WritesFifteenDigitsUnlessTheyCannotBeReadBack) {
  const ReadableCase& c = GetParam();
  const std::string text = FormatGeneral15Readable(c.value);
  EXPECT_EQ(text, c.expected);
  double back = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
  ASSERT_EQ(r.ec, std::errc()) << text << " does not read back";
  EXPECT_TRUE(std::isfinite(back));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Readable,
    ::testing::Values(ReadableCase{"Largest", kMax, "1.7976931348623157E+308"},
                      ReadableCase{"LargestNegative", -kMax, "-1.7976931348623157E+308"},
                      ReadableCase{"ThreeBelowTheLargest", UlpsBelow(kMax, 3), "1.7976931348623151E+308"},
                      // From here down 15 digits round below the largest double again.
                      ReadableCase{"FourBelowTheLargest", UlpsBelow(kMax, 4), "1.79769313486231E+308"},
                      ReadableCase{"Ordinary", 0.1 + 0.2, "0.3"}, ReadableCase{"LargeButFar", 1e308, "1E+308"},
                      ReadableCase{"Subnormal", 1e-320, "9.99988867182683E-321"},
                      ReadableCase{"Negative", -2.5e25, "-2.5E+25"}),
    [](const ::testing::TestParamInfo<ReadableCase>& info) { return std::string(info.param.name); });

TEST(Readable, NonFiniteValuesKeepTheirFifteenDigitForm) {
  EXPECT_EQ(FormatGeneral15Readable(std::numeric_limits<double>::infinity()),
            FormatGeneral15(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace torv
