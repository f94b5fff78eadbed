/*
 * Builds the record table by joining the record specifications with pointers into one
 * ScenarioFile. Each control name is looked up in the catalogue first and bound to its
 * ParameterSet member; a name not found there is matched against the run information and option
 * settings. ScenarioRangeProblem goes with the table: it decides from a value's kind whether a
 * number fits the bound member.
 */
#include "scenario/scenario_layout.h"

#include <cmath>

#include "inputs/control_catalogue.h"

namespace torv {
namespace {

using K = ScenarioValueKind;

// The scenario settings that are not ParameterSet fields.
ScenarioValue ScenarioSetting(std::string_view name, ScenarioFile& f) {
  // Each row sets exactly one of the two member pointers, and the lookup below uses the non-null
  // one to choose between Text and Logical.
  const struct {
    const char* Name;
    std::string ScenarioFile::*Text;
    bool ScenarioFile::*Logical;
  } settings[] = {
      {control::kRunName, &ScenarioFile::RunName, nullptr},
      {control::kAuthors, &ScenarioFile::Authors, nullptr},
      {control::kDate, &ScenarioFile::Date, nullptr},
      {control::kDescription, &ScenarioFile::Description, nullptr},
      {control::kFCSRandom, nullptr, &ScenarioFile::FCSRandom},
      {control::kFCSSystematic, nullptr, &ScenarioFile::FCSSystematic},
      {control::kLotRandom, nullptr, &ScenarioFile::LotRandom},
      {control::kLotSystematic, nullptr, &ScenarioFile::LotSystematic},
      {control::kCalibrateDeliMeats, nullptr, &ScenarioFile::CalibrateDeliMeats},
      {control::kCalibrateFrankfurters, nullptr, &ScenarioFile::CalibrateFrankfurters},
  };
  for (const auto& s : settings) {
    if (name != s.Name) continue;
    if (s.Text) return {K::Text, name, &(f.*s.Text)};
    return {K::Logical, name, nullptr, nullptr, nullptr, nullptr, &(f.*s.Logical)};
  }
  return {K::Text, name};
}

ScenarioValue ParameterValue(const ControlSpec& c, ParameterSet& p, bool monthlyCount) {
  switch (c.Kind) {
    case FieldKind::Real:
      return {K::Number, c.Name, nullptr, &c.Real(p)};
    case FieldKind::Count:
      // Both kinds bind the same 32-bit member; only the kind differs, and with it the range
      // ScenarioRangeProblem accepts.
      return {monthlyCount ? K::MonthlyCount : K::Integer, c.Name, nullptr, nullptr, &c.Count(p)};
    case FieldKind::Check:
      return {K::CheckState, c.Name, nullptr, nullptr, &c.Count(p)};
    case FieldKind::HoldFlag:
      return {K::HoldState, c.Name, nullptr, nullptr, nullptr, &c.Flag(p)};
    case FieldKind::Text:
      return {K::Text, c.Name, &c.Text(p)};
  }
  return {K::Text, c.Name};
}

}  // namespace

// The records hold raw pointers into f, so f must outlive them, and writing through a record
// changes f directly.
std::vector<ScenarioRecord> ScenarioRecords(ScenarioFile& f) {
  std::vector<ScenarioRecord> out;
  out.reserve(kScenarioRecords);
  for (const ScenarioRecordSpec& spec : ScenarioRecordSpecs()) {
    // Numbers follow the position in the output: the first record is made while out is empty and
    // gets 1.
    ScenarioRecord record{static_cast<int>(out.size()) + 1, spec.Label, spec.Content, {}};
    for (std::string_view name : spec.Controls) {
      const ControlSpec* c = FindControl(name);
      record.Values.push_back(c ? ParameterValue(*c, f.Params, spec.MonthlyCounts) : ScenarioSetting(name, f));
    }
    out.push_back(std::move(record));
  }
  return out;
}

std::string ScenarioRangeProblem(ScenarioValueKind kind, double value) {
  // NaN fails the floor comparison and infinities fail the bounds, so neither gets through. For a
  // check state, 2 passes, 1.5 fails as not whole and 3 fails as too large.
  auto whole = [value](double lo, double hi) { return value == std::floor(value) && value >= lo && value <= hi; };
  switch (kind) {
    case K::Number:
      return std::isfinite(value) ? std::string() : std::string("must be a finite number");
    case K::Integer:
      return whole(-2147483648.0, 2147483647.0) ? std::string()
                                                : std::string("must be a whole number from -2147483648 to 2147483647");
    case K::MonthlyCount:
      return whole(kMinMonthlyCount, kMaxMonthlyCount) ? std::string()
                                                       : std::string("must be a whole number from -32768 to 32767");
    case K::HoldState:
    case K::CheckState:
      return whole(0, kMaxCheckState) ? std::string()
                                      : std::string("must be a check-box state: 0 (clear), 1 (ticked) or 2 (greyed)");
    case K::Text:
    case K::Logical:
      return {};
  }
  return {};
}

}  // namespace torv
