/*
 * Lists the inputs in two passes. The first goes through two fixed lists, kOtherInputs and the
 * control catalogue, and notes each name in `listed`; the second looks through the texts, check
 * boxes and options of the fields and adds the names not noted, without a page. Both passes take
 * the value from ValueOf.
 */
#include "report/inputs_as_run.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "inputs/control_catalogue.h"

namespace torv::report {
namespace {

// The inputs that are not ParameterSet fields, by page, captioned as shown.
constexpr struct {
  const char* Control;
  InputPage Page;
  const char* Caption;
} kOtherInputs[] = {
    {control::kRunName, InputPage::Project, "Run Name:"},
    {control::kAuthors, InputPage::Project, "Authors:"},
    {control::kDate, InputPage::Project, "Date:"},
    {control::kDescription, InputPage::Project, "Description:"},
    {control::kLotRandom, InputPage::PlantData, "Product Testing, Testing Type: Random"},
    {control::kLotSystematic, InputPage::PlantData, "Product Testing, Testing Type: Systematic"},
    {control::kFCSRandom, InputPage::PlantData, "Food Contact Surface Testing, Testing Type: Random"},
    {control::kFCSSystematic, InputPage::PlantData, "Food Contact Surface Testing, Testing Type: Systematic"},
    {control::kCalibrateFrankfurters, InputPage::Simulation, "Calibration Choice: Frankfurters"},
    {control::kCalibrateDeliMeats, InputPage::Simulation, "Calibration Choice: RTE Deli Meats"},
};

// The prefix of the name alone decides which kind of field is read: "opt" an option, "chk" a check
// box and anything else a text. A control therefore has to be named after its kind.
std::string ValueOf(std::string_view control, const Fields& inputs) {
  if (control.starts_with("opt")) return inputs.OptionOf(control) ? "selected" : "not selected";
  if (control.starts_with("chk")) return std::to_string(inputs.CheckOf(control));
  return std::string(inputs.TextOf(control));
}

}  // namespace

std::vector<InputAsRun> InputsAsRun(const Fields& inputs) {
  std::vector<InputAsRun> rows;
  std::vector<std::string> listed;
  auto add = [&](std::string_view page, std::string caption, std::string_view control) {
    rows.push_back({std::string(page), std::move(caption), std::string(control), ValueOf(control, inputs)});
    listed.emplace_back(control);
  };
  auto others = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      add(PageName(kOtherInputs[i].Page), kOtherInputs[i].Caption, kOtherInputs[i].Control);
  };
  // Entries 0 to 3 of kOtherInputs are the Project rows and go before the catalogue. Another
  // Project row needs this 4 and the one below raised together, or it is listed after the model's
  // inputs.
  others(0, 4);
  for (const ControlSpec& c : ParameterControls()) add(PageName(c.Page), c.Caption(), c.Name);
  others(4, std::size(kOtherInputs));
  auto unlisted = [&listed](const std::string& name) {
    return std::find(listed.begin(), listed.end(), name) == listed.end();
  };
  const std::string other = "(not a model input)";
  // The names are grouped by kind: texts, then check boxes, then options.
  std::vector<std::string> rest;
  for (const auto& [name, text] : inputs.Text)
    if (unlisted(name)) rest.push_back(name);
  for (const auto& [name, state] : inputs.Check)
    if (unlisted(name)) rest.push_back(name);
  for (const auto& [name, selected] : inputs.Option)
    if (unlisted(name)) rest.push_back(name);
  for (const std::string& name : rest) rows.push_back({{}, other, name, ValueOf(name, inputs)});
  return rows;
}

}  // namespace torv::report
