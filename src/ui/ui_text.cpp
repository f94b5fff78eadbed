#include "ui/ui_text.h"

#include <cmath>

#include "support/number_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

QString ShortNumber(double value) {
  if (!std::isfinite(value)) return Qs(FormatGeneral15(value));
  QString text = QString::number(value, 'G', 4);
  // Qt writes exponents with at least two digits already ("E-06"); a
  // negative zero reads as 0.
  if (text == u"-0"_s) text = u"0"_s;
  return text;
}

QString ExactNumber(double value) { return Qs(FormatRoundTrip(value)); }

}  // namespace torv::ui
