/*
 * Connects the input fields, the ScenarioFile value and the file itself. Saving collects the
 * fields into a ScenarioFile and hands it to the writer; loading parses a file into one and then
 * applies it to the fields. RunInputsOfScenario takes a third path, from a ScenarioFile straight
 * to run inputs, and has to settle option pairs and check states the same way the fields would.
 */
#include "scenario/scenario_io.h"

#include <cstdint>
#include <vector>

#include "inputs/parameter_fields.h"
#include "scenario/parameter_display.h"
#include "scenario/scenario_reader.h"

namespace torv {
namespace {

// An option pair set the way option buttons behave: selecting one clears the
// other; clearing both is not possible, so the pair then keeps its state.
void SetOptionPair(Fields& fields, const char* first, bool firstValue, const char* second, bool secondValue) {
  if (!firstValue && !secondValue) return;
  // When both are true the second button wins, as if the two had been selected in file order: the
  // first is set false, the second true.
  fields.SetOption(first, firstValue && !secondValue);
  fields.SetOption(second, secondValue);
}

}  // namespace

ScenarioFile ScenarioFromFields(const Fields& fields) {
  ScenarioFile s;
  s.RunName = std::string(fields.TextOf(control::kRunName));
  s.Authors = std::string(fields.TextOf(control::kAuthors));
  s.Date = std::string(fields.TextOf(control::kDate));
  s.Description = std::string(fields.TextOf(control::kDescription));
  ReadParameters(fields, s.Params);
  s.FCSRandom = fields.OptionOf(control::kFCSRandom);
  s.FCSSystematic = fields.OptionOf(control::kFCSSystematic);
  s.LotRandom = fields.OptionOf(control::kLotRandom);
  s.LotSystematic = fields.OptionOf(control::kLotSystematic);
  s.CalibrateDeliMeats = fields.OptionOf(control::kCalibrateDeliMeats);
  s.CalibrateFrankfurters = fields.OptionOf(control::kCalibrateFrankfurters);
  return s;
}

FileOutcome SaveScenario(const Fields& fields, const std::string& path) {
  return WriteScenarioFile(ScenarioFromFields(fields), path);
}

std::optional<CalibrationProduct> ApplyScenario(const ScenarioFile& s, Fields& fields) {
  fields.SetText(control::kRunName, s.RunName);
  fields.SetText(control::kAuthors, s.Authors);
  fields.SetText(control::kDate, s.Date);
  fields.SetText(control::kDescription, s.Description);
  SetOptionPair(fields, control::kFCSRandom, s.FCSRandom, control::kFCSSystematic, s.FCSSystematic);
  SetOptionPair(fields, control::kLotRandom, s.LotRandom, control::kLotSystematic, s.LotSystematic);
  SetOptionPair(fields, control::kCalibrateDeliMeats, s.CalibrateDeliMeats, control::kCalibrateFrankfurters,
                s.CalibrateFrankfurters);
  ShowParameters(s.Params, fields);
  return SelectedProduct(s);
}

std::optional<CalibrationProduct> SelectedProduct(const ScenarioFile& s) {
  // Frankfurters is tested first so that a file with both set reports the same product that
  // SetOptionPair leaves selected.
  if (s.CalibrateFrankfurters) return CalibrationProduct::Frankfurters;
  if (s.CalibrateDeliMeats) return CalibrationProduct::DeliMeats;
  return std::nullopt;
}

RunInputs RunInputsOfScenario(const ScenarioFile& s) {
  RunInputs in;
  ParameterSet source = s.Params;  // the bindings hand out mutable references; nothing is changed
  const std::vector<FieldBinding> from = BindFields(source);
  const std::vector<FieldBinding> to = BindFields(in.Params);
  // Entries are paired by index, which holds because both lists come from BindFields; its order
  // must not depend on the values in the set.
  for (size_t i = 0; i < to.size(); ++i) {
    switch (to[i].Kind) {
      case FieldKind::Real:
        *to[i].Real = *from[i].Real;
        break;
      case FieldKind::Count:
        *to[i].Count = *from[i].Count;
        break;
      case FieldKind::Check:
        StoreCheckState(to[i], static_cast<int16_t>(*from[i].Count));  // a check box holds a 16-bit state
        break;
      case FieldKind::HoldFlag:
        // This goes through StoreCheckState instead of a plain copy because the file may hold 2
        // (greyed), which has to run as clear.
        StoreCheckState(to[i], *from[i].Flag);
        break;
      case FieldKind::Text:
        *to[i].Text = *from[i].Text;
        break;
    }
  }
  // As the option buttons show the pairs: a selected button clears its partner.
  in.FCSScheme = s.FCSRandom && !s.FCSSystematic ? TestingScheme::Random : TestingScheme::Systematic;
  in.LotScheme = s.LotRandom && !s.LotSystematic ? TestingScheme::Random : TestingScheme::Systematic;
  // A run needs some product, so neither selected means Deli Meats here, whereas SelectedProduct
  // reports none for the same scenario.
  in.Product = s.CalibrateFrankfurters ? CalibrationProduct::Frankfurters : CalibrationProduct::DeliMeats;
  return in;
}

ScenarioLoad LoadScenario(const std::string& path, Fields& fields) {
  ParsedScenario parsed = ReadScenarioFile(path);
  // Returning before ApplyScenario is what keeps the fields unchanged on an error, since parsing
  // works on its own ScenarioFile.
  if (!parsed.File) return {parsed.Error, std::nullopt};
  // The empty error marks success; the calibration product may still be empty then.
  return {{}, ApplyScenario(*parsed.File, fields)};
}

}  // namespace torv
