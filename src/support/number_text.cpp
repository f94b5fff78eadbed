/*
 * Converts between number text and doubles or 32-bit counts without consulting the locale. Reading
 * strips the blanks, picks out a radix numeral or a decimal one, and leaves the decimal conversion
 * to from_chars, with a separate decision when that reports a value out of range. Writing starts
 * from the 15-digit form, and the stricter forms read their own output back to decide whether it
 * will do.
 */
#include "support/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace torv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the text without blanks, the way the lenient reader sees it.
std::string WithoutBlanks(std::string_view text) {
  // Blanks inside a numeral vanish too, so "1 234" reads as 1234.
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!IsBlank(c)) out.push_back(c);
  return out;
}

// Reads digits of the radix up to the first other character; `used` counts them.
double ParseRadix(std::string_view digits, int radix, size_t& used) {
  // Summing in a double keeps long numerals from wrapping to a negative: &HFFFFFFFF gives
  // 4294967295.
  double value = 0;
  used = 0;
  for (char c : digits) {
    int d;
    if (IsDigit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // A hex digit too large for the radix ends the numeral, so &O18 reads as 1 with one digit
    // used.
    if (d >= radix) break;
    value = value * radix + d;
    ++used;
  }
  return value;
}

// A decimal numeral that from_chars refused as out of range: overflow gives an
// infinity, underflow gives zero. Decides by the decimal exponent of its first
// significant digit.
double OutOfRange(const std::string& mantissa, long long exponent, bool negative) {
  long long position = 0;  // decimal exponent of the first non-zero digit, plus one
  bool seenPoint = false, seenDigit = false;
  long long intDigits = 0, leadingFractionZeros = 0;
  for (char c : mantissa) {
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if (!seenPoint) {
      // Leading zeros do not count: "0012" has two integer digits.
      if (c != '0' || seenDigit) {
        seenDigit = true;
        ++intDigits;
      }
    } else if (!seenDigit) {
      if (c == '0') ++leadingFractionZeros;
      else seenDigit = true;
    }
  }
  // For "123" this is 3, for "0.001" it is -2. With exponent 400 the first gives 403, an infinity;
  // with exponent -400 the second gives -402, a zero. The sign alone decides, because a refused
  // numeral lies far from 1 on either side.
  position = intDigits > 0 ? intDigits : -leadingFractionZeros;
  double magnitude = (position + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

double ParseLenientNumber(std::string_view text) { return ReadNumberText(text).Value; }

NumberReading ReadNumberText(std::string_view text) {
  // Looked up in the original text, because the next step removes line breaks along with the other
  // blanks.
  const bool lineBreak = text.find_first_of("\n\r") != std::string_view::npos;
  const std::string s = WithoutBlanks(text);
  size_t i = 0;
  if (s.size() >= 2 && s[0] == '&') {
    const char kind = s[1];
    const int radix = kind == 'H' || kind == 'h' ? 16 : kind == 'O' || kind == 'o' ? 8 : 0;
    // An ampersand followed by any other letter reads as 0 and not whole.
    if (radix == 0) return {};
    const std::string_view digits = std::string_view(s).substr(2);
    size_t used = 0;
    const double value = ParseRadix(digits, radix, used);
    return {value, !lineBreak && used > 0 && used == digits.size()};
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string mantissa;
  bool anyDigit = false, seenPoint = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (IsDigit(c)) {
      mantissa.push_back(c);
      anyDigit = true;
    } else if (c == '.' && !seenPoint) {
      mantissa.push_back(c);
      seenPoint = true;
    } else break;
  }
  // A lone sign or point is no number: the result is 0 and not whole.
  if (!anyDigit) return {};
  // Moves past the exponent only if that has digits, so "5E+" reads as 5 and is not whole.
  size_t end = i;  // where the numeral the reading takes ends
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t k = i + 1;
    bool expNegative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
      expNegative = s[k] == '-';
      ++k;
    }
    long long e = 0;
    bool expDigits = false;
    for (; k < s.size() && IsDigit(s[k]); ++k) {
      expDigits = true;
      // Later digits are dropped once e has nine significant digits, so a very long exponent
      // cannot overflow and still lands far out of range.
      if (e < 100000000) e = e * 10 + (s[k] - '0');
    }
    if (expDigits) {
      exponent = expNegative ? -e : e;
      end = k;
    }
  }
  const bool whole = !lineBreak && end == s.size();
  // Rebuilt with "e" because from_chars does not know the D exponent; the sign is left out because
  // it refuses a leading plus.
  std::string numeral = mantissa;
  if (exponent != 0) numeral.append("e").append(std::to_string(exponent));
  double value = 0;
  auto [ptr, ec] = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) return {OutOfRange(mantissa, exponent, negative), whole};
  return {negative ? -value : value, whole};
}

double RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even
  // unless someone changed it; the model never does.
  return std::nearbyint(value);
}

std::optional<int32_t> CountFromReal(double value) {
  double r = RoundHalfEven(value);
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  // The test follows the rounding, so 2147483647.5 becomes 2147483648 and is refused.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<int32_t>(r);
}

int32_t SaturatingCount(double value) {
  double r = RoundHalfEven(value);
  // NaN would pass both limit tests below and reach the cast, which is undefined for it.
  if (std::isnan(r)) return 0;
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

namespace {
// to_chars writes "1e-20"; the files and fields use "1E-20", with a sign on
// positive exponents too ("1E+25").
int UpperCaseExponent(char* buf, int n) {
  for (int i = 0; i < n; ++i) {
    if (buf[i] == 'e') {
      buf[i] = 'E';
      if (i + 1 < n && buf[i + 1] != '-' && buf[i + 1] != '+') {
        // The regions overlap, hence memmove. "1e25" becomes "1E+25" and n grows from 4 to 5, so
        // the buffer needs a spare character.
        std::memmove(buf + i + 2, buf + i + 1, n - i - 1);
        buf[i + 1] = '+';
        ++n;
      }
      break;
    }
  }
  return n;
}
}  // namespace

int FormatGeneral15(double value, char* buf) {
  // One of the 32 promised characters is held back for a plus sign that may be inserted.
  auto r = std::to_chars(buf, buf + 31, value, std::chars_format::general, 15);
  return UpperCaseExponent(buf, static_cast<int>(r.ptr - buf));
}

std::string FormatGeneral15(double value) {
  char buf[40];
  int n = FormatGeneral15(value, buf);
  return std::string(buf, n);
}

std::string FormatRoundTrip(double value) {
  char buf[48];
  int n = FormatGeneral15(value, buf);
  double back = 0;
  std::from_chars(buf, buf + n, back);  // from_chars reads "E+25" as well
  // 0.1 survives 15 digits, but 0.1 + 0.2 prints as 0.3, reads back different and gets 17 digits:
  // 0.30000000000000004. NaN never equals itself, so it is let through by name.
  if (back == value || std::isnan(value)) return std::string(buf, n);
  auto r = std::to_chars(buf, buf + 40, value, std::chars_format::general, 17);
  n = UpperCaseExponent(buf, static_cast<int>(r.ptr - buf));
  return std::string(buf, n);
}

std::string FormatGeneral15Readable(double value) {
  char buf[40];
  const int n = FormatGeneral15(value, buf);
  double back = 0;
  const auto r = std::from_chars(buf, buf + n, back);
  // Only a failed read-back of a finite value matters here; a value merely rounded by the 15
  // digits keeps the short form.
  if (!std::isfinite(value) || r.ec == std::errc()) return std::string(buf, n);
  return FormatRoundTrip(value);
}

std::string FormatScientificUpper(double value, int decimals) {
  // Sign, leading digit, point and an exponent such as e+308 take eight characters, which leaves
  // room for 32 decimals.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, decimals);
  std::string out(buf, r.ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

}  // namespace torv
