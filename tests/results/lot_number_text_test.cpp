/*
 * Holds the quick number formatter AppendGeneral15 to the text of the exact one, FormatGeneral15.
 * Fixed cases pin the form itself; the other tests feed edge values and millions of generated
 * doubles to ExpectSameAsExact, which compares the two texts, so that even NaN and -0.0 can be
 * checked. The generators have fixed seeds, so a failure can be repeated.
 */
#include "results/lot_number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "support/number_text.h"

namespace torv {
namespace {

// The return value marks the end of the text, so nothing relies on a closing zero. The longest
// finite result has 22 characters, as in -1.23456789012346E-308, which fits the 40.
std::string Quick(double v) {
  char buf[40];
  return std::string(buf, AppendGeneral15(buf, v));
}

// The form is chosen after rounding to 15 digits: 999999999999999.6 has 15 digits before the point
// but rounds up to 1E+15. On the small side 0.0001234 stays plain, while 1e-5 takes an exponent.
TEST(AppendGeneral15, WritesTheGeneralFormWithFifteenDigits) {
  const std::pair<double, const char*> cases[] = {{0, "0"},
                                                  {0.5, "0.5"},
                                                  {250, "250"},
                                                  {9080000, "9080000"},
                                                  {1e-5, "1E-05"},
                                                  {0.0001234, "0.0001234"},
                                                  {1e-20, "1E-20"},
                                                  {3.5e25, "3.5E+25"},
                                                  {1.0 / 3, "0.333333333333333"},
                                                  {-2.0 / 3, "-0.666666666666667"},
                                                  {123456789012345, "123456789012345"},
                                                  {1234567890123456, "1.23456789012346E+15"},
                                                  {999999999999999.6, "1E+15"},
                                                  {1e100, "1E+100"},
                                                  {0.1, "0.1"},
                                                  {12345.678901234567, "12345.6789012346"}};
  for (auto [value, text] : cases) EXPECT_EQ(Quick(value), text) << value;
}

// The quick path must never differ from the exact formatter.
void ExpectSameAsExact(double v) { ASSERT_EQ(Quick(v), FormatGeneral15(v)) << std::hexfloat << v; }

TEST(AppendGeneral15, AgreesWithTheExactFormatterOnEdgesAndSpecialValues) {
  const double special[] = {-0.0,
                            999999999999999.4,
                            999999999999999.5,
                            9.999999999999995,
                            9.9999999999999953,
                            1e15,
                            1e16,
                            1e-4,
                            9.99999999999999e-5,
                            1e-300,
                            1e300,
                            5e-324,
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            0.30000000000000004,
                            1.0000000000000002,
                            0.9999999999999999};
  for (double v : special) ExpectSameAsExact(v);
  // Neighbours of a power of ten test the carry: the double just below 1000 becomes 1000 at 15
  // digits, so a row of nines rolls over and the exponent goes up by one.
  for (int k = -320; k <= 308; ++k) {
    const double p = std::pow(10.0, k);
    ExpectSameAsExact(p);
    ExpectSameAsExact(std::nextafter(p, 0.0));
    ExpectSameAsExact(std::nextafter(p, std::numeric_limits<double>::infinity()));
  }
}

TEST(AgreesWithTheExactFormatter, OnRandomBitPatterns) {
  std::mt19937_64 gen(12345);
  for (int i = 0; i < 2000000; ++i) {
    // Random bits give every exponent the same chance, so huge, tiny and non-finite values all
    // turn up. The ASSERT in the helper returns only from the helper, so the loop goes on after a
    // mismatch.
    const double v = std::bit_cast<double>(gen());
    ExpectSameAsExact(v);
  }
}

TEST(AgreesWithTheExactFormatter, OnDecimalsEndingInAHalfAtTheSixteenthDigit) {
  // 16-digit numerals ending in 5 sit on (or next to) the rounding tie.
  std::mt19937_64 gen(678);
  std::uniform_int_distribution<int64_t> mantissa(100000000000000, 999999999999999);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 1000000; ++i) {
    // Draws of 123456789012345 and -3 give 1234567890123455e-3. The nearest double may lie on
    // either side of the half, and that decides the 15th digit.
    const std::string numeral = std::to_string(mantissa(gen)) + "5e" + std::to_string(exponent(gen));
    ExpectSameAsExact(std::stod(numeral));
  }
}

TEST(AgreesWithTheExactFormatter, OnValuesSpreadOverTheLotFilesRange) {
  std::mt19937_64 gen(9);
  // The exponent is drawn evenly, not the value: even draws up to 1e30 would put nine in ten above
  // 1e29.
  std::uniform_real_distribution<double> log10Value(-30, 30);
  for (int i = 0; i < 1000000; ++i) ExpectSameAsExact(std::pow(10.0, log10Value(gen)));
}

}  // namespace
}  // namespace torv
