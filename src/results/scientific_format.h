#pragma once
// The scientific form in which the calibration shows concentrations and the
// log SSR: one digit, a point, two decimals, E, a signed exponent of at least
// two digits (2.70E-04, 0.00E+00, 1.25E+01). "." whatever the locale.
#include <string>

namespace torv {

std::string FormatScientific(double value);

}  // namespace torv
