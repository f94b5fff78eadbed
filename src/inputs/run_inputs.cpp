#include "inputs/run_inputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "inputs/control_catalogue.h"
#include "support/number_text.h"
#include "inputs/run_checks.h"

namespace torv {
namespace {

constexpr size_t kShownTextLength = 40;

std::string Shown(double v) { return FormatGeneral15(v); }

// A field's text as a message quotes it: short, whatever was typed.
std::string Found(std::string_view text) {
  if (text.empty()) return "it is empty";
  std::string shown(text.substr(0, kShownTextLength));
  if (text.size() > kShownTextLength) shown += "...";
  return "it is \"" + shown + "\"";
}

bool AllDigits(std::string_view s, bool (*digit)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), digit); }
bool Decimal(char c) { return c >= '0' && c <= '9'; }
bool Hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool Octal(char c) { return c >= '0' && c <= '7'; }

// [sign] digits [. digits] | [sign] . digits, then [E|D [sign] digits].
bool IsDecimalNumeral(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && Decimal(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && Decimal(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!AllDigits(s.substr(i), Decimal)) return false;
    i = s.size();
  }
  return i == s.size();
}

// The field's value as the lenient reading gives it, or a problem.
std::optional<Problem> NumberProblem(const ControlSpec& c, std::string_view text) {
  const std::string allowed = c.AllowedText();
  if (!IsNumberText(text)) return FieldProblem(std::string(c.Name), allowed + "; " + Found(text) + ".");
  const double v = ParseLenientNumber(text);
  if (!std::isfinite(v))
    return FieldProblem(std::string(c.Name), allowed + "; " + Found(text) + ", beyond any number.");
  if (c.Kind == FieldKind::Count && !CountFromReal(v))
    return FieldProblem(std::string(c.Name), "must be a whole number from 0 to 2147483647; it is " + Shown(v) + ".");
  return std::nullopt;
}

std::optional<Problem> DomainProblem(const ControlSpec& c, double v) {
  const bool ok = c.Allowed == Domain::Share ? v >= 0 && v <= 1 : c.Allowed == Domain::NonNegative ? v >= 0 : true;
  if (ok) return std::nullopt;
  return FieldProblem(std::string(c.Name), c.AllowedText() + "; it is " + Shown(v) + ".");
}

double ValueOf(const ControlSpec& c, ParameterSet& p) {
  if (c.Real) return c.Real(p);
  if (c.Count) return c.Count(p);
  if (c.Flag) return c.Flag(p);
  return 0;
}

void CheckDomains(const RunInputs& inputs, std::vector<Problem>& out) {
  ParameterSet p = inputs.Params;
  for (const ControlSpec& c : ParameterControls())
    if (auto problem = DomainProblem(c, ValueOf(c, p))) out.push_back(std::move(*problem));
  for (const MinMaxPair& pair : MinMaxPairs()) {
    const ControlSpec* lo = FindControl(pair.Min);
    const ControlSpec* hi = FindControl(pair.Max);
    const double min = ValueOf(*lo, p), max = ValueOf(*hi, p);
    if (min > max)
      out.push_back(FieldProblem(std::string(pair.Min), "must not be above \"" + hi->Caption() + "\" (" + Shown(max) +
                                                            "); it is " + Shown(min) + "."));
  }
}

}  // namespace

std::vector<Problem> OnePerField(std::vector<Problem> problems) {
  std::map<std::string_view, size_t> position;
  size_t i = 0;
  for (const ControlSpec& c : ParameterControls()) position.emplace(c.Name, i++);
  auto rank = [&position](const Problem& p) {
    auto it = position.find(p.Control);
    return it == position.end() ? position.size() : it->second;
  };
  std::stable_sort(problems.begin(), problems.end(),
                   [&rank](const Problem& a, const Problem& b) { return rank(a) < rank(b); });
  std::vector<Problem> out;
  for (Problem& p : problems) {
    const bool seen = !p.Control.empty() &&
                      std::any_of(out.begin(), out.end(), [&p](const Problem& q) { return q.Control == p.Control; });
    if (!seen) out.push_back(std::move(p));
  }
  return out;
}

bool IsNumberText(std::string_view text) {
  std::string s;
  for (char ch : text)
    if (ch != ' ' && ch != '\t') s.push_back(ch);
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) return AllDigits(std::string_view(s).substr(2), Hex);
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'O' || s[1] == 'o'))
    return AllDigits(std::string_view(s).substr(2), Octal);
  return IsDecimalNumeral(s);
}

std::vector<Problem> CheckRunInputs(const RunInputs& inputs) {
  std::vector<Problem> out;
  CheckDomains(inputs, out);
  for (Problem& p : CheckModelLimits(inputs.Params)) out.push_back(std::move(p));
  return OnePerField(std::move(out));
}

ParsedRunInputs ParseRunInputs(const Fields& fields) {
  ParsedRunInputs parsed;
  RunInputs& in = parsed.Inputs;
  ReadParameters(fields, in.Params);
  in.FCSScheme = fields.OptionOf(control::kFCSRandom) ? TestingScheme::Random : TestingScheme::Systematic;
  in.LotScheme = fields.OptionOf(control::kLotRandom) ? TestingScheme::Random : TestingScheme::Systematic;
  in.Product = fields.OptionOf(control::kCalibrateFrankfurters) ? CalibrationProduct::Frankfurters
                                                                : CalibrationProduct::DeliMeats;
  std::vector<Problem> unreadable;
  for (const ControlSpec& c : ParameterControls()) {
    if (c.Kind != FieldKind::Real && c.Kind != FieldKind::Count) continue;
    if (auto problem = NumberProblem(c, fields.TextOf(c.Name))) unreadable.push_back(std::move(*problem));
  }
  parsed.Problems = OnePerField(std::move(unreadable));
  return parsed;
}

}  // namespace torv
