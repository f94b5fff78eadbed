/*
 * Turns one shard's results into a JSON part, and such a part back into the analysis structures,
 * refusing one that does not hold together. Writing starts from a shared header and adds results
 * in a shape the command decides. Reading goes the other way: a builder with limits on depth and
 * memory makes the JSON value, the header is checked first, and its counts then say how many
 * results must follow. Seeds and sample points are worked out again from the header, not taken on
 * the part's word. Each key is written in one function and read in another, so a change of format
 * touches both.
 */
#include "cli/shard_part.h"

#include <elf.h>
#include <link.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "analysis/replication_run.h"
#include "analysis/statistic_table.h"
#include "cli/analysis_io.h"
#include "inputs/control_catalogue.h"
#include "support/message_text.h"
#include "support/sha256.h"

namespace torv::cli {
namespace {

using Json = nlohmann::ordered_json;
using analysis::MaybeValues;
using analysis::ReplicationSet;

// Doubles go out in nlohmann's shortest form that reads back as the same
// double ("0.1", "6.45e-06", "-0.0"); no result of a run is infinite or NaN.
Json ValueList(const MaybeValues& values) {
  // A missing value goes out as null and keeps its place, so entry j still belongs to replication
  // j when ValuesOf reads the list back.
  Json out = Json::array();
  for (const std::optional<double>& v : values) out.push_back(v ? Json(*v) : Json(nullptr));
  return out;
}

// The seeds a part lists: those of its shard's replications; for an
// uncertainty part the R seeds every sample runs on, or with ABC the seeds of
// each of the shard's samples of its generation, R a sample. Counted before
// they are listed, so that a part read back is held to its seed list's
// length before any seed is worked out.
class PartSeeds {
 public:
  // The generation's plan is made once here, not for each seed. The header must already hold its
  // options and generation, so a reader fills those before it builds a PartSeeds.
  explicit PartSeeds(const PartHeader& h) : h_(h) {
    if (h.Command == "uncertainty" && h.Abc) generation_ = analysis::GenerationPlan(UncertaintyPlanOf(h), h.Generation);
  }
  int64_t Count() const {
    if (h_.Command != "uncertainty") return h_.Part.Size(h_.Replications);
    if (!h_.Abc) return h_.Replications;
    // Widened before the multiplication, because the product can pass the range of an int: the
    // limits on reading allow 10,000,000 samples of 1,000,000 replications, which is 10^13.
    return int64_t{h_.Part.Size(h_.Samples)} * h_.Replications;
  }
  uint32_t At(int64_t k) const {
    if (h_.Command != "uncertainty")
      return analysis::ReplicationSeed(h_.BaseSeed, h_.Part.Replication(static_cast<int>(k)));
    // Every sample runs on the same R seeds here, so they do not depend on the shard and k is the
    // replication itself.
    if (!h_.Abc) return analysis::ReplicationSeed(h_.BaseSeed, static_cast<int>(k));
    // The seeds run sample by sample. With R = 3, k = 7 gives 7 / 3 = 2 and 7 % 3 = 1: replication
    // 1 of the shard's sample at position 2, which Replication turns into its number in the whole
    // generation.
    return analysis::SampleSeed(generation_, h_.Part.Replication(static_cast<int>(k / h_.Replications)),
                                static_cast<int>(k % h_.Replications));
  }

 private:
  // Only a reference, so the header must outlive this object and stay unchanged while it is in
  // use.
  const PartHeader& h_;
  analysis::UncertaintyPlan generation_;  // the ABC generation's plan, its seeds being the samples' own
};

Json OptionalNumbers(const std::vector<std::optional<double>>& values) {
  Json out = Json::array();
  for (const std::optional<double>& v : values) out.push_back(v ? Json(*v) : Json(nullptr));
  return out;
}

Json HeaderJson(const PartHeader& h) {
  Json scenarios = Json::array();
  // The scenarios keep their order, which for a comparison ties each entry of the results to its
  // file.
  for (const ScenarioHash& s : h.Scenarios) {
    Json scenario{{"file", s.Path}};
    if (!s.Absolute.empty()) scenario["absolute_path"] = s.Absolute;  // empty only as read from an earlier part
    scenario["sha256"] = s.Sha256;
    scenarios.push_back(std::move(scenario));
  }
  Json options = Json::object();
  if (h.Command == "sensitivity") {
    Json params = Json::array();
    for (const analysis::FitParameter& p : h.Parameters)
      params.push_back(Json{{"control", p.Control}, {"low", p.Low}, {"high", p.High}});
    options = Json{{"output", h.Output}, {"params", std::move(params)}};
  }
  if (h.Command == "uncertainty") {
    options = Json{{"inputs_file", h.InputsFile},
                   {"inputs", Json::parse(analysis::UncertainInputsJson(h.Uncertain))},
                   {"samples", h.Samples},
                   {"curve_points", h.CurvePoints}};
    // Both keys are left out without ABC; the reader takes a missing "abc" as a plain uncertainty
    // analysis and then does not look for targets.
    if (h.Abc) {
      options["abc"] = Json{{"generations", h.Abc->Generations}, {"keep", h.Abc->Keep}, {"generation", h.Generation}};
      options["targets"] = OptionalNumbers(h.Targets);
    }
  }
  Json seeds = Json::array();
  // Built from the finished header by the same class the reader uses, so both sides agree on the
  // length and order of the list.
  const PartSeeds partSeeds(h);
  for (int64_t k = 0; k < partSeeds.Count(); ++k) seeds.push_back(partSeeds.At(k));
  return Json{
      {"torv_part", kPartFormat},       {"build", h.Build},
      {"command", h.Command},           {"scenarios", std::move(scenarios)},
      {"base_seed", h.BaseSeed},        {"draws", std::string(DrawSchemeName(h.Draws))},
      {"replications", h.Replications}, {"shard", Json{{"index", h.Part.Index}, {"count", h.Part.Count}}},
      {"options", std::move(options)},  {"seeds", std::move(seeds)},
  };
}

Json ProblemJson(const Problem& p) {
  return Json{{"control", p.Control}, {"caption", p.Caption}, {"message", p.Message}, {"page", p.Page}};
}

std::optional<size_t> StatisticIndex(const std::string& name) {
  // The position found is also the statistic's index into the Values of a replication set, which
  // is what callers use it for.
  const std::vector<std::string>& names = analysis::StatisticNames();
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<size_t>(it - names.begin());
}

// Reading: every step checks the kind of what it reads, and a failed check
// throws a Malformed with what the part lacks; ParsePart turns it into one
// message naming the file.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Control characters as \xNN, so that a text from a part can neither break a
// message's line nor send a terminal commands; line breaks are kept where
// the text is a warning, which runs write over several lines.
std::string WithoutControls(std::string_view text, bool keepLineBreaks) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, the bytes of a UTF-8 letter would be negative and fail the comparison
    // with 0x20. As unsigned they are 0x80 or more and are kept as they are.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7f) || (keepLineBreaks && c == '\n')) {
      out += c;
    } else {
      out += "\\x";
      // The high four bits come first, then the low four: the escape character, byte 27, becomes
      // \x1b.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace

// The excerpt is taken before the escaping, so no \xNN is cut in half; the escapes can make the
// result longer than the excerpt was.
std::string Shown(std::string_view text) { return WithoutControls(Excerpt(text, kPathExcerptLength), false); }

namespace {

// A path longer than the system's limit names no file a shard can have read.
constexpr size_t kMaxPathLength = PATH_MAX;

// One step of a JSON pointer ("/torv_part/0"), ~ and / escaped as RFC 6901 has it.
std::string PointerStep(std::string_view key) {
  std::string out = "/";
  for (const char c : Excerpt(key)) {
    // Working one character at a time keeps the two escapes apart: "a/b~c" becomes "/a~1b~0c", and
    // the ~ that an escape brings in is not escaped again.
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Builds a part's JSON from the parser's events as Json::parse would, but
// refuses, where it starts, nesting deeper than kMaxPartDepth and more values
// than `budget` bytes hold: a deep or wide part costs no more than the bytes
// read before the refusal. The parser keeps no stack beyond the open lists
// and objects, so the depth also bounds every recursion over the value.
class BoundedPartBuilder {
 public:
  // The budget covers the whole document, and what closed lists and objects used is not given
  // back.
  explicit BoundedPartBuilder(long long budget) : budget_(budget) {}

  // Returning false from an event makes the parser stop, so each handler passes on whether its
  // value still fitted. A null, truth value or number costs its slot alone.
  bool null() { return Add(Json(nullptr), 0); }
  bool boolean(bool b) { return Add(Json(b), 0); }
  bool number_integer(Json::number_integer_t n) { return Add(Json(n), 0); }
  bool number_unsigned(Json::number_unsigned_t n) { return Add(Json(n), 0); }
  bool number_float(Json::number_float_t x, const std::string&) { return Add(Json(x), 0); }
  bool string(std::string& text) {
    // The length is read before the text is moved from, since a moved string need not keep its
    // size.
    const long long cost = kHeapCost + static_cast<long long>(text.size());
    return Add(Json(std::move(text)), cost);
  }
  // JSON text has no binary values; the handler is here because the parser's event interface asks
  // for it.
  bool binary(Json::binary_t&) { return Fail("it holds binary data", true); }
  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool key(std::string& name) {
    const long long cost = kHeapCost + static_cast<long long>(name.size());
    // The name is stored before it is charged, so that a refusal at this point gives the pointer
    // of this very member. The member's value pays for its own slot when it arrives.
    open_.back().Key = std::move(name);
    return Charge(cost);
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(size_t, const std::string&, const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at ..." without the tag
    std::string why = e.what();
    // Only the first "] " is looked for, and a text without one is kept whole.
    if (const size_t close = why.find("] "); close != std::string::npos) why.erase(0, close + 2);
    error_ = "it is not JSON (" + Excerpt(why, kPathExcerptLength) + ")";
    return false;
  }

  Json& Root() { return root_; }
  const std::string& Error() const { return error_; }

 private:
  // Each value's slot, and the heap block of a text, list or object.
  static constexpr long long kSlotCost = sizeof(Json), kHeapCost = 48;

  // Value points into the tree being built. It holds because a container gains entries only while
  // it is the innermost open one, so the lists and objects around it do not move their contents
  // until it has closed.
  struct Level {
    Json* Value;
    std::string Key;  // of the member being read, in an object
  };

  // Returns false so that a handler can return the call directly: the reason is recorded and the
  // parser stops in one step.
  bool Fail(const std::string& what, bool pending) {
    error_ = what + " at " + (Pointer(pending).empty() ? "the top" : Pointer(pending));
    return false;
  }

  // Called before a value is placed, so the tree does not grow past the budget. Spending exactly
  // the budget is still allowed.
  bool Charge(long long bytes) {
    spent_ += bytes;
    if (spent_ <= budget_) return true;
    return Fail("it holds more values than a part of its size", true);
  }

  // The JSON pointer of the value being added (pending) or of the innermost
  // open one.
  std::string Pointer(bool pending) const {
    // Goes from the outermost level inwards. An outer list already holds the child that is open,
    // so the child's index is size - 1; in the innermost list the pending value comes next, at
    // index size. After {"a":[1,[2, the pending value is at /a/1/1.
    std::string out;
    for (size_t k = 0; k < open_.size(); ++k) {
      const bool last = k + 1 == open_.size();
      if (last && !pending) break;
      const Json& v = *open_[k].Value;
      if (v.is_object()) out += PointerStep(open_[k].Key);
      else out.append("/").append(std::to_string(v.size() - (last ? 0 : 1)));
    }
    return out;
  }

  // Puts the value in its place; its address while it is open.
  Json* Place(Json value) {
    // Nothing is open only for the document's outermost value, which becomes the root.
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back().Value;
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // A repeated key finds the slot of the first and overwrites it: {"a":1,"a":2} leaves 2. Both
    // values were charged, so repeats use up the budget too.
    Json& slot = parent[open_.back().Key];
    slot = std::move(value);
    return &slot;
  }

  bool Add(Json value, long long heap) {
    if (!Charge(kSlotCost + heap)) return false;
    Place(std::move(value));
    return true;
  }

  // The depth is tested before the container is placed, so at most kMaxPartDepth levels are ever
  // open. A scalar inside the deepest one is still accepted.
  bool Open(Json container) {
    if (open_.size() >= static_cast<size_t>(kMaxPartDepth))
      return Fail("it nests deeper than " + std::to_string(kMaxPartDepth) + " levels", true);
    if (!Charge(kSlotCost + kHeapCost)) return false;
    // The empty container is put into its parent first and filled in place through the address
    // Place returns, so closing it needs no copy.
    open_.push_back({Place(std::move(container)), {}});
    return true;
  }

  bool Close() {
    // The parser has matched the brackets itself, so there is a level to remove; the value already
    // sits in its parent.
    open_.pop_back();
    return true;
  }

  long long budget_;
  long long spent_ = 0;
  Json root_;
  // The open containers, outermost first; the last one receives the next value.
  std::vector<Level> open_;
  std::string error_;
};

// "\"seeds\" of the part"; built by appending, which GCC 12's -Wrestrict
// does not misread as an overlapping copy.
std::string KeyOf(const char* key, const std::string& where) {
  std::string out = "\"";
  out += key;
  out += "\" of ";
  out += where;
  return out;
}

// Gives a reference into the object, so the parsed document must outlive what is done with it. A
// value that is no object is refused before the lookup.
const Json& Member(const Json& object, const char* key, const std::string& where) {
  if (!object.is_object()) throw Malformed(where + " is not an object");
  const auto it = object.find(key);
  if (it == object.end()) throw Malformed(where + " has no \"" + key + "\"");
  return *it;
}

// The text comes back as the part has it, control characters included; callers put it through
// Shown or WithoutControls before it is shown or kept.
std::string Text(const Json& object, const char* key, const std::string& where) {
  const Json& value = Member(object, key, where);
  if (!value.is_string()) throw Malformed(KeyOf(key, where) + " is not a text");
  return value.get<std::string>();
}

// A whole number from low to high.
int64_t Whole(const Json& value, int64_t low, int64_t high, const std::string& what) {
  // The library calls a number without a minus sign unsigned and also counts it as an integer, so
  // this kind is tested first. Comparing as uint64_t matters: 18446744073709551615 converted to
  // int64_t straight away would be -1. The cast of `high` needs it to be 0 or more, which holds
  // for every caller. A number written as 3.0 is a float and is refused.
  if (value.is_number_unsigned()) {
    const uint64_t n = value.get<uint64_t>();
    if (n <= static_cast<uint64_t>(high) && static_cast<int64_t>(n) >= low) return static_cast<int64_t>(n);
  } else if (value.is_number_integer()) {
    const int64_t n = value.get<int64_t>();
    if (n >= low && n <= high) return n;
  }
  throw Malformed(what + " is not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
}

int64_t WholeMember(const Json& object, const char* key, int64_t low, int64_t high, const std::string& where) {
  return Whole(Member(object, key, where), low, high, KeyOf(key, where));
}

// Whole numbers are accepted as well: a low end written as 1 reads as 1.0.
double Finite(const Json& value, const std::string& what) {
  if (!value.is_number()) throw Malformed(what + " is not a number");
  const double x = value.get<double>();
  if (!std::isfinite(x)) throw Malformed(what + " is not a finite number");
  return x;
}

// The length must match exactly, neither shorter nor longer, because callers pair entries with
// replications, scenarios or statistics by position alone.
const Json& List(const Json& value, size_t size, const std::string& what) {
  if (!value.is_array()) throw Malformed(what + " is not a list");
  if (value.size() != size)
    throw Malformed(what + " holds " + std::to_string(value.size()) + " entries where the shard has " +
                    std::to_string(size) + " replications");
  return value;
}

// The counterpart of ValueList: null becomes a missing value, and anything else must be a finite
// number. NumbersOf below is the stricter form that refuses null.
MaybeValues ValuesOf(const Json& value, size_t size, const std::string& what) {
  MaybeValues out;
  for (const Json& v : List(value, size, what))
    out.push_back(v.is_null() ? std::nullopt : std::optional<double>(Finite(v, "a value of " + what)));
  return out;
}

bool IsSha256(const std::string& text) {
  // Capital letters are refused, so a hash has just one spelling and can be compared as text.
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "gnu-build-id:" and an even number of hex digits, or "sha256:" and 64.
bool IsBuild(const std::string& text) {
  constexpr std::string_view kLinker = "gnu-build-id:", kFile = "sha256:";
  if (text.starts_with(kFile)) return IsSha256(text.substr(kFile.size()));
  if (!text.starts_with(kLinker)) return false;
  const std::string hex = text.substr(kLinker.size());
  // A byte takes two digits, hence the even count; 128 digits allow an ID of up to 64 bytes.
  return !hex.empty() && hex.size() % 2 == 0 && hex.size() <= 128 &&
         hex.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The samples are at most what a part can hold: some 2 kB each.
constexpr int64_t kMaxPartSamples = 10000000;
constexpr int64_t kMaxCurvePoints = 100000;
// As many ABC generations as the command takes, and targets to spare.
constexpr int64_t kMaxGenerations = 1000;
constexpr size_t kMaxTargets = 64;

void UncertaintyOptionsOf(const Json& options, PartHeader& h) {
  h.InputsFile = Text(options, "inputs_file", "\"options\"");
  // The inputs are written out as text again so that they pass through the parser of uncertain
  // inputs and meet its checks, instead of a second set of rules here.
  const analysis::UncertainInputsRead read =
      analysis::ParseUncertainInputs(Member(options, "inputs", "\"options\"").dump(), h.InputsFile);
  if (!read.Error.empty()) throw Malformed("its uncertain inputs are refused: " + read.Error);
  h.Uncertain = read.Inputs;
  h.Samples = static_cast<int>(WholeMember(options, "samples", 1, kMaxPartSamples, "\"options\""));
  h.CurvePoints = static_cast<int>(WholeMember(options, "curve_points", 0, kMaxCurvePoints, "\"options\""));
  if (!options.contains("abc")) return;
  const Json& abc = Member(options, "abc", "\"options\"");
  analysis::AbcPlan plan;
  plan.Generations = static_cast<int>(WholeMember(abc, "generations", 0, kMaxGenerations, "\"abc\""));
  plan.Keep = Finite(Member(abc, "keep", "\"abc\""), "the kept share");
  // A share of exactly 1 is accepted and 0 is refused.
  if (!(plan.Keep > 0 && plan.Keep <= 1)) throw Malformed("its kept share is not above 0 and at most 1");
  h.Abc = plan;
  // The upper end is included: with 3 generations asked for, the index runs from 0 to 3. The index
  // is also the number of earlier generations the part must carry, which EarlierOf checks.
  h.Generation = static_cast<int>(WholeMember(abc, "generation", 0, plan.Generations, "\"abc\""));
  const Json& targets = Member(options, "targets", "\"options\"");
  if (!targets.is_array() || targets.size() > kMaxTargets) throw Malformed("its \"targets\" are not a short list");
  // The list's own size is passed, so the length test inside always holds; the call is made to
  // check each entry, with null for a missing target.
  const MaybeValues values = ValuesOf(targets, targets.size(), "\"targets\"");
  h.Targets.assign(values.begin(), values.end());
}

// Fills the header in an order that later checks rely on: the command before the scenarios it
// counts, the shard's count before its index, and everything the seeds depend on before the seeds.
PartHeader HeaderOf(const Json& part) {
  const std::string top = "the part";
  const Json& format = Member(part, "torv_part", top);
  // Checked before the other keys, so that a part of another format is told as such and not as a
  // missing or odd key. A list or object in this place is named only by its kind, which keeps the
  // message short.
  if (!format.is_number_integer() || format.get<int64_t>() != kPartFormat)
    throw Malformed("it is part format " + (format.is_primitive() ? Shown(format.dump()) : format.type_name()) +
                    "; this torv-run reads format " + std::to_string(kPartFormat));
  PartHeader h;
  h.Build = Text(part, "build", top);
  if (!IsBuild(h.Build)) throw Malformed("its \"build\" names no torv-run build");
  h.Command = Text(part, "command", top);
  if (h.Command != "replicate" && h.Command != "compare" && h.Command != "sensitivity" && h.Command != "uncertainty")
    throw Malformed("its command \"" + Shown(h.Command) + "\" is not replicate, compare, sensitivity or uncertainty");
  const Json& scenarios = Member(part, "scenarios", top);
  // A comparison has two scenarios and every other command one.
  List(scenarios, h.Command == "compare" ? 2 : 1, "\"scenarios\"");
  for (const Json& s : scenarios) {
    ScenarioHash id{Text(s, "file", "a scenario"), Text(s, "sha256", "a scenario"), {}};
    // Parts of earlier builds name the file only as the shard was given it.
    if (s.contains("absolute_path")) {
      id.Absolute = Text(s, "absolute_path", "a scenario");
      if (!std::filesystem::path(id.Absolute).is_absolute())
        throw Malformed("the absolute path of scenario " + Shown(id.Path) + " is not absolute");
    }
    // The path as given may not be empty, while the absolute one may, since it is optional.
    if (id.Path.empty() || id.Path.size() > kMaxPathLength || id.Absolute.size() > kMaxPathLength)
      throw Malformed("the file of scenario " + Shown(id.Path) + " is no path a shard can have run");
    if (!IsSha256(id.Sha256)) throw Malformed("the sha256 of " + Shown(id.Path) + " is not 64 hex digits");
    h.Scenarios.push_back(std::move(id));
  }
  h.BaseSeed = static_cast<uint32_t>(WholeMember(part, "base_seed", 0, std::numeric_limits<uint32_t>::max(), top));
  // A part without "draws" reads as sequential; one that has the key must name a known scheme.
  h.Draws = DrawScheme::Sequential;
  if (part.contains("draws")) {
    const std::string draws = Text(part, "draws", top);
    const std::optional<DrawScheme> scheme = ParseDrawScheme(draws);
    if (!scheme) throw Malformed("its draws \"" + Shown(draws) + "\" are neither sequential nor keyed");
    h.Draws = *scheme;
  }
  h.Replications = static_cast<int>(WholeMember(part, "replications", 1, 1000000, top));
  const Json& shard = Member(part, "shard", top);
  h.Part.Count = static_cast<int>(WholeMember(shard, "count", 1, kMaxShards, "\"shard\""));
  // The index counts from 0, so a count of 4 allows 0 to 3; that is why the count is read first.
  h.Part.Index = static_cast<int>(WholeMember(shard, "index", 0, h.Part.Count - 1, "\"shard\""));
  const Json& options = Member(part, "options", top);
  if (h.Command == "sensitivity") {
    h.Output = Text(options, "output", "\"options\"");
    // RunsOf takes the index of this output without testing it again, so an unknown name has to be
    // refused here.
    if (!StatisticIndex(h.Output))
      throw Malformed("its output \"" + Shown(h.Output) + "\" is not a statistic of a run");
    const Json& params = Member(options, "params", "\"options\"");
    if (!params.is_array() || params.empty()) throw Malformed("its \"params\" is not a list of parameters");
    for (const Json& p : params) {
      h.Parameters.push_back({Text(p, "control", "a parameter"), Finite(Member(p, "low", "a parameter"), "a low end"),
                              Finite(Member(p, "high", "a parameter"), "a high end")});
      if (!FindControl(h.Parameters.back().Control))
        throw Malformed("its parameter \"" + Shown(h.Parameters.back().Control) + "\" is no field of a scenario");
    }
  }
  if (h.Command == "uncertainty") UncertaintyOptionsOf(options, h);
  // The seeds are there for a reader; they must be the shard's.
  const PartSeeds partSeeds(h);
  // The count is a product of numbers from the part and can be huge, but it is only compared with
  // the length of the list actually read, so nothing is allocated for it.
  const Json& seeds = List(Member(part, "seeds", top), static_cast<size_t>(partSeeds.Count()), "\"seeds\"");
  for (size_t j = 0; j < seeds.size(); ++j) {
    const uint32_t expected = partSeeds.At(static_cast<int64_t>(j));
    if (Whole(seeds[j], 0, std::numeric_limits<uint32_t>::max(), "a seed") != expected)
      throw Malformed("its seeds are not those of shard " + std::to_string(h.Part.Index) + "/" +
                      std::to_string(h.Part.Count) + " of base seed " + std::to_string(h.BaseSeed));
  }
  return h;
}

// The shard's replications of one scenario, as RunReplicationSets gave them.
ReplicationSet SetOf(const PartHeader& h, const Json& result, const std::string& where) {
  ReplicationSet set;
  set.BaseSeed = h.BaseSeed;
  set.Draws = h.Draws;
  set.Part = h.Part;
  const int size = h.Part.Size(h.Replications);
  // The part's own list was already compared with these in HeaderOf, so working them out again
  // gives the same seeds.
  for (int j = 0; j < size; ++j) set.Seeds.push_back(analysis::ReplicationSeed(h.BaseSeed, h.Part.Replication(j)));
  const Json& perReplication = Member(result, "per_replication", where);
  if (!perReplication.is_object()) throw Malformed("\"per_replication\" of " + where + " is not an object");
  const std::vector<std::string>& names = analysis::StatisticNames();
  // This loop refuses names that are not statistics, and the next one refuses a statistic that is
  // missing. Together they demand exactly the known names.
  for (const auto& item : perReplication.items())
    if (!StatisticIndex(item.key())) throw Malformed("\"" + Shown(item.key()) + "\" is not a statistic of a run");
  // Walks the known names and not the part's keys, so Values gets the order of StatisticNames
  // however the part orders its members.
  for (const std::string& name : names) {
    const auto it = perReplication.find(name);
    if (it == perReplication.end()) throw Malformed(where + " has no values of \"" + name + "\"");
    set.Values.push_back(ValuesOf(*it, static_cast<size_t>(size), "\"" + name + "\""));
  }
  for (const Json& w : List(Member(result, "warnings", where), static_cast<size_t>(size), "\"warnings\"")) {
    if (!w.is_string()) throw Malformed("a warning of " + where + " is not a text");
    set.RunWarnings.push_back(WithoutControls(w.get_ref<const std::string&>(), true));
  }
  // A part carries no retail curves for these commands; the default entries keep this list as long
  // as the seeds.
  set.RetailCurves.resize(static_cast<size_t>(size));
  return set;
}

analysis::SensitivityRuns RunsOf(const PartHeader& h, const Json& results) {
  analysis::SensitivityRuns runs;
  // One variant, and two more for each parameter: three parameters make 1 + 2 * 3 = 7 entries.
  const size_t variants = 1 + 2 * h.Parameters.size();
  // HeaderOf has refused an output that is no statistic, so there is an index to take.
  const size_t output = *StatisticIndex(h.Output);
  const int size = h.Part.Size(h.Replications);
  for (const Json& variant : List(results, variants, "\"results\"")) {
    std::vector<Problem> refused;
    const Json& problems = Member(variant, "refused", "a variant");
    if (!problems.is_array()) throw Malformed("\"refused\" of a variant is not a list");
    for (const Json& p : problems)
      refused.push_back({WithoutControls(Text(p, "control", "a problem"), false),
                         WithoutControls(Text(p, "caption", "a problem"), true),
                         WithoutControls(Text(p, "message", "a problem"), true),
                         WithoutControls(Text(p, "page", "a problem"), false)});
    ReplicationSet set;
    // A refused variant has no "values" key, and its set stays empty.
    if (refused.empty()) {
      set.BaseSeed = h.BaseSeed;
      set.Draws = h.Draws;
      set.Part = h.Part;
      for (int j = 0; j < size; ++j) set.Seeds.push_back(analysis::ReplicationSeed(h.BaseSeed, h.Part.Replication(j)));
      // Only the output is kept; the other statistics have no value.
      set.Values.assign(analysis::StatisticNames().size(), MaybeValues(static_cast<size_t>(size)));
      // Placed at the statistic's usual index, so code that looks up the output in a full set
      // finds it here too.
      set.Values[output] = ValuesOf(Member(variant, "values", "a variant"), static_cast<size_t>(size), "\"values\"");
      set.RunWarnings.resize(static_cast<size_t>(size));
      set.RetailCurves.resize(static_cast<size_t>(size));
    }
    // Both lists grow on every pass, refused or not, so that entry v of one belongs to entry v of
    // the other.
    runs.Refused.push_back(std::move(refused));
    runs.Sets.push_back(std::move(set));
  }
  return runs;
}

std::vector<double> NumbersOf(const Json& value, size_t size, const std::string& what) {
  std::vector<double> out;
  for (const Json& v : List(value, size, what)) out.push_back(Finite(v, what));
  return out;
}

// Caption and message may run over several lines and keep their line breaks; control and page are
// names and have them escaped.
std::vector<Problem> ProblemsOf(const Json& value, const std::string& where) {
  std::vector<Problem> out;
  if (!value.is_array()) throw Malformed("\"refused\" of " + where + " is not a list");
  for (const Json& p : value)
    out.push_back({WithoutControls(Text(p, "control", "a problem"), false),
                   WithoutControls(Text(p, "caption", "a problem"), true),
                   WithoutControls(Text(p, "message", "a problem"), true),
                   WithoutControls(Text(p, "page", "a problem"), false)});
  return out;
}

analysis::SampleRuns SampleOf(const PartHeader& h, const Json& sample) {
  const std::string where = "a sample";
  analysis::SampleRuns runs;
  // One number for each uncertain input of the header, in the same order; null is refused.
  runs.Inputs = NumbersOf(Member(sample, "inputs", where), h.Uncertain.size(), "a sample's \"inputs\"");
  runs.Refused = ProblemsOf(Member(sample, "refused", where), where);
  const Json& warnings = Member(sample, "warnings", where);
  if (!warnings.is_array()) throw Malformed("\"warnings\" of a sample is not a list");
  for (const Json& w : warnings) {
    if (!w.is_string()) throw Malformed("a warning of a sample is not a text");
    runs.Warnings.push_back(WithoutControls(w.get_ref<const std::string&>(), true));
  }
  if (!runs.Refused.empty()) return runs;  // a refused sample has no runs
  const MaybeValues values =
      ValuesOf(Member(sample, "values", where), analysis::StatisticNames().size(), "a sample's \"values\"");
  runs.Statistics.assign(values.begin(), values.end());
  // At most R, since a sample has only R runs that could leave the value undefined.
  runs.UndefinedLogSSR = static_cast<int>(WholeMember(sample, "undefined_log_ssr", 0, h.Replications, where));
  const Json& curve = Member(sample, "curve", where);
  // Either the sample has no curve or it has one value for each curve point of the header; a
  // partial curve is refused.
  if (!curve.is_array() || (!curve.empty() && curve.size() != static_cast<size_t>(h.CurvePoints)))
    throw Malformed("a sample's \"curve\" has neither no points nor " + std::to_string(h.CurvePoints));
  runs.RetailCurve = NumbersOf(curve, curve.size(), "a sample's \"curve\"");
  return runs;
}

// A sample's values are a bare list without names, so they are matched by position. If the order
// differed, each number would be credited to the wrong statistic without any error, hence the
// comparison name by name.
void CheckStatisticNames(const Json& results) {
  const Json& names =
      List(Member(results, "statistics", "the results"), analysis::StatisticNames().size(), "\"statistics\"");
  for (size_t s = 0; s < names.size(); ++s)
    if (!names[s].is_string() || names[s].get_ref<const std::string&>() != analysis::StatisticNames()[s])
      throw Malformed("its \"statistics\" are not this torv-run's statistics in their order");
}

// The samples of `part` of a generation (the prior sample without ABC), at
// the points the plan gives them: the earlier generations, weighed, give
// the proposals of the next.
analysis::SampleSet SamplesOf(const PartHeader& h, const Json& samples, analysis::Shard part,
                              const std::vector<analysis::AbcGeneration>& earlier) {
  analysis::UncertaintyPlan plan = UncertaintyPlanOf(h);
  // The number of earlier generations is the index of this one: with none before it the plan is
  // that of generation 0, with two before it that of generation 2.
  if (h.Abc) plan = analysis::GenerationPlan(plan, static_cast<int>(earlier.size()));
  analysis::SampleSet set;
  set.Part = part;
  set.OwnSeeds = plan.OwnSeeds;
  // The points cover the whole generation, while Runs below holds only the samples of `part`.
  set.Points = h.Abc ? analysis::NextPoints(plan, earlier) : analysis::PriorPoints(plan);
  // Lists the R seeds of sample 0. When OwnSeeds is set, the other samples have seeds of their
  // own, which SampleSeed gives from the sample's number.
  for (int r = 0; r < h.Replications; ++r) set.Seeds.push_back(analysis::SampleSeed(plan, 0, r));
  // An empty list is accepted only where the shard has no samples.
  const size_t size = static_cast<size_t>(part.Size(h.Samples));
  for (const Json& sample : List(samples, size, "\"samples\"")) set.Runs.push_back(SampleOf(h, sample));
  return set;
}

// An ABC part's whole generations before its own, weighed in order.
std::vector<analysis::AbcGeneration> EarlierOf(const PartHeader& h, const Json& earlier) {
  std::vector<analysis::AbcGeneration> generations;
  for (const Json& generation : List(earlier, static_cast<size_t>(h.Generation), "\"earlier\"")) {
    // The default shard stands for the whole generation. `generations` holds those already read,
    // and its size tells SamplesOf which one this is, so the list has to be walked in order and
    // each generation added before the next is read.
    analysis::SampleSet set = SamplesOf(h, Member(generation, "samples", "an earlier generation"), {}, generations);
    if (const std::optional<Problem> none =
            analysis::AddGeneration(UncertaintyPlanOf(h), *h.Abc, generations, std::move(set)))
      throw Malformed("it continues from generations of which one kept no sample (" + none->Message + ")");
  }
  return generations;
}

// The counterpart of SampleOf: a refused sample gets its inputs, problems and warnings but none of
// the three result keys, and the reader does not look for them.
Json SamplesJson(const analysis::SampleSet& set) {
  Json samples = Json::array();
  for (const analysis::SampleRuns& runs : set.Runs) {
    Json refused = Json::array();
    for (const Problem& p : runs.Refused) refused.push_back(ProblemJson(p));
    Json sample{{"inputs", runs.Inputs}, {"refused", std::move(refused)}, {"warnings", runs.Warnings}};
    if (runs.Refused.empty()) {
      sample["values"] = ValueList(MaybeValues(runs.Statistics.begin(), runs.Statistics.end()));
      sample["undefined_log_ssr"] = runs.UndefinedLogSSR;
      sample["curve"] = runs.RetailCurve;
    }
    samples.push_back(std::move(sample));
  }
  return samples;
}

}  // namespace

namespace {

// The GNU build ID the linker wrote into the running program: a hash of the
// linked program, read from memory in an instant where hashing the file
// takes seconds for a sanitizer build. Empty when there is none.
std::string LinkerBuildId() {
  std::string id;
  // Calls the function below for each loaded object until it returns something other than 0. It
  // has no captures, because the C interface takes a plain function pointer; the string comes in
  // through the last argument.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // The first object listed is the program itself.
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          // The header's address is relative to where the program was loaded, so the load address
          // is added.
          const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
          const unsigned char* end = at + segment.p_memsz;
          while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            // Copied out rather than read through a cast pointer, so the bytes need no particular
            // alignment.
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and descriptor are each padded to a multiple of 4 bytes: a length of 5 takes (5
            // + 3) & ~3 = 8, and a length of 4 stays 4.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
            const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
            // A note that claims to reach past its segment ends the walk before its name or
            // descriptor is read.
            if (next > end) break;
            // The name's length of 4 counts its closing zero byte, so the comparison covers that
            // byte as well.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
              static const char kHex[] = "0123456789abcdef";
              auto& text = *static_cast<std::string*>(out);
              // Two digits a byte: a 20-byte ID gives 40 digits, the even count IsBuild asks for.
              for (unsigned k = 0; k < note.n_descsz; ++k) {
                text += kHex[desc[k] >> 4];
                text += kHex[desc[k] & 15];
              }
              return 1;
            }
            at = next;
          }
        }
        return 1;  // only the program itself is looked at
      },
      &id);
  return id;
}

}  // namespace

// The prefix tells the two kinds of identity apart, and IsBuild has to accept both. An empty
// result means that the program file could not be read and the reason is already printed.
std::optional<std::string> ThisBuild() {
  if (std::string id = LinkerBuildId(); !id.empty()) return "gnu-build-id:" + id;
  // No build ID: the kernel's link to the running program's file, wherever
  // it was started from, hashed whole.
  const FileBytes program = ReadBoundedFile("/proc/self/exe", kMaxPartBytes, "program file of torv-run");
  if (!program.Bytes) {
    PrintError(program.Error);
    return std::nullopt;
  }
  return "sha256:" + Sha256Hex(*program.Bytes);
}

// Writes one entry of results for each set, in the order of the header's scenarios, since the
// reader pairs them by position.
std::string ReplicationsPart(const PartHeader& header, const std::vector<ReplicationSet>& sets) {
  Json part = HeaderJson(header);
  Json results = Json::array();
  const std::vector<std::string>& names = analysis::StatisticNames();
  for (const ReplicationSet& set : sets) {
    Json perReplication = Json::object();
    for (size_t s = 0; s < names.size() && s < set.Values.size(); ++s)
      perReplication[names[s]] = ValueList(set.Values[s]);
    Json warnings = Json::array();
    // One text for each seed, with "" where a run left none, because SetOf refuses a warnings list
    // that is shorter than the shard.
    for (size_t j = 0; j < set.Seeds.size(); ++j)
      warnings.push_back(j < set.RunWarnings.size() ? set.RunWarnings[j] : std::string());
    results.push_back(Json{{"per_replication", std::move(perReplication)}, {"warnings", std::move(warnings)}});
  }
  part["results"] = std::move(results);
  return part.dump() + "\n";
}

std::string SensitivityPart(const PartHeader& header, const analysis::SensitivityRuns& runs) {
  Json part = HeaderJson(header);
  Json results = Json::array();
  const std::optional<size_t> output = StatisticIndex(header.Output);
  for (size_t v = 0; v < runs.Sets.size(); ++v) {
    Json refused = Json::array();
    // Refusal decides the shape of the entry: a refused variant lists its problems, any other has
    // an empty list and the values of the output statistic.
    const bool wasRefused = v < runs.Refused.size() && !runs.Refused[v].empty();
    if (wasRefused)
      for (const Problem& p : runs.Refused[v]) refused.push_back(ProblemJson(p));
    Json variant{{"refused", std::move(refused)}};
    if (!wasRefused && output && *output < runs.Sets[v].Values.size())
      variant["values"] = ValueList(runs.Sets[v].Values[*output]);
    results.push_back(std::move(variant));
  }
  part["results"] = std::move(results);
  return part.dump() + "\n";
}

std::string UncertaintyPart(const PartHeader& header, const analysis::SampleSet& set,
                            const std::vector<analysis::AbcGeneration>& earlier) {
  Json part = HeaderJson(header);
  Json names = Json::array();
  // The names are written once for all samples, whose values are then plain lists in this order;
  // CheckStatisticNames compares them on reading.
  for (const std::string& name : analysis::StatisticNames()) names.push_back(name);
  Json results{{"statistics", std::move(names)}};
  // With ABC the key is written even when there is no earlier generation, since the reader
  // requires it. Only the samples go out; the weights are worked out again by EarlierOf.
  if (header.Abc) {
    Json generations = Json::array();
    for (const analysis::AbcGeneration& g : earlier) generations.push_back(Json{{"samples", SamplesJson(g.Set)}});
    results["earlier"] = std::move(generations);
  }
  results["samples"] = SamplesJson(set);
  part["results"] = std::move(results);
  return part.dump() + "\n";
}

ReadPartResult ParsePart(const std::string& text, const std::string& path) {
  const std::string foreign = "\"" + Shown(path) + "\" is not a part of a sharded torv-run analysis: ";
  // The budget grows with the text, and the added 1 MiB (1 << 20 bytes) leaves a very small part
  // enough room. Both limits act while the text is parsed, before a full tree exists.
  BoundedPartBuilder builder(kPartMemoryFactor * static_cast<long long>(text.size()) + (1 << 20));
  if (!Json::sax_parse(text, &builder)) return {std::nullopt, foreign + WithoutControls(builder.Error(), false) + "."};
  Json& json = builder.Root();
  // Tested apart from the header's checks so that some other JSON file gets a message saying what
  // a part is.
  if (!json.is_object() || !json.contains("torv_part"))
    return {std::nullopt, foreign + "it has no \"torv_part\" key (a part is what a --shard run writes)."};
  try {
    PartFile part;
    part.File = path;
    // Has to come first: the command in it picks the branch below, and its counts give the lengths
    // that the results are held to.
    part.Header = HeaderOf(json);
    const Json& results = Member(json, "results", "the part");
    if (part.Header.Command == "sensitivity") {
      part.Runs = RunsOf(part.Header, results);
    } else if (part.Header.Command == "uncertainty") {
      CheckStatisticNames(results);
      if (part.Header.Abc) {
        const Json& earlier = Member(results, "earlier", "the results");
        // Hashes the value written out again, not the bytes of the file, so blanks between the
        // tokens do not change the hash. The order of the keys does, because this JSON type keeps
        // it.
        part.EarlierSha256 = Sha256Hex(earlier.dump());
        part.Earlier = EarlierOf(part.Header, earlier);
      }
      // The earlier generations must be complete by now, as the points of this one are drawn from
      // them; without ABC the list is empty.
      part.Samples = SamplesOf(part.Header, Member(results, "samples", "the results"), part.Header.Part, part.Earlier);
    } else {
      // Makes sure that there is a scenario for each result before the loop uses k on both lists.
      List(results, part.Header.Scenarios.size(), "\"results\"");
      for (size_t k = 0; k < results.size(); ++k)
        part.Sets.push_back(SetOf(part.Header, results[k], "the results of " + Shown(part.Header.Scenarios[k].Path)));
    }
    return {std::move(part), {}};
  } catch (const Malformed& e) {
    // The reason may quote texts from the part, so it is escaped once more as a whole, line breaks
    // included.
    return {std::nullopt, foreign + WithoutControls(e.what(), false) + "."};
  } catch (const Json::exception& e) {  // a kind the checks above let through
    return {std::nullopt, foreign + Shown(e.what()) + "."};
  }
}

ReadPartResult ReadPart(const std::string& path) {
  const FileBytes file = ReadBoundedFile(path, kMaxPartBytes, "part file");
  // A file that cannot be read gives the reader's own message; only a file that was read can be
  // called no part.
  if (!file.Bytes) return {std::nullopt, file.Error};
  return ParsePart(*file.Bytes, path);
}

// Holds neither the shard nor the ABC generation. With ABC, callers pass the result through
// GenerationPlan to get the plan of one generation.
analysis::UncertaintyPlan UncertaintyPlanOf(const PartHeader& header) {
  analysis::UncertaintyPlan plan;
  plan.Inputs = header.Uncertain;
  plan.Samples = header.Samples;
  plan.Replications = header.Replications;
  plan.BaseSeed = header.BaseSeed;
  plan.Draws = header.Draws;
  plan.CurvePoints = header.CurvePoints;
  return plan;
}

// Parameters and output are filled only for a sensitivity part, so the plan has meaning for that
// command alone.
analysis::SensitivityPlan SensitivityPlanOf(const PartHeader& header) {
  analysis::SensitivityPlan plan;
  plan.Parameters = header.Parameters;
  plan.Output = header.Output;
  plan.Replications = header.Replications;
  plan.BaseSeed = header.BaseSeed;
  plan.Draws = header.Draws;
  return plan;
}

}  // namespace torv::cli
