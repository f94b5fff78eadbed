/*
 * Turns the window's fields into typed RunInputs and judges the values they hold. ParseRunInputs
 * converts the fields and reports number texts that cannot be used; CheckRunInputs looks at values
 * only, adding domain, minimum-maximum and model-limit problems. Both send their list through
 * OnePerField. Parsing does not call the value checks, so a caller that needs both runs them in
 * turn, and the inputs are filled even when parsing reports problems.
 */
#include "inputs/run_inputs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "inputs/control_catalogue.h"
#include "inputs/parameter_fields.h"
#include "inputs/run_checks.h"
#include "support/number_text.h"

namespace torv {
namespace {

// Counts the characters kept before the dots are added, so a text of 45 characters is quoted as
// its first 40 followed by "...".
constexpr size_t kShownTextLength = 40;

std::string Shown(double v) { return FormatGeneral15(v); }

// A field's text as a message quotes it: short, whatever was typed.
std::string Found(std::string_view text) {
  if (text.empty()) return "it is empty";
  std::string shown(text.substr(0, kShownTextLength));
  if (text.size() > kShownTextLength) shown += "...";
  return "it is \"" + shown + "\"";
}

// What is wrong with a number field's text, judged by the reading that gave
// its value; nothing when the value stands.
std::optional<Problem> NumberProblem(const ControlSpec& c, std::string_view text, const NumberReading& reading) {
  const std::string allowed = c.AllowedText();
  // Leftover text is tested before the value, because a text read only in part can still have
  // given a finite number.
  if (!reading.Whole) return FieldProblem(std::string(c.Name), allowed + "; " + Found(text) + ".");
  const double v = reading.Value;
  if (!std::isfinite(v))
    return FieldProblem(std::string(c.Name), allowed + "; " + Found(text) + ", beyond any number.");
  // The count already stored in the set has been saturated, so only the real value of the reading
  // can still show that it was out of range.
  if (c.Kind == FieldKind::Count && !CountFromReal(v))
    return FieldProblem(std::string(c.Name), "must be a whole number from 0 to 2147483647; it is " + Shown(v) + ".");
  return std::nullopt;
}

std::optional<Problem> DomainProblem(const ControlSpec& c, double v) {
  // A NaN fails the comparisons for Share and NonNegative and is refused; other domains accept
  // whatever value they get.
  const bool ok = c.Allowed == Domain::Share ? v >= 0 && v <= 1 : c.Allowed == Domain::NonNegative ? v >= 0 : true;
  if (ok) return std::nullopt;
  return FieldProblem(std::string(c.Name), c.AllowedText() + "; it is " + Shown(v) + ".");
}

// A control without a numeric accessor, such as a text box kept as text, counts as 0, which passes
// each domain test.
double ValueOf(const ControlSpec& c, ParameterSet& p) {
  if (c.Real) return c.Real(p);
  if (c.Count) return c.Count(p);
  if (c.Flag) return c.Flag(p);
  return 0;
}

void CheckDomains(const RunInputs& inputs, std::vector<Problem>& out) {
  // The catalogue's accessors need a set they could modify, so the constant inputs are copied
  // first.
  ParameterSet p = inputs.Params;
  for (const ControlSpec& c : ParameterControls())
    if (auto problem = DomainProblem(c, ValueOf(c, p))) out.push_back(std::move(*problem));
  for (const MinMaxPair& pair : MinMaxPairs()) {
    // Both names of a pair must be in the catalogue, since the lookups are dereferenced directly.
    const ControlSpec* lo = FindControl(pair.Min);
    const ControlSpec* hi = FindControl(pair.Max);
    const double min = ValueOf(*lo, p), max = ValueOf(*hi, p);
    // The problem is filed under the minimum's field and mentions the maximum by caption; equal
    // values pass.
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
  // A control that the catalogue does not know, or an empty name, ranks after the last field, so
  // such problems end up last.
  auto rank = [&position](const Problem& p) {
    auto it = position.find(p.Control);
    return it == position.end() ? position.size() : it->second;
  };
  // The sort has to be stable: problems of one field keep the order they were added in, so in
  // CheckRunInputs a domain problem wins over a model limit on the same field.
  std::stable_sort(problems.begin(), problems.end(),
                   [&rank](const Problem& a, const Problem& b) { return rank(a) < rank(b); });
  std::vector<Problem> out;
  for (Problem& p : problems) {
    // Problems without a control are never treated as duplicates of one another, so they are all
    // kept.
    const bool seen = !p.Control.empty() &&
                      std::any_of(out.begin(), out.end(), [&p](const Problem& q) { return q.Control == p.Control; });
    if (!seen) out.push_back(std::move(p));
  }
  return out;
}

bool IsNumberText(std::string_view text) { return ReadNumberText(text).Whole; }

std::vector<Problem> CheckRunInputs(const RunInputs& inputs) {
  std::vector<Problem> out;
  CheckDomains(inputs, out);
  for (Problem& p : CheckModelLimits(inputs.Params)) out.push_back(std::move(p));
  return OnePerField(std::move(out));
}

ParsedRunInputs ParseRunInputs(const Fields& fields) {
  ParsedRunInputs parsed;
  RunInputs& in = parsed.Inputs;
  in.FCSScheme = fields.OptionOf(control::kFCSRandom) ? TestingScheme::Random : TestingScheme::Systematic;
  in.LotScheme = fields.OptionOf(control::kLotRandom) ? TestingScheme::Random : TestingScheme::Systematic;
  in.Product = fields.OptionOf(control::kCalibrateFrankfurters) ? CalibrationProduct::Frankfurters
                                                                : CalibrationProduct::DeliMeats;
  // Each number field is read once: its check judges the reading its value came from.
  const std::span<const ControlSpec> controls = ParameterControls();
  const std::vector<FieldBinding> bindings = BindFields(in.Params);  // in the order of the controls
  std::vector<Problem> unreadable;
  // Pairing by index works because BindFields adds exactly one binding per catalogue control;
  // skipping a control there would judge texts against the wrong field.
  for (size_t i = 0; i < bindings.size(); ++i) {
    const std::optional<NumberReading> reading = ReadField(fields, bindings[i]);
    // Check boxes and plain text boxes give no reading, so they cannot be unreadable.
    if (!reading) continue;
    if (auto problem = NumberProblem(controls[i], fields.TextOf(controls[i].Name), *reading))
      unreadable.push_back(std::move(*problem));
  }
  parsed.Problems = OnePerField(std::move(unreadable));
  return parsed;
}

}  // namespace torv
