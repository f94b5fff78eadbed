#pragma once
// The scientific form in which the calibration shows concentrations and the
// log SSR: one digit, a point, two decimals, E, a signed exponent of at least
// two digits (2.70E-04, 0.00E+00, 1.25E+01). "." whatever the locale.
#include <string>
#include <string_view>

namespace torv {

std::string FormatScientific(double value);

// The number a calibration cell shows for `value`: its FormatScientific text
// read back, so three significant digits. The log SSR is computed from the
// percentiles as shown, not as computed, and the scenario outputs expect
// exactly that; this is the one place a result is rounded for later use.
double AsDisplayed(double value);

// Whether a cell's text spells a number that is not finite, as the formats
// write one: "inf", "-inf", "nan" or "-nan", in either case.
bool IsNonFiniteText(std::string_view text);

}  // namespace torv
