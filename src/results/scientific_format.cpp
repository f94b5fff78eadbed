#include "results/scientific_format.h"

#include <charconv>

#include "support/number_text.h"

namespace torv {

std::string FormatScientific(double value) {
  // to_chars never looks at the locale; its scientific form already carries a
  // signed exponent of at least two digits, only in lower case. Ties in the
  // third digit go by the exact binary value, as the C library's printf does.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 2);
  std::string out(buf, r.ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

double AsDisplayed(double value) { return ParseLenientNumber(FormatScientific(value)); }

bool IsNonFiniteText(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.size() < 3) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::string start{lower(text[0]), lower(text[1]), lower(text[2])};
  return start == "inf" || start == "nan";
}

}  // namespace torv
