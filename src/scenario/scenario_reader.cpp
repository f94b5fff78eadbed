/*
 * Parses scenario text into a ScenarioFile, or into one message saying where and why it failed.
 * The record table sets the pace: for each expected value, FieldReader supplies the next token and
 * Store converts it and writes it through the record's pointer. Field order therefore decides
 * which value a token belongs to, and line breaks serve only as separators. The first problem ends
 * the parse, and the partly filled ScenarioFile is dropped.
 */
#include "scenario/scenario_reader.h"

#include <charconv>

#include "support/bounded_file.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "scenario/scenario_layout.h"

namespace torv {
namespace {

using K = ScenarioValueKind;

// Quoted is kept because Store refuses quoted text where a number or logical is expected, so "12"
// in quotes is not read as 12.
struct Token {
  bool Quoted = false;
  std::string Text;
};

// Splits the file into fields. A quoted field runs to its closing quote (a
// doubled quote inside stands for one quote), so commas and line breaks in it
// do not split it; an unquoted field runs to the next comma or line end.
class FieldReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit FieldReader(std::string_view text) : s_(text) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark left by a text editor
  }

  enum class Status { Field, EndOfFile, Malformed };

  // Skips blanks and line ends, then takes one field and at most one comma after it. So "1,,2"
  // gives 1, an empty field and 2, while a comma at a line end adds no empty field, because the
  // next call skips the line break.
  Status Next(Token& token, std::string& problem) {
    while (pos_ < s_.size() && IsSpaceOrLineEnd(s_[pos_])) ++pos_;
    if (pos_ >= s_.size()) return Status::EndOfFile;
    // Quoted appends to the token character by character, so text from the previous field has to
    // be cleared first.
    token = {};
    if (s_[pos_] == '"') return Quoted(token, problem);
    token.Quoted = false;
    const size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
    size_t end = pos_;
    while (end > start && IsSpace(s_[end - 1])) --end;
    token.Text.assign(s_.substr(start, end - start));
    if (pos_ < s_.size() && s_[pos_] == ',') ++pos_;
    return Status::Field;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t'; }
  static bool IsSpaceOrLineEnd(char c) { return IsSpace(c) || c == '\r' || c == '\n'; }

  // Expects pos_ to be on the opening quote. The content "a ""b"", c" comes out as a "b", c with
  // its comma kept.
  Status Quoted(Token& token, std::string& problem) {
    token.Quoted = true;
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size()) {
        problem = "the text has no closing quote";
        return Status::Malformed;
      }
      const char c = s_[pos_++];
      if (c != '"') {
        token.Text.push_back(c);
      } else if (pos_ < s_.size() && s_[pos_] == '"') {
        token.Text.push_back('"');
        ++pos_;
      } else {
        break;
      }
    }
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
    // A line end is left in place for the next call to skip; a comma is consumed here, or the next
    // call would read it as an empty field.
    if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n') return Status::Field;
    if (s_[pos_] == ',') {
      ++pos_;
      return Status::Field;
    }
    problem = "the text \"" + Excerpt(token.Text) + "\" is followed by other characters before the next comma";
    return Status::Malformed;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

std::string Shown(const Token& token) {
  std::string text = Excerpt(token.Text);
  if (token.Quoted) return "the text \"" + text + "\"";
  if (text.empty()) return "an empty field";
  return "\"" + text + "\"";
}

// A numeral as the writer writes it: sign, digits, one ".", exponent E or D.
bool ParseNumeral(std::string_view text, double& value) {
  // The numeral is rebuilt in the form from_chars accepts, without a plus sign and with "e" for
  // the exponent: "+1.5D+03" becomes "1.5e+03" and gives 1500.
  std::string numeral;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') numeral.push_back('-');
    ++i;
  }
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else break;
    numeral.push_back(c);
  }
  // Rejects an empty text, a lone sign and a lone point; it also guarantees that numeral has a
  // character to look at below.
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    numeral.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) numeral.push_back(text[i++]);
    bool expDigits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      numeral.push_back(text[i]);
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  // Anything left over fails the whole numeral, so "2o000" is refused instead of being read as 2.
  if (i != text.size()) return false;
  const char* first = numeral.data();
  if (*first == '-') ++first;  // from_chars takes no sign for the magnitude part below
  double magnitude = 0;
  auto [ptr, ec] = std::from_chars(first, numeral.data() + numeral.size(), magnitude);
  // A magnitude outside the range of double, such as 1E999, is refused here, and value stays
  // untouched.
  if (ec != std::errc() || ptr != numeral.data() + numeral.size()) return false;
  value = numeral[0] == '-' ? -magnitude : magnitude;
  return true;
}

bool ParseLogical(std::string_view text, bool& value) {
  // Only the text is raised to upper case, so the word passed in must already be upper case.
  auto equalsIgnoringCase = [text](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if ((text[i] >= 'a' && text[i] <= 'z' ? text[i] - 'a' + 'A' : text[i]) != word[i]) return false;
    return true;
  };
  if (equalsIgnoringCase("#TRUE#")) value = true;
  else if (equalsIgnoringCase("#FALSE#")) value = false;
  else return false;
  return true;
}

// Stores one token into its value, or says why it does not fit.
std::string Store(const Token& token, const ScenarioValue& v) {
  // Text takes the token as it is, quoted or not, so no format or range check applies.
  if (v.Kind == K::Text) {
    *v.Text = token.Text;
    return {};
  }
  if (v.Kind == K::Logical) {
    if (token.Quoted || !ParseLogical(token.Text, *v.Logical))
      return "expected #TRUE# or #FALSE#, found " + Shown(token) + ".";
    return {};
  }
  double value = 0;
  if (token.Quoted || !ParseNumeral(token.Text, value))
    return std::string(v.Kind == K::Number ? "expected a number" : "expected a whole number") + ", found " +
           Shown(token) + ".";
  // The range check has to come before the casts below: converting a double that does not fit the
  // integer type is undefined, and a fraction would be cut off silently.
  if (std::string problem = ScenarioRangeProblem(v.Kind, value); !problem.empty()) {
    std::string caption = CaptionOf(v.Control);
    return (caption.empty() ? std::string() : caption + " ") + "(" + std::string(v.Control) + ") " + problem +
           "; it is " + Excerpt(token.Text) + ".";
  }
  switch (v.Kind) {
    case K::Number:
      *v.Number = value;
      break;
    case K::Integer:
    case K::MonthlyCount:
    case K::CheckState:
      *v.Integer = static_cast<int32_t>(value);
      break;
    case K::HoldState:
      *v.Hold = static_cast<int16_t>(value);
      break;
    case K::Text:
    case K::Logical:
      break;
  }
  return {};
}

// The field index counts from 0 but is shown from 1, and it is left out when the record has a
// single value.
std::string Where(const ScenarioRecord& record, size_t field) {
  std::string where = "record " + std::to_string(record.Number);
  if (record.IsLabel()) return where + " (label)";
  where += " (" + std::string(record.Content) + ")";
  if (record.Values.size() > 1) where += ", field " + std::to_string(field + 1);
  return where;
}

}  // namespace

ParsedScenario ParseScenarioText(std::string_view text, const std::string& fileName) {
  auto fail = [&fileName](const std::string& why) {
    return ParsedScenario{std::nullopt, "Cannot read the scenario file \"" + fileName + "\": " + why};
  };
  ScenarioFile file;
  FieldReader reader(text);
  Token token;
  std::string problem;
  // The records point into file, so each Store call fills it directly; file must stay in place
  // until the loop is done and is moved out only afterwards.
  for (const ScenarioRecord& record : ScenarioRecords(file)) {
    // A label takes up one field in the file although it has no value to store, so it must still
    // be read to keep later fields aligned.
    const size_t fields = record.IsLabel() ? 1 : record.Values.size();
    for (size_t i = 0; i < fields; ++i) {
      switch (reader.Next(token, problem)) {
        case FieldReader::Status::EndOfFile:
          return fail("the file ends early, at " + Where(record, i) + "; a scenario file has " +
                      std::to_string(kScenarioRecords) + " records.");
        case FieldReader::Status::Malformed:
          return fail(Where(record, i) + ": " + problem + ".");
        case FieldReader::Status::Field:
          break;
      }
      if (record.IsLabel()) continue;  // labels are read and discarded
      if (std::string why = Store(token, record.Values[i]); !why.empty()) return fail(Where(record, i) + ": " + why);
    }
  }
  return {std::move(file), {}};
}

ParsedScenario ReadScenarioFile(const std::string& path) {
  FileBytes file = ReadBoundedFile(path, kMaxScenarioFileBytes, "scenario file");
  // A read failure passes on the error text as it came, without the prefix that parse failures
  // get.
  if (!file.Bytes) return {std::nullopt, std::move(file.Error)};
  return ParseScenarioText(*file.Bytes, path);
}

}  // namespace torv
