#pragma once
// Reading numbers out of input text and writing them back, the same way in
// every locale: "." is always the decimal point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torv {

// Lenient reading of a field: blanks anywhere are skipped, the longest numeric
// beginning is taken (sign, digits, one ".", exponent E or D; &H hex, &O octal)
// and the rest ignored. Text with no numeric beginning reads as 0. A magnitude
// beyond the double range reads as an infinity of its sign.
double ParseLenientNumber(std::string_view text);

// The lenient reading of a field together with whether the numeral it took is
// the whole text (blanks aside; a line break is more than a number), so a
// field is judged and valued by one reading.
struct NumberReading {
  double Value = 0;
  bool Whole = false;
};
NumberReading ReadNumberText(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A count field: the lenient value rounded half to even. Empty when the result
// lies outside the 32-bit signed range (or is not a number).
std::optional<int32_t> CountFromReal(double value);

// The count as ReadParameters stores it: out-of-range values saturate (runs
// with such a value are refused before they start).
int32_t SaturatingCount(double value);

// General number form with up to 15 significant digits, "." and an upper-case
// exponent where the magnitude calls for it (0.5, 12345, 1E-20, -2.5E+25).
// Writes into buf (at least 32 chars) and returns the number of chars.
int FormatGeneral15(double value, char* buf);
std::string FormatGeneral15(double value);

// The shortest general form that reads back as exactly the same double
// (at most 15 significant digits whenever 15 digits are enough).
std::string FormatRoundTrip(double value);

// The 15-digit general form, except where that form would read back beyond
// the largest double (values within a few units in the last place of it,
// which 15 digits round up to 1.79769313486232E+308): those get the
// round-trip form, so a file never holds a number it cannot read back.
std::string FormatGeneral15Readable(double value);

// Scientific form with `decimals` digits after the point and an upper-case,
// signed exponent of at least two digits ("6.45E-06" for 2). Locale-free;
// ties go by the exact binary value, as the C library's printf does.
std::string FormatScientificUpper(double value, int decimals);

}  // namespace torv
