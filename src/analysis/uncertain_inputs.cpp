/*
 * Reads a JSON list of uncertain inputs, checks each distribution, and turns points of the unit
 * cube into values of those inputs. Reading runs from the bounded file through the document to one
 * item at a time, and the first problem ends it with a message. LatinHypercube makes the points,
 * and ValuesAt sends coordinate d through the Quantile of input d. Quantile and Density rely on
 * parameters that CheckUncertainInput accepts, and share the same truncation helpers. Spearman
 * stands apart and measures how two columns of numbers rise together.
 */
#include "analysis/uncertain_inputs.h"

#include <Random123/philox.h>

#include <algorithm>
#include <array>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>

#include "inputs/control_catalogue.h"
#include "support/bounded_file.h"
#include "support/number_text.h"

namespace torv::analysis {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// 1,048,576 bytes, the limit handed to ReadBoundedFile before any JSON is parsed.
constexpr long long kMaxUncertainInputsBytes = 1 << 20;
constexpr const char* kFileWhat = "file of uncertain inputs";

// Quantiles at 0 or 1 give infinities, not exceptions, and everything is
// worked in double (no promotion to long double, whose width differs between
// machines).
namespace policies = boost::math::policies;
using Policy =
    policies::policy<policies::overflow_error<policies::ignore_error>, policies::domain_error<policies::ignore_error>,
                     policies::evaluation_error<policies::ignore_error>, policies::promote_double<false>,
                     policies::promote_float<false>>;
using StandardNormal = boost::math::normal_distribution<double, Policy>;
using Beta = boost::math::beta_distribution<double, Policy>;

// The JSON side of one distribution: the members it must have and may have besides control and
// distribution. ReadOne refuses members outside these lists and words its messages from them, but
// its switch reads the values, so a new kind needs both an entry in the table and a case there.
struct KindInfo {
  Distribution Kind;
  std::string_view Name;
  std::vector<std::string_view> Required;
  std::vector<std::string_view> Optional;
};

// Built on first use and kept until the program ends, so references to its entries stay valid. The
// order of the entries is the order in which messages list the names.
const std::vector<KindInfo>& Kinds() {
  static const std::vector<KindInfo> kinds = {
      {Distribution::Fixed, "fixed", {"value"}, {}},
      {Distribution::Uniform, "uniform", {"low", "high"}, {}},
      {Distribution::Triangular, "triangular", {"low", "mode", "high"}, {}},
      {Distribution::Pert, "pert", {"low", "mode", "high"}, {}},
      {Distribution::Normal, "normal", {"mean", "sd"}, {"low", "high"}},
      {Distribution::LogNormal, "lognormal", {"meanlog", "sdlog"}, {"low", "high"}},
  };
  return kinds;
}

// A kind the table lacks gets the first entry, fixed, so the reference returned refers to a real
// entry whatever the argument.
const KindInfo& InfoOf(Distribution kind) {
  for (const KindInfo& k : Kinds())
    if (k.Kind == kind) return k;
  return Kinds().front();
}

// "a, b and c"
std::string ListText(const std::vector<std::string_view>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

std::string KnownDistributions() {
  std::vector<std::string_view> names;
  for (const KindInfo& k : Kinds()) names.push_back(k.Name);
  return ListText(names);
}

std::string Num(double value) { return FormatGeneral15(value); }

// The values a field allows, as a closed range (infinite ends for none).
struct Range {
  double Low, High;
};
// A count has no upper end here; Within adds its 32-bit limit. ReadOne also uses these ends as the
// default truncation of a normal or log-normal, so a normal on a share that gives neither low nor
// high is cut to 0..1.
Range AllowedRange(const ControlSpec& c) {
  if (c.Allowed == Domain::Share) return {0, 1};
  if (c.Allowed == Domain::NonNegative || c.Kind == FieldKind::Count) return {0, kInf};
  return {-kInf, kInf};
}

// The allowed range as the tail of "it ...", for messages; a count also
// stops at the largest 32-bit value it can hold.
std::string AllowedWords(const ControlSpec& c) {
  if (c.Kind == FieldKind::Count)
    return "must be a whole number from 0 to " + std::to_string(std::numeric_limits<int32_t>::max());
  return c.AllowedText();
}

bool Within(const ControlSpec& c, double value) {
  const Range r = AllowedRange(c);
  // Negating the whole test makes NaN fail it, since NaN compares false with everything.
  if (!(value >= r.Low && value <= r.High)) return false;
  return c.Kind != FieldKind::Count || value <= std::numeric_limits<int32_t>::max();
}

// The truncation of a normal or log-normal; a log-normal's never reaches below 0.
Range TruncationOf(const UncertainInput& in) {
  if (in.Kind == Distribution::LogNormal) return {std::max(in.Low, 0.0), in.High};
  return {in.Low, in.High};
}

// A normal truncated to [a, b] on the standard scale. Where the truncation
// lies in the upper tail (a > 0) the probabilities are taken from above, so
// values far out in that tail keep their precision rather than rounding to 1.
struct TruncatedStandardNormal {
  double A, B;
  bool FromAbove;
  double PA, PB;  // below a and b, or from above: beyond a and b (PA >= PB)
  // The probability that the untruncated normal gives to the range. The subtraction turns round
  // with the side because probabilities from above fall as the point rises. Density divides by
  // this, so SpreadProblem refuses an input where it is not above 0.
  double Mass() const { return FromAbove ? PA - PB : PB - PA; }
};

TruncatedStandardNormal Truncated(double a, double b) {
  const StandardNormal n;
  // For a = 10 and b = 11 both probabilities from below round to 1 and their difference to 0. From
  // above they are about 7.6e-24 and 1.9e-28, so the mass survives.
  if (a > 0) {
    return {a, b, true, boost::math::cdf(boost::math::complement(n, a)),
            boost::math::cdf(boost::math::complement(n, b))};
  }
  return {a, b, false, boost::math::cdf(n, a), boost::math::cdf(n, b)};
}

double StandardQuantile(const TruncatedStandardNormal& t, double u) {
  const StandardNormal n;
  double z;
  if (t.FromAbove) z = boost::math::quantile(boost::math::complement(n, t.PA - u * (t.PA - t.PB)));
  else z = boost::math::quantile(n, t.PA + u * (t.PB - t.PA));
  // Going to a probability and back rounds, which could put z just outside its ends.
  return std::clamp(z, t.A, t.B);
}

// The standard-scale truncation of a normal (on the value) or log-normal (on its log).
TruncatedStandardNormal StandardTruncation(const UncertainInput& in) {
  // A log-normal not truncated from below has r.Low = 0, whose logarithm is minus infinity, so the
  // probability below it is 0 and no special case is needed. The spread must be above 0 and r.High
  // above 0 for a log-normal; SpreadProblem tests both before it calls this.
  const Range r = TruncationOf(in);
  if (in.Kind == Distribution::LogNormal)
    return Truncated((std::log(r.Low) - in.Mean) / in.Sd, (std::log(r.High) - in.Mean) / in.Sd);
  return Truncated((r.Low - in.Mean) / in.Sd, (r.High - in.Mean) / in.Sd);
}

// The beta on 0..1 whose two shape parameters add up to 6. Low 0, mode 2 and high 10 give 1 + 4 *
// 0.2 = 1.8 and 1 + 4 * 0.8 = 4.2, with mean 0.3, which is 3 on the input's own scale. Dividing by
// the width before multiplying by 4 keeps large bounds from overflowing.
Beta PertShape(const UncertainInput& in) {
  const double width = in.High - in.Low;
  return Beta(1 + 4 * ((in.Mode - in.Low) / width), 1 + 4 * ((in.High - in.Mode) / width));
}

// Inverts the rising side below the mode and the falling side above it. With low 0, mode 2 and
// high 10, `below` is 0.2: u = 0.05 gives 10 * sqrt(0.01) = 1, and u = 0.8 gives 10 - 10 *
// sqrt(0.16) = 6. A mode at the lower bound makes `below` 0, which leaves the falling side alone.
double TriangularQuantile(const UncertainInput& in, double u) {
  const double width = in.High - in.Low;
  const double below = (in.Mode - in.Low) / width;  // the probability below the mode
  // (x - low)^2 = u (high - low)(mode - low), written so no product of widths overflows.
  const double x = u < below ? in.Low + width * std::sqrt(u * below)
                             : in.High - width * std::sqrt((1 - u) * ((in.High - in.Mode) / width));
  return std::clamp(x, in.Low, in.High);
}

double TriangularDensity(const UncertainInput& in, double x) {
  const double width = in.High - in.Low;
  const double peak = 2 / width;
  // Tested first because the mode may equal a bound, which makes one of the divisors below 0.
  // Density has already limited x to the support, so with this case gone the side that is left has
  // a width above 0.
  if (x == in.Mode) return peak;
  if (x < in.Mode) return peak * ((x - in.Low) / (in.Mode - in.Low));
  return peak * ((in.High - x) / (in.High - in.Mode));
}

// Problems common to kinds bounded by low and high.
std::string BoundsProblem(const UncertainInput& in, const ControlSpec* c) {
  const std::string bounds = Num(in.Low) + " and " + Num(in.High);
  if (!std::isfinite(in.Low) || !std::isfinite(in.High)) return "needs finite bounds; they are " + bounds + ".";
  if (!(in.Low < in.High)) return "needs a lower bound below its upper bound; they are " + bounds + ".";
  // Two finite bounds can still have an infinite difference: -1e308 and 1e308 lie 2e308 apart,
  // beyond the largest double of about 1.8e308. The quantiles and densities multiply or divide by
  // this width.
  if (!std::isfinite(in.High - in.Low))
    return "needs bounds closer together; between " + bounds + " the width is beyond any number.";
  // A uniform input has no mode, so its Mode field is not looked at. For the other kinds the mode
  // may lie on a bound, and a NaN mode is refused.
  if (in.Kind != Distribution::Uniform && !(in.Mode >= in.Low && in.Mode <= in.High))
    return "needs its mode within its bounds " + Num(in.Low) + " to " + Num(in.High) + "; it is " + Num(in.Mode) + ".";
  if (c && (!Within(*c, in.Low) || !Within(*c, in.High)))
    return "has bounds " + bounds + " that reach outside what it allows: it " + AllowedWords(*c) + ".";
  return {};
}

// The tests build on each other: the mean and spread are known to be finite and the spread above 0
// before StandardTruncation divides by it, and NaN ends are gone before any end is compared.
// Infinite ends are accepted and mean no truncation on that side.
std::string SpreadProblem(const UncertainInput& in, const ControlSpec* c) {
  const bool log = in.Kind == Distribution::LogNormal;
  const std::string mean = log ? "meanlog" : "mean", sd = log ? "sdlog" : "sd";
  if (!std::isfinite(in.Mean)) return "needs a finite " + mean + "; it is " + Num(in.Mean) + ".";
  if (!(in.Sd > 0) || !std::isfinite(in.Sd)) return "needs a finite " + sd + " above 0; it is " + Num(in.Sd) + ".";
  if (std::isnan(in.Low) || std::isnan(in.High))
    return "needs a truncation of numbers; it is " + Num(in.Low) + " to " + Num(in.High) + ".";
  const Range r = TruncationOf(in);
  const std::string range = Num(r.Low) + " to " + Num(r.High);
  // Infinite ends are passed over here. ReadOne fills in infinity as the upper end of a count, and
  // Within would refuse that against the 32-bit limit.
  if (c && ((std::isfinite(in.Low) && !Within(*c, in.Low)) || (std::isfinite(in.High) && !Within(*c, in.High))))
    return "is truncated to " + Num(in.Low) + " to " + Num(in.High) + ", which reaches outside what it allows: it " +
           AllowedWords(*c) + ".";
  // TruncationOf has raised the lower end to at least 0, so an upper end of 0 or less leaves
  // nothing. It would also give StandardTruncation no usable logarithm.
  if (log && !(r.High > 0))
    return "is truncated to at most " + Num(r.High) + ", which leaves no value above 0 for a log-normal.";
  if (!(r.Low < r.High)) return "is truncated to " + range + ", which leaves no value.";
  // A range in good order can still hold less probability than a double can express: a standard
  // normal cut to 50..51 has a mass of 0. Quantile would then have nothing to spread u over, and
  // Density would divide by 0.
  if (!(StandardTruncation(in).Mass() > 0))
    return "is truncated to " + range + ", where a " + (log ? "log-normal of meanlog " : "normal of mean ") +
           Num(in.Mean) + " and " + sd + " " + Num(in.Sd) + " has no probability to speak of.";
  return {};
}

// ---- Reading ----

std::string Quote(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// How messages name an input: by its field when the control is one, else by position.
std::string Who(size_t index, const ControlSpec* c) {
  const std::string position = "input " + std::to_string(index + 1);
  if (!c) return position;
  return Quote(c->Caption()) + " (" + std::string(c->Name) + ", " + position + ")";
}

// The scenario settings that are not catalogue fields, for saying what they are.
std::string SettingKind(std::string_view name) {
  // An empty result tells ReadOne that the name is not one of these settings either, so it reports
  // an unknown field.
  for (const char* text : {control::kRunName, control::kAuthors, control::kDate, control::kDescription})
    if (name == text) return "a text field";
  for (const char* option : {control::kFCSRandom, control::kFCSSystematic, control::kLotRandom, control::kLotSystematic,
                             control::kCalibrateDeliMeats, control::kCalibrateFrankfurters})
    if (name == option) return "an option button";
  return {};
}

std::string FieldKindWords(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
      return "a text field";
    case FieldKind::Check:
    case FieldKind::HoldFlag:
      return "a check box";
    default:
      return "a number field";
  }
}

// What the JSON value of one member holds, for messages.
std::string ShownJson(const nlohmann::json& value) {
  std::string text = value.dump();
  // Text of 41 bytes or more becomes its first 37 and three dots, so a large array or object in
  // the wrong place cannot swell the message.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Holds either an accepted input and an empty Error, or a message and a default input that is not
// to be used.
struct InputRead {
  UncertainInput Input;
  std::string Error;  // the message after the file's name
};

// Checks one item in a fixed order: control, earlier use of that control, distribution, member
// names, numbers, and last the rules of CheckUncertainInput. The first problem is the one
// reported. `before` holds the inputs accepted so far, and positions in messages count from 1.
InputRead ReadOne(const nlohmann::json& item, size_t index, const std::vector<UncertainInput>& before) {
  const auto fail = [](std::string why) { return InputRead{{}, std::move(why)}; };
  const std::string position = "input " + std::to_string(index + 1);
  if (!item.is_object())
    return fail(position + " is " + ShownJson(item) + ", not an object with a control and a distribution.");
  const auto control = item.find("control");
  if (control == item.end() || !control->is_string())
    return fail(position + " needs a \"control\" naming a number field, such as \"txtCEAddMean\".");
  const std::string name = control->get<std::string>();
  const ControlSpec* field = FindControl(name);
  // A bad name gets one of three answers: a scenario setting outside the catalogue, a name that is
  // not known at all, or, further down, a catalogue field that does not hold a number.
  if (!field) {
    if (const std::string kind = SettingKind(name); !kind.empty())
      return fail(position + " names " + name + ", " + kind + " of the scenario; only number fields can be uncertain.");
    return fail(position + " names " + Quote(name) + ", which is not a field of the scenario.");
  }
  const std::string who = Who(index, field);
  if (!FindNumberField(name))
    return fail(who + " is " + FieldKindWords(field->Kind) + "; only number fields can be uncertain.");
  // ParseDocument adds one input for each item and stops at the first error, so place j in
  // `before` is also place j in the file's list.
  for (size_t j = 0; j < before.size(); ++j)
    if (before[j].Control == name) return fail(who + " is named twice, first as input " + std::to_string(j + 1) + ".");

  const auto distribution = item.find("distribution");
  if (distribution == item.end() || !distribution->is_string())
    return fail(who + " needs a \"distribution\": " + KnownDistributions() + ".");
  const std::string kindName = distribution->get<std::string>();
  const auto info = std::find_if(Kinds().begin(), Kinds().end(), [&](const KindInfo& k) { return k.Name == kindName; });
  if (info == Kinds().end())
    return fail(who + " has the distribution " + Quote(kindName) + ", which is not one of " + KnownDistributions() +
                ".");

  std::vector<std::string_view> members = {"control", "distribution"};
  members.insert(members.end(), info->Required.begin(), info->Required.end());
  members.insert(members.end(), info->Optional.begin(), info->Optional.end());
  // An unexpected member is refused rather than ignored. A misspelt "low" on a normal would
  // otherwise count as absent, and the field's own limit would quietly take its place.
  for (const auto& [key, value] : item.items()) {
    if (std::find(members.begin(), members.end(), key) == members.end())
      return fail(who + " has the member " + Quote(key) + ", which a " + kindName + " input does not have; it has " +
                  ListText(members) + ".");
  }
  // Puts one member into `out` and returns an empty text, or returns the message. The fallback is
  // used for optional members alone and skips the finite test, since a default truncation may be
  // infinite. Required members are passed 0, which is not used because their absence is an error.
  const auto number = [&](std::string_view key, double fallback, double& out) -> std::string {
    const auto it = item.find(std::string(key));
    if (it == item.end()) {
      if (std::find(info->Required.begin(), info->Required.end(), key) != info->Required.end())
        return who + " needs " + Quote(key) + ": a " + kindName + " input has " + ListText(info->Required) + ".";
      out = fallback;
      return {};
    }
    if (!it->is_number()) return who + " needs a number for " + Quote(key) + "; it is " + ShownJson(*it) + ".";
    out = it->get<double>();
    if (!std::isfinite(out)) return who + " needs a finite number for " + Quote(key) + ".";
    return {};
  };

  UncertainInput in;
  in.Control = name;
  in.Kind = info->Kind;
  const Range allowed = AllowedRange(*field);
  std::string error;
  switch (in.Kind) {
    case Distribution::Fixed:
      error = number("value", 0, in.Value);
      break;
    case Distribution::Uniform:
      // Each further member is read while `error` is still empty, so the message names the first
      // bad member in this order and is not overwritten by a later one.
      if (error = number("low", 0, in.Low); error.empty()) error = number("high", 0, in.High);
      break;
    case Distribution::Triangular:
    case Distribution::Pert:
      if (error = number("low", 0, in.Low); error.empty()) error = number("mode", 0, in.Mode);
      if (error.empty()) error = number("high", 0, in.High);
      break;
    case Distribution::Normal:
    case Distribution::LogNormal: {
      const bool log = in.Kind == Distribution::LogNormal;
      if (error = number(log ? "meanlog" : "mean", 0, in.Mean); error.empty())
        error = number(log ? "sdlog" : "sd", 0, in.Sd);
      if (error.empty()) error = number("low", allowed.Low, in.Low);
      if (error.empty()) error = number("high", allowed.High, in.High);
      // Stores the end that TruncationOf would use. On a field without a lower limit the default
      // is minus infinity; it becomes 0 here, so UncertainInputsJson writes it as a finite "low".
      if (log) in.Low = std::max(in.Low, 0.0);
      break;
    }
  }
  if (!error.empty()) return fail(error);
  // The problem text begins with a verb, such as "needs" or "is truncated to", and `who` supplies
  // the subject.
  if (std::string problem = CheckUncertainInput(in); !problem.empty()) return fail(who + " " + problem);
  return {std::move(in), {}};
}

}  // namespace

std::string_view DistributionName(Distribution kind) { return InfoOf(kind).Name; }

namespace {

// nlohmann's message without its "[json.exception...] " tag, as a sentence.
std::string JsonMessage(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (const size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
    what = what.substr(end + 2);
  if (!what.empty() && what.back() != '.') what += '.';
  return what;
}

// All or nothing: an error in any item drops the inputs read before it, so the caller gets either
// the whole list or a message. An empty list is accepted and gives no inputs and no error.
UncertainInputsRead ParseDocument(const nlohmann::json& doc, std::string_view file) {
  const auto refuse = [](std::string message) { return UncertainInputsRead{{}, std::move(message)}; };
  const std::string shape = "The " + std::string(kFileWhat) + " " + Quote(file) +
                            " must hold one object whose only member, \"inputs\", is a list of inputs";
  if (!doc.is_object()) return refuse(shape + "; it holds " + ShownJson(doc) + ".");
  for (const auto& [key, value] : doc.items())
    if (key != "inputs") return refuse(shape + "; it has the member " + Quote(key) + ".");
  const auto inputs = doc.find("inputs");
  if (inputs == doc.end()) return refuse(shape + "; it has no \"inputs\".");
  if (!inputs->is_array()) return refuse(shape + "; \"inputs\" is " + ShownJson(*inputs) + ".");
  UncertainInputsRead read;
  for (size_t i = 0; i < inputs->size(); ++i) {
    InputRead one = ReadOne((*inputs)[i], i, read.Inputs);
    if (!one.Error.empty()) return refuse("In the " + std::string(kFileWhat) + " " + Quote(file) + ", " + one.Error);
    read.Inputs.push_back(std::move(one.Input));
  }
  return read;
}

}  // namespace

// `file` serves the messages alone; nothing is opened here. Reading the items is inside the try as
// well as the parsing, so a JSON exception from either becomes an error text instead of reaching
// the caller.
UncertainInputsRead ParseUncertainInputs(std::string_view json, std::string_view file) {
  try {
    return ParseDocument(nlohmann::json::parse(json), file);
  } catch (const nlohmann::json::exception& e) {
    // Text that is not JSON, or a number beyond the double range.
    return {{}, "The " + std::string(kFileWhat) + " " + Quote(file) + " cannot be read as JSON: " + JsonMessage(e)};
  }
}

UncertainInputsRead ReadUncertainInputs(const std::string& path) {
  FileBytes file = ReadBoundedFile(path, kMaxUncertainInputsBytes, kFileWhat);
  // Without bytes there is nothing to parse, and the reader's own message is passed on unchanged.
  if (!file.Bytes) return {{}, std::move(file.Error)};
  return ParseUncertainInputs(*file.Bytes, path);
}

// Returns an empty text for a usable input, otherwise the rest of a sentence whose subject the
// caller adds. When the control is not a number field `c` is null, and the distribution is checked
// on its own without the limits of a field.
std::string CheckUncertainInput(const UncertainInput& input) {
  const ControlSpec* c = FindNumberField(input.Control);
  switch (input.Kind) {
    case Distribution::Fixed:
      if (!std::isfinite(input.Value)) return "needs a finite value; it is " + Num(input.Value) + ".";
      if (c && !Within(*c, input.Value))
        return "is fixed at " + Num(input.Value) + ", outside what it allows: it " + AllowedWords(*c) + ".";
      return {};
    case Distribution::Uniform:
    case Distribution::Triangular:
    case Distribution::Pert:
      return BoundsProblem(input, c);
    case Distribution::Normal:
    case Distribution::LogNormal:
      return SpreadProblem(input, c);
  }
  return {};
}

// The value below which the input falls with probability u, for u in 0..1. It expects an input
// that CheckUncertainInput accepts, since the helpers divide by the width or the spread. The
// clamps keep rounding from carrying a value past the input's ends.
double Quantile(const UncertainInput& input, double u) {
  switch (input.Kind) {
    case Distribution::Fixed:
      return input.Value;
    case Distribution::Uniform:
      return std::clamp(input.Low + u * (input.High - input.Low), input.Low, input.High);
    case Distribution::Triangular:
      return TriangularQuantile(input, u);
    case Distribution::Pert: {
      const double x = input.Low + (input.High - input.Low) * boost::math::quantile(PertShape(input), u);
      return std::clamp(x, input.Low, input.High);
    }
    case Distribution::Normal: {
      // With mean 10, sd 2, low 10 and no upper end, the standard range starts at 0. Then u = 0.5
      // gives z of about 0.674 and a value of about 11.35, the median of the upper half.
      const double z = StandardQuantile(StandardTruncation(input), u);
      return std::clamp(input.Mean + input.Sd * z, input.Low, input.High);
    }
    case Distribution::LogNormal: {
      const Range r = TruncationOf(input);
      const double z = StandardQuantile(StandardTruncation(input), u);
      // At u = 0 without a lower truncation z is minus infinity, and exp turns it into 0, the
      // lower end of the range.
      return std::clamp(std::exp(input.Mean + input.Sd * z), r.Low, r.High);
    }
  }
  return 0;
}

double Density(const UncertainInput& input, double x) {
  const Support s = SupportOf(input);
  // A single value has no density in the usual sense, so 1 marks the value and 0 everything else.
  // Returning here also keeps this kind away from the divisions below.
  if (input.Kind == Distribution::Fixed) return x == input.Value ? 1 : 0;
  // NaN fails this test and gives 0. TriangularDensity depends on it, because its two slopes hold
  // between the bounds alone.
  if (!(x >= s.Low && x <= s.High)) return 0;
  switch (input.Kind) {
    case Distribution::Fixed:
      return 0;
    case Distribution::Uniform:
      return 1 / (input.High - input.Low);
    case Distribution::Triangular:
      return TriangularDensity(input, x);
    case Distribution::Pert: {
      const double width = input.High - input.Low;
      // The beta density belongs to the 0..1 scale, and dividing by the width carries it to the
      // input's units. The clamp keeps a rounded x from leaving the range on which the beta is
      // defined.
      return boost::math::pdf(PertShape(input), std::clamp((x - input.Low) / width, 0.0, 1.0)) / width;
    }
    case Distribution::Normal: {
      const double z = (x - input.Mean) / input.Sd;
      // Dividing by the mass makes the density integrate to 1 over the truncated range. A normal
      // cut off below its mean has a mass of 0.5, so its density there is doubled.
      return boost::math::pdf(StandardNormal(), z) / input.Sd / StandardTruncation(input).Mass();
    }
    case Distribution::LogNormal: {
      // The support may start at 0, where the logarithm is infinite; the density falls to 0 there.
      if (!(x > 0)) return 0;
      const double z = (std::log(x) - input.Mean) / input.Sd;
      // The extra x in the divisor is the change of scale from log x to x.
      return boost::math::pdf(StandardNormal(), z) / (input.Sd * x) / StandardTruncation(input).Mass();
    }
  }
  return 0;
}

// The closed range outside which Density gives 0. The ends of a normal or log-normal may be
// infinite, and a fixed input has a range of no width.
Support SupportOf(const UncertainInput& input) {
  switch (input.Kind) {
    case Distribution::Fixed:
      return {input.Value, input.Value};
    case Distribution::Uniform:
    case Distribution::Triangular:
    case Distribution::Pert:
    case Distribution::Normal:
      return {input.Low, input.High};
    case Distribution::LogNormal: {
      const Range r = TruncationOf(input);
      return {r.Low, r.High};
    }
  }
  return {0, 0};
}

std::string Describe(const UncertainInput& input) {
  const auto range = [&] { return "from " + Num(input.Low) + " to " + Num(input.High); };
  // A log-normal is above 0 of itself: a truncation at 0 says nothing.
  const auto within = [&](double low) {
    // The lower end comes in as an argument because a log-normal passes the one from TruncationOf.
    // Infinite ends are left unsaid, so an input without truncation is described by its two
    // parameters alone.
    const bool hasLow = std::isfinite(low) && !(input.Kind == Distribution::LogNormal && low <= 0);
    const bool hasHigh = std::isfinite(input.High);
    if (hasLow && hasHigh) return ", within " + Num(low) + " to " + Num(input.High);
    if (hasLow) return ", at least " + Num(low);
    if (hasHigh) return ", at most " + Num(input.High);
    return std::string();
  };
  switch (input.Kind) {
    case Distribution::Fixed:
      return "fixed at " + Num(input.Value);
    case Distribution::Uniform:
      return "uniform " + range();
    case Distribution::Triangular:
      return "triangular " + range() + ", mode " + Num(input.Mode);
    case Distribution::Pert:
      return "PERT " + range() + ", mode " + Num(input.Mode);
    case Distribution::Normal:
      return "normal, mean " + Num(input.Mean) + " and sd " + Num(input.Sd) + within(input.Low);
    case Distribution::LogNormal:
      return "log-normal, meanlog " + Num(input.Mean) + " and sdlog " + Num(input.Sd) + within(TruncationOf(input).Low);
  }
  return {};
}

std::string UncertainInputsJson(const std::vector<UncertainInput>& inputs) {
  // Members in the order people write them; nlohmann writes doubles in the
  // shortest form that reads back as the same double.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const UncertainInput& in : inputs) {
    nlohmann::ordered_json item;
    item["control"] = in.Control;
    item["distribution"] = std::string(DistributionName(in.Kind));
    // Each kind writes just the members that Kinds lists for it, under the same names. ReadOne
    // refuses others, so a change to either must be made in both for the text to be readable
    // again.
    switch (in.Kind) {
      case Distribution::Fixed:
        item["value"] = in.Value;
        break;
      case Distribution::Uniform:
        item["low"] = in.Low;
        item["high"] = in.High;
        break;
      case Distribution::Triangular:
      case Distribution::Pert:
        item["low"] = in.Low;
        item["mode"] = in.Mode;
        item["high"] = in.High;
        break;
      case Distribution::Normal:
      case Distribution::LogNormal: {
        const bool log = in.Kind == Distribution::LogNormal;
        item[log ? "meanlog" : "mean"] = in.Mean;
        item[log ? "sdlog" : "sd"] = in.Sd;
        // Infinite ends are left out: reading fills them in again from the field.
        if (std::isfinite(in.Low)) item["low"] = in.Low;
        if (std::isfinite(in.High)) item["high"] = in.High;
        break;
      }
    }
    list.push_back(std::move(item));
  }
  nlohmann::ordered_json doc;
  doc["inputs"] = std::move(list);
  return doc.dump(2) + "\n";
}

namespace {

// Philox4x32-10 keyed by the seed and "LHS1"; the counter says which draw:
// {dimension, purpose, index, 0}, purpose 0 for the permutation's swaps and 1
// for the place within a stratum. Every draw is thus a pure function of its
// place, whatever order or thread computes it.
constexpr uint32_t kLatinHypercubeKey = 0x4C485331u;
constexpr uint32_t kPermutationDraw = 0, kPlaceDraw = 1;

// Gives four 32-bit words, of which a swap uses two and a place one. Changing the key, the order
// of the counter's members or the words taken would change the sample that every seed gives.
r123::Philox4x32::ctr_type LatinDraw(uint32_t seed, uint32_t dim, uint32_t purpose, uint32_t index) {
  const r123::Philox4x32 philox;
  const r123::Philox4x32::ctr_type counter = {{dim, purpose, index, 0}};
  const r123::Philox4x32::key_type key = {{seed, kLatinHypercubeKey}};
  return philox(counter, key);
}

// (w + 0.5) / 2^32: never 0 nor 1.
double UniformOf(uint32_t word) { return (static_cast<double>(word) + 0.5) * 0x1p-32; }

// A random permutation of 0..n-1 by Fisher-Yates, draw j choosing the place
// swapped with j from 0..j. The choice is floor(w (j+1) / 2^64) of a 64-bit
// word w made of two of the draw's words: each place is taken by
// floor or ceil of 2^64/(j+1) words, a bias below (j+1)/2^64, far beneath
// anything a sample could show.
std::vector<int> Permutation(int n, uint32_t seed, uint32_t dim) {
  // A 64-bit word times a count of up to 31 bits needs as many as 95 bits, more than a 64-bit
  // product holds. The type is a GCC and Clang extension, and __extension__ keeps pedantic builds
  // from warning about it.
  __extension__ typedef unsigned __int128 Wide;
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Going down, place j is settled after its own step because later steps touch lower places
  // alone. Place 0 needs no draw.
  for (int j = n - 1; j > 0; --j) {
    const auto words = LatinDraw(seed, dim, kPermutationDraw, static_cast<uint32_t>(j));
    const uint64_t w = (static_cast<uint64_t>(words[0]) << 32) | words[1];
    // For j = 3 and w = 2^63 this is 2^63 * 4 / 2^64 = 2. Since w is below 2^64, k is at most j.
    const auto k = static_cast<int>((static_cast<Wide>(w) * static_cast<uint64_t>(j + 1)) >> 64);
    std::swap(order[j], order[k]);
  }
  return order;
}

}  // namespace

// Cuts 0..1 into n equal strata in each dimension and gives each point a stratum of its own there.
// Every dimension has its own permutation, so the strata of different dimensions are paired at
// random. With the same n and seed, adding dimensions leaves the earlier columns as they were. An
// n of 0 or less gives no points.
std::vector<std::vector<double>> LatinHypercube(int n, int dims, uint32_t seed) {
  if (n <= 0) return {};
  std::vector<std::vector<double>> points(n, std::vector<double>(std::max(dims, 0)));
  for (int d = 0; d < dims; ++d) {
    const std::vector<int> stratum = Permutation(n, seed, static_cast<uint32_t>(d));
    for (int i = 0; i < n; ++i) {
      const double place =
          UniformOf(LatinDraw(seed, static_cast<uint32_t>(d), kPlaceDraw, static_cast<uint32_t>(i))[0]);
      // With n = 4, stratum 2 and place 0.5 the coordinate is 2.5 / 4 = 0.625, the middle of
      // 0.5..0.75.
      points[i][d] = (stratum[i] + place) / n;
    }
  }
  return points;
}

// Inputs and coordinates are matched by position, so reordering the inputs changes the values a
// point gives. Too few coordinates make at() throw std::out_of_range; extra ones are ignored.
std::vector<double> ValuesAt(const std::vector<UncertainInput>& inputs, const std::vector<double>& u) {
  std::vector<double> values(inputs.size());
  for (size_t d = 0; d < inputs.size(); ++d) values[d] = Quantile(inputs[d], u.at(d));
  return values;
}

namespace {

// Ranks 1..n, ties given the mean of the ranks they share.
std::vector<double> Ranks(const std::vector<double>& values) {
  const size_t n = values.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // The values must hold no NaN, which would break the ordering the sort requires; Spearman
  // removes such pairs first.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(n);
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && values[order[j]] == values[order[i]]) ++j;
    // For the values 5, 3, 5 the two fives fill sorted places 1 and 2, so i = 1 and j = 3, and
    // both get the rank (2 + 3) / 2 = 2.5.
    const double mean = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;  // of ranks i+1..j
    for (size_t k = i; k < j; ++k) ranks[order[k]] = mean;
    i = j;
  }
  return ranks;
}

}  // namespace

// The ordinary correlation of the two sets of ranks, with an approximate 95% interval. A pair with
// NaN on either side is dropped whole, so Pairs can be smaller than the input. There is no result
// for unequal lengths, fewer than four usable pairs, or a side whose values are all tied.
std::optional<RankCorrelation> Spearman(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size()) return std::nullopt;
  std::vector<double> xs, ys;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    xs.push_back(x[i]);
    ys.push_back(y[i]);
  }
  const size_t n = xs.size();
  // The standard error divides by n - 3. With n = 3 that is 0, and below that the unsigned
  // subtraction would wrap round to a huge number.
  if (n < 4) return std::nullopt;
  const std::vector<double> rx = Ranks(xs), ry = Ranks(ys);
  // The mean of the ranks 1..n, 2.5 for n = 4. Ties do not move it, because the shared ranks keep
  // their sum.
  const double mid = (static_cast<double>(n) + 1) / 2;
  double sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    sxx += (rx[i] - mid) * (rx[i] - mid);
    syy += (ry[i] - mid) * (ry[i] - mid);
    sxy += (rx[i] - mid) * (ry[i] - mid);
  }
  // Ranks and their mean are multiples of one half, so these sums build up without rounding at
  // ordinary sizes, and comparing with exactly 0 finds a side that is all ties.
  if (sxx == 0 || syy == 0) return std::nullopt;
  RankCorrelation out;
  out.Pairs = static_cast<int>(n);
  // Rank vectors with the same mean are proportional only when equal or
  // mirrored, so the exact ends are found exactly rather than by rounding.
  if (rx == ry) out.Rho = 1;
  else if (std::equal(rx.begin(), rx.end(), ry.begin(), [&](double a, double b) { return a == 2 * mid - b; }))
    out.Rho = -1;
  else out.Rho = std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
  // At 1 or -1 atanh is infinite, so the interval shrinks to the point itself before the transform
  // is used.
  if (std::abs(out.Rho) == 1) {
    out.Low = out.High = out.Rho;
    return out;
  }
  constexpr double kZ975 = 1.959963984540054;
  // Fisher's transform makes the spread nearly independent of the correlation, and tanh brings the
  // ends back. With 28 pairs and a correlation of 0.5, z is 0.549 and se 0.206, which gives about
  // 0.14 to 0.74, not centred on 0.5.
  const double z = std::atanh(out.Rho), se = std::sqrt(1.06 / static_cast<double>(n - 3));
  out.Low = std::clamp(std::tanh(z - kZ975 * se), -1.0, 1.0);
  out.High = std::clamp(std::tanh(z + kZ975 * se), -1.0, 1.0);
  return out;
}

}  // namespace torv::analysis
