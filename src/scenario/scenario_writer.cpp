/*
 * Turns a scenario into the text of its file and puts that text on disk. The range check and the
 * text both walk the records that ScenarioRecords lists over a copy of the scenario. Saving runs
 * the check first, and only when it finds no problem is the text built and handed to
 * ReplaceFileContents.
 */
#include "scenario/scenario_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/file_replacement.h"
#include "support/number_text.h"
#include "scenario/scenario_layout.h"

namespace torv {
namespace {

using K = ScenarioValueKind;

// The text a"b comes out as "a""b". Commas and line breaks need no escape, since they stand inside
// the quotes.
void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// Kind selects which member is dereferenced, and nothing tests that it is set, so the layout must
// pair each kind with its own member.
void AppendValue(std::string& out, const ScenarioValue& v) {
  switch (v.Kind) {
    case K::Text:
      AppendQuoted(out, *v.Text);
      break;
    case K::Number:
      out += FormatGeneral15Readable(*v.Number);
      break;
    case K::Integer:
    case K::MonthlyCount:
    case K::CheckState:
      out += std::to_string(*v.Integer);
      break;
    case K::HoldState:
      out += std::to_string(*v.Hold);
      break;
    case K::Logical:
      out += *v.Logical ? "#TRUE#" : "#FALSE#";
      break;
  }
}

// Widens the numeric kinds to double so that one range check serves them all; texts and logicals
// stand as 0.
double NumericValue(const ScenarioValue& v) {
  switch (v.Kind) {
    case K::Number:
      return *v.Number;
    case K::Integer:
    case K::MonthlyCount:
    case K::CheckState:
      return *v.Integer;
    case K::HoldState:
      return *v.Hold;
    case K::Text:
    case K::Logical:
      return 0;
  }
  return 0;
}

}  // namespace

std::string ScenarioText(const ScenarioFile& file) {
  ScenarioFile copy = file;  // the layout binds to a mutable value; nothing is changed
  std::string out;
  out.reserve(4096);
  for (const ScenarioRecord& record : ScenarioRecords(copy)) {
    if (record.IsLabel()) {
      AppendQuoted(out, record.Label);
    } else {
      for (size_t i = 0; i < record.Values.size(); ++i) {
        if (i > 0) out.push_back(',');
        AppendValue(out, record.Values[i]);
      }
    }
    out += "\r\n";
  }
  return out;
}

// Stops at the first value with a problem, in record order, so the message names one value even
// when several are out of range.
std::string UnreadableValue(const ScenarioFile& file) {
  ScenarioFile copy = file;
  for (const ScenarioRecord& record : ScenarioRecords(copy)) {
    for (const ScenarioValue& v : record.Values) {
      const double value = NumericValue(v);
      std::string problem = ScenarioRangeProblem(v.Kind, value);
      if (problem.empty()) continue;
      std::string caption = CaptionOf(v.Control);
      return "record " + std::to_string(record.Number) + " (" + std::string(record.Content) +
             "): " + (caption.empty() ? std::string() : caption + " ") + "(" + std::string(v.Control) + ") " + problem +
             " to be read back; it is " + FormatRoundTrip(value) + ".";
    }
  }
  return {};
}

FileOutcome WriteScenarioFile(const ScenarioFile& file, const std::string& path) {
  // Checked before the target is touched, so a refused scenario leaves an existing file alone.
  if (std::string problem = UnreadableValue(file); !problem.empty())
    return {"Cannot save the scenario file \"" + path + "\": " + problem};
  return {ReplaceFileContents(path, ScenarioText(file), "scenario file")};
}

}  // namespace torv
