#pragma once
// The one table that knows the input controls of a scenario: for every field
// of the ParameterSet its control name, its caption and page on the window,
// how it is held, what values mean something, its unit and a line on what it
// is. Reading, display, New, the scenario file, the run checks, the messages
// and the window's hints all walk this table.
//
// Captions are kept exactly as the window shows them, odd spellings and
// doubled spaces included ("Contamintion", "Std, Dev.", "forTime",
// "Fraction  produced"): users and their saved screenshots know them so.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/refusal.h"
#include "inputs/parameter_fields.h"

namespace torv {

// Control names of the scenario settings that are not ParameterSet fields.
namespace control {
inline constexpr const char* kRunName = "txtRunName";
inline constexpr const char* kAuthors = "txtAuthors";
inline constexpr const char* kDate = "txtDate";
inline constexpr const char* kDescription = "txtDescription";
inline constexpr const char* kFCSRandom = "optFCSRandom";
inline constexpr const char* kFCSSystematic = "optFCSSystematic";
inline constexpr const char* kLotRandom = "optLotRandom";
inline constexpr const char* kLotSystematic = "optLotSystematic";
inline constexpr const char* kCalibrateDeliMeats = "optCalibrateDeliMeats";
inline constexpr const char* kCalibrateFrankfurters = "optCalibrateFrankfurters";
inline constexpr const char* kOutputFile = "txtOutputFile";  // also a ParameterSet field, named where paths are checked
}  // namespace control

// Suffix of a plant size's control names ("Large", "Small", "VerySmall").
std::string_view PlantSizeSuffix(int size);

// The input pages, numbered as the window's tabs (0 = Project).
enum class InputPage : int {
  Project = 0,
  PlantData = 1,
  Contamination = 2,
  PostProcessing = 3,
  Advanced = 4,
  Simulation = 5
};

// The page's caption without its access key ("Plant Data").
std::string_view PageName(InputPage page);

// What values of a number field mean something. Anything outside is refused
// at Run; a scenario may still hold it.
enum class Domain {
  AnyNumber,    // log-scale means, growth, lags of product results: any finite number
  Share,        // shares, efficiencies, probabilities, reductions: 0 to 1
  NonNegative,  // masses, standard deviations, areas, sample sizes, counts: 0 or more
  Text,         // free text
  State,        // a check box
};

struct ControlSpec {
  std::string_view Name;     // txtLotMassMeanLarge
  std::string_view Context;  // the frame or group that gives the caption its sense; may be empty
  std::string_view Label;    // the caption beside the field, exactly as shown
  int Size = 0;              // plant size of a per-size field (Large..VerySmall), 0 otherwise
  InputPage Page;
  FieldKind Kind;
  Domain Allowed;
  std::string_view Unit;     // "lb", "log10 d"; empty when none
  std::string_view Meaning;  // one line for the field's hint
  int ClearedState = 0;      // the state File, New gives a check box

  double& (*Real)(ParameterSet&) = nullptr;
  int32_t& (*Count)(ParameterSet&) = nullptr;  // Count and Check
  int16_t& (*Flag)(ParameterSet&) = nullptr;   // HoldFlag
  std::string& (*Text)(ParameterSet&) = nullptr;

  // "Mean Lot Mass (lb) (Large)", "Plant Size Distribution, Fraction  produced (0-1) (Large)".
  std::string Caption() const;
  // "must be a number from 0 to 1", "must be 0 or more", ... for messages and hints.
  std::string AllowedText() const;
  // The hint shown over the field: meaning, unit and allowed range.
  std::string Hint() const;
};

// Every ParameterSet control in the order the fields are shown and cleared.
std::span<const ControlSpec> ParameterControls();

// The control of that name, or null.
const ControlSpec* FindControl(std::string_view name);

// Whether the control holds a number (a real or a whole count): the fields an
// analysis may calibrate, vary or make uncertain.
bool IsNumberField(const ControlSpec& c);
// The number field of that name, or null (also for a control of another kind).
const ControlSpec* FindNumberField(std::string_view name);

// The control that holds `value`, a member of `params` (&params.NLots,
// &params.LotMassMean[Small]), or null. Checks name the field this way,
// without spelling its control name.
const ControlSpec* ControlHolding(const ParameterSet& params, const void* value);
// The control that holds the field the engine names, or null.
const ControlSpec* ControlOf(FieldId field);
// Its name and caption, empty when no control holds the value.
std::string NameOf(const ParameterSet& params, const void* value);
std::string CaptionOf(const ParameterSet& params, const void* value);

// One record of a scenario file: a label, or the controls whose values it
// holds, in file order. How each value is held comes from the catalogue (or,
// for the run information and the option buttons, from the scenario itself).
struct ScenarioRecordSpec {
  std::string_view Label;
  std::string_view Content;  // what a value record holds, for messages
  std::vector<std::string_view> Controls;
  bool MonthlyCounts = false;  // counts written 32-bit but read back as 16-bit
};
const std::vector<ScenarioRecordSpec>& ScenarioRecordSpecs();

// Pairs whose first value must not exceed the second (swabbed area, RTE
// sample, reduction per plant size, packaging efficiency, FCS area).
struct MinMaxPair {
  std::string_view Min, Max;
};
std::span<const MinMaxPair> MinMaxPairs();

}  // namespace torv
