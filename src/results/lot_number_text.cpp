#include "results/lot_number_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "support/number_text.h"

namespace torv {
namespace {

// The quick way scales the number by a power of ten in extended precision and
// rounds it to a 15-digit integer. Each scaling step is exact or rounds once,
// at most 2^-64 relative; eleven steps stay below 6e-4 on a 15-digit integer.
// Whenever the fraction lies within kTieMargin of a half, the exact (slower)
// formatter decides instead, so both always give the same text.
constexpr bool kExtendedPrecision = std::numeric_limits<long double>::digits >= 64;
constexpr long double kTieMargin = 1e-3L;
constexpr int kExactPowers = 27;  // 10^27 = 2^27 * 5^27 still fits a 64-bit significand
constexpr uint64_t kLow15 = 100000000000000ULL, kHigh15 = 999999999999999ULL;
// Inside this magnitude range the scaling needs at most eleven steps.
constexpr double kSmallest = 1e-280, kLargest = 1e280;

constexpr std::array<long double, kExactPowers + 1> MakePowers() {
  std::array<long double, kExactPowers + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kExactPowers; ++i) p[i] = p[i - 1] * 10;
  return p;
}
constexpr std::array<long double, kExactPowers + 1> kPow10 = MakePowers();

long double ScaleByPowerOfTen(double a, int k) {
  long double s = a;
  for (; k > kExactPowers; k -= kExactPowers) s *= kPow10[kExactPowers];
  for (; k < -kExactPowers; k += kExactPowers) s /= kPow10[kExactPowers];
  return k >= 0 ? s * kPow10[k] : s / kPow10[-k];
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v as exactly `width` digits, leading zeros included.
void WriteDigits(uint32_t v, char* out, int width) {
  int i = width;
  while (i >= 2) {
    std::memcpy(out + i - 2, kTwoDigits + 2 * (v % 100), 2);
    v /= 100;
    i -= 2;
  }
  if (i == 1) out[0] = static_cast<char>('0' + v);
}

char* Exact(char* out, double value) { return out + FormatGeneral15(value, out); }

// Lays out 15 digits (trailing zeros dropped) with decimal exponent x the way
// the general form does with precision 15.
char* LayOut(char* out, const char* digits, int nDigits, int x) {
  if (x < -4 || x >= 15) {
    *out++ = digits[0];
    if (nDigits > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, nDigits - 1);
      out += nDigits - 1;
    }
    *out++ = 'E';
    *out++ = x < 0 ? '-' : '+';
    int e = x < 0 ? -x : x;
    if (e >= 100) {
      *out++ = static_cast<char>('0' + e / 100);
      e %= 100;
    }
    *out++ = static_cast<char>('0' + e / 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
  }
  if (x >= 0) {
    const int intDigits = x + 1;
    for (int i = 0; i < intDigits; ++i) *out++ = i < nDigits ? digits[i] : '0';
    if (nDigits > intDigits) {
      *out++ = '.';
      std::memcpy(out, digits + intDigits, nDigits - intDigits);
      out += nDigits - intDigits;
    }
    return out;
  }
  *out++ = '0';
  *out++ = '.';
  for (int i = 0; i < -x - 1; ++i) *out++ = '0';
  std::memcpy(out, digits, nDigits);
  return out + nDigits;
}

}  // namespace

char* AppendGeneral15(char* out, double value) {
  if constexpr (!kExtendedPrecision) return Exact(out, value);
  const double a = std::fabs(value);
  if (value == 0 && !std::signbit(value)) {
    *out = '0';
    return out + 1;
  }
  if (!(a >= kSmallest && a <= kLargest)) return Exact(out, value);  // also -0, infinities, NaN

  // The decade from the binary exponent: floor((e2 - 1) * log10(2)) for
  // normal numbers, where a = f * 2^e2 with f in [0.5, 1). It is the decade of
  // a or the one below.
  const int e2 = static_cast<int>((std::bit_cast<uint64_t>(a) >> 52) & 0x7ff) - 1022;
  int x = ((e2 - 1) * 78913) >> 18;
  long double s = ScaleByPowerOfTen(a, 14 - x);
  if (s >= static_cast<long double>(kHigh15) + 0.5L) s = ScaleByPowerOfTen(a, 14 - ++x);
  // rintl rounds half to even in the default rounding mode, without the
  // control-word switch a truncating conversion costs; the whole number is
  // below 2^53, so it passes through a double exactly.
  const long double rounded = rintl(s);
  if (std::fabs(s - rounded) > 0.5L - kTieMargin) return Exact(out, value);
  uint64_t n = static_cast<uint64_t>(static_cast<double>(rounded));
  if (n < kLow15 || n > kHigh15) return Exact(out, value);

  char digits[16];
  WriteDigits(n / 100000000, digits, 7);
  WriteDigits(n % 100000000, digits + 7, 8);
  int nDigits = 15;
  while (nDigits > 1 && digits[nDigits - 1] == '0') --nDigits;
  if (value < 0) *out++ = '-';
  return LayOut(out, digits, nDigits, x);
}

}  // namespace torv
