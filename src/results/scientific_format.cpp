/*
 * Formats a result to two decimals in scientific form, reads that text back as a number and
 * recognises non-finite texts.
 */
#include "results/scientific_format.h"

#include "support/number_text.h"

namespace torv {

std::string FormatScientific(double value) { return FormatScientificUpper(value, 2); }

double AsDisplayed(double value) { return ParseLenientNumber(FormatScientific(value)); }

// Only the first three letters after an optional sign count, so "infinity" matches too.
bool IsNonFiniteText(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.size() < 3) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::string start{lower(text[0]), lower(text[1]), lower(text[2])};
  return start == "inf" || start == "nan";
}

}  // namespace torv
