/*
 * Carries out the scenario commands on the fields and reports each result as a CommandOutcome.
 * Load and Save turn an error from the file layer into a Failed outcome, and the commands build on
 * them. The session path changes only after the file work reports Done, so a cancelled or failed
 * command keeps the earlier current file.
 */
#include "scenario/scenario_commands.h"

#include <algorithm>
#include <filesystem>

#include "inputs/run_inputs.h"
#include "scenario/parameter_display.h"
#include "scenario/scenario_io.h"

namespace torv {
namespace {

// The optional is tested first, so the path is only dereferenced when there is one.
bool Cancelled(const std::optional<std::string>& chosenPath) { return !chosenPath || chosenPath->empty(); }

CommandOutcome Load(const std::string& path, Fields& fields) {
  ScenarioLoad load = LoadScenario(path, fields);
  if (!load.Ok()) return {CommandStatus::Failed, load.Error, std::nullopt};
  return {CommandStatus::Done, {}, load.Calibration};
}

CommandOutcome Save(const std::string& path, const Fields& fields) {
  FileOutcome saved = SaveScenario(fields, path);
  if (!saved.Ok()) return {CommandStatus::Failed, saved.Error, std::nullopt};
  return {};
}

}  // namespace

CommandOutcome OpenCommand(ScenarioSession& session, const std::optional<std::string>& chosenPath, Fields& fields) {
  if (Cancelled(chosenPath)) return {CommandStatus::Cancelled, {}, std::nullopt};
  CommandOutcome outcome = Load(*chosenPath, fields);
  if (outcome.Status == CommandStatus::Done) session.CurrentScenarioPath = *chosenPath;
  return outcome;
}

CommandOutcome SaveCommand(ScenarioSession& session, const Fields& fields) {
  if (session.CurrentScenarioPath.empty()) return {CommandStatus::NeedsSaveAsDialog, {}, std::nullopt};
  return Save(session.CurrentScenarioPath, fields);
}

CommandOutcome SaveAsCommand(ScenarioSession& session, const std::optional<std::string>& chosenPath,
                             const Fields& fields) {
  if (Cancelled(chosenPath)) return {CommandStatus::Cancelled, {}, std::nullopt};
  // The suffix is added before the write, so the session remembers the name really used: choosing
  // "run1" writes and remembers "run1.dat".
  const std::string path = WithScenarioSuffix(*chosenPath);
  CommandOutcome outcome = Save(path, fields);
  if (outcome.Status == CommandStatus::Done) session.CurrentScenarioPath = path;
  return outcome;
}

std::vector<Problem> NumbersNotStoredAsTyped(const Fields& fields) {
  std::vector<Problem> problems = ParseRunInputs(fields).Problems;
  std::erase_if(problems, [&fields](const Problem& p) {
    const std::string_view text = fields.TextOf(p.Control);
    // An empty text also passes all_of, so empty and blank fields both drop out, while "20,000"
    // keeps its problem.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
  });
  return problems;
}

std::string WithScenarioSuffix(const std::string& path) {
  // Only the last path component counts: "v1.2/run" becomes "v1.2/run.dat", while "run.2" already
  // has an extension and stays unchanged.
  if (std::filesystem::path(path).has_extension()) return path;
  return path + kScenarioSuffix;
}

void NewCommand(ScenarioSession& session, Fields& fields) {
  NewScenarioFields(fields);
  session.CurrentScenarioPath.clear();
}

std::string ExampleScenarioPath(const std::string& programFolder) {
  return (std::filesystem::path(programFolder) / kExampleScenarioName).string();
}

CommandOutcome ExampleDataCommand(const std::string& programFolder, Fields& fields) {
  return Load(ExampleScenarioPath(programFolder), fields);
}

}  // namespace torv
