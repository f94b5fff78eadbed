#pragma once
// The logic of File, Open / Save / Save As and the Example Data button. The
// window shows the dialogs and message boxes and calls these with what the
// user chose; these do the file work and keep CurrentScenarioPath.
#include <optional>
#include <string>
#include <vector>

#include "inputs/fields.h"
#include "inputs/run_problem.h"
#include "scenario/scenario_file.h"

namespace torv {

// Program state that lives as long as the window: the scenario file last
// opened or saved through a dialog; empty until then.
struct ScenarioSession {
  std::string CurrentScenarioPath;
};

enum class CommandStatus {
  Done,               // the command did its work
  Cancelled,          // the user cancelled the dialog: nothing changed, nothing to report
  NeedsSaveAsDialog,  // Save with no current file: show the Save As dialog and call SaveAsCommand
  Failed,             // nothing changed; Error names the file and what failed
};

struct CommandOutcome {
  CommandStatus Status = CommandStatus::Done;
  std::string Error;
  // After a load: the calibration product the scenario selects, for the
  // window to apply as if the user had chosen it. Empty when it selects none.
  std::optional<CalibrationProduct> Calibration;
};

// The Open and Save As dialogs: each one's title, and the scenario files
// that both list.
struct FileDialogTexts {
  const char* Title;
  const char* Filter;
};
inline constexpr const char* kScenarioFileFilter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*";
inline constexpr FileDialogTexts kOpenDialog = {"Open File", kScenarioFileFilter};
inline constexpr FileDialogTexts kSaveAsDialog = {"Save As", kScenarioFileFilter};
inline constexpr const char* kScenarioSuffix = ".dat";

// The example-data warning, and the example scenario beside the program.
inline constexpr const char* kExampleDataWarning = "WARNING! You are about to erase all existing data.  Continue?";
inline constexpr const char* kExampleScenarioName = "Base_listeria.dat";

// File, Open with the path the dialog returned (empty or none: cancelled).
// Loads the scenario into the fields and makes it the current file.
CommandOutcome OpenCommand(ScenarioSession& session, const std::optional<std::string>& chosenPath, Fields& fields);

// File, Save: writes to the current file, or asks for the Save As dialog when
// there is none yet.
CommandOutcome SaveCommand(ScenarioSession& session, const Fields& fields);

// File, Save As with the path the dialog returned (empty or none: cancelled).
// Writes the scenario and makes the path the current file. A name without an
// extension gets ".dat", so Open's data-file filter lists it.
CommandOutcome SaveAsCommand(ScenarioSession& session, const std::optional<std::string>& chosenPath,
                             const Fields& fields);

// Number fields whose text a save would not store as typed ("20,000" and
// "2o000" would be stored as 20 and 2): the problems Run Model gives for
// them, one per field in page order. A field that is empty or blank is not
// among them: it is stored as 0, as a file saved after New has always held.
std::vector<Problem> NumbersNotStoredAsTyped(const Fields& fields);

// The chosen path with ".dat" added when its file name has no extension.
std::string WithScenarioSuffix(const std::string& path);

// File, New after the user answered Yes: the fields blanked as
// NewScenarioFields does, and no current file, so that the next Save asks for
// a name instead of overwriting the file the blank scenario came from.
void NewCommand(ScenarioSession& session, Fields& fields);

// The example scenario beside the program: the folder joined with the
// platform's separator and "Base_listeria.dat".
std::string ExampleScenarioPath(const std::string& programFolder);

// The Example Data button, after the user answered Yes to the warning. The
// current file stays as it was.
CommandOutcome ExampleDataCommand(const std::string& programFolder, Fields& fields);

}  // namespace torv
