/*
 * Treats the input fields as a document with a current file. Each command reads the fields under
 * root_ into a Fields copy, lets a scenario command work on it and acts on the CommandOutcome: a
 * failure is reported, and success ends in SavedOrLoaded, which takes a new baseline into saved_.
 * modified_ is a comparison of the watched fields with that baseline, made again whenever watch_
 * signals a change. Commands that replace the fields go through OfferUnsavedChanges first, and
 * that may call Save itself.
 */
#include "ui/scenario_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <optional>
#include <string>

#include "scenario/parameter_display.h"
#include "ui/field_binding.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// A cancelled file dialog comes back as an empty path and is passed on as no choice. Any other
// path is encoded as the file system's bytes, which CurrentPath() decodes again.
std::optional<std::string> ChosenPath(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

}  // namespace

// watch_ is declared before saved_ and so is built first; saved_ can then take its first baseline
// from it.
ScenarioController::ScenarioController(QWidget& window, QWidget& fieldsRoot, UserDialogs& dialogs,
                                       QString programFolder, std::function<void(CalibrationProduct)> selectCalibration,
                                       std::function<void(const std::string&)> focusField, QObject* parent)
    : QObject(parent),
      window_(window),
      root_(fieldsRoot),
      dialogs_(dialogs),
      programFolder_(std::move(programFolder)),
      selectCalibration_(std::move(selectCalibration)),
      focusField_(std::move(focusField)),
      watch_(fieldsRoot, this),
      saved_(watch_.Current()) {
  connect(&watch_, &FieldWatch::changed, this, &ScenarioController::FieldsChanged);
  ShowTitle();
}

QString ScenarioController::CurrentPath() const { return QFile::decodeName(session_.CurrentScenarioPath.c_str()); }

QString ScenarioController::DisplayName() const {
  if (session_.CurrentScenarioPath.empty()) return QString::fromLatin1(kUntitledName);
  return QFileInfo(CurrentPath()).fileName();
}

void ScenarioController::ShowTitle() {
  // The title goes first because setWindowModified needs its [*] placeholder, where Qt shows the
  // modified mark while the flag is on.
  window_.setWindowTitle(DisplayName() + u"[*] \u2014 "_s + AppTitle());
  window_.setWindowModified(modified_);
}

void ScenarioController::FieldsChanged() {
  modified_ = !SameFields(watch_.Current(), saved_);
  window_.setWindowModified(modified_);
}

void ScenarioController::SavedOrLoaded(const Fields& fields) {
  // Cut down to the scenario controls because watch_.Current() holds only those: any further entry
  // in saved_ would make the two differ for good, and the scenario would always look modified.
  saved_ = Restricted(fields, ScenarioControls());
  // Comes before ShowTitle, which reads modified_.
  FieldsChanged();
  ShowTitle();
}

MessageAnswer ScenarioController::Ask(const QString& text, MessageButtons buttons, MessageIcon icon,
                                      MessageAnswer defaultAnswer, const QString& detail) {
  return dialogs_.ShowMessage(&window_, MessageRequest{AppTitle(), text, buttons, icon, defaultAnswer, detail});
}

void ScenarioController::Report(const CommandOutcome& outcome) {
  Ask(Qs(outcome.Error), MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok);
}

bool ScenarioController::MayDiscardChanges() { return OfferUnsavedChanges({}); }

bool ScenarioController::OfferUnsavedChanges(const QString& detail) {
  if (!modified_) return true;
  const QString question = u"Save changes to \u201c%1\u201d?\n\nIf you do not save them, your changes will be lost."_s;
  switch (Ask(question.arg(DisplayName()), MessageButtons::SaveDiscardCancel, MessageIcon::Exclamation,
              MessageAnswer::Save, detail)) {
    case MessageAnswer::Save:
      // A save that is refused, fails or is cancelled gives false, so the caller stops and the
      // changes stay in the fields.
      return Save();
    case MessageAnswer::Discard:
      return true;
    default:
      return false;
  }
}

// ---- Loading ------------------------------------------------------------------

void ScenarioController::LoadInto(const CommandOutcome& outcome, const Fields& fields) {
  // Only a failure is reported; a cancelled command leaves at the next line without a message and
  // without touching the fields.
  if (outcome.Status == CommandStatus::Failed) Report(outcome);
  if (outcome.Status != CommandStatus::Done) return;
  {
    // This scope ends the batch before the new baseline is taken. The batch's one signal still
    // compares with the old saved_ and may set modified_; SavedOrLoaded then settles it.
    const FieldWatch::Batch batch(watch_);
    WriteFields(root_, fields);
    if (outcome.Calibration) selectCalibration_(*outcome.Calibration);
  }
  // The baseline is read back from the controls, not taken from `fields`: a text the control shows
  // differently, or the calibration product selected just above, would otherwise count as an
  // unsaved change.
  SavedOrLoaded(watch_.Current());
}

// New clears the model's inputs only; the warning says what it keeps. With
// unsaved changes the question about them is the only one: Save or Discard
// there is the answer to the warning as well.
void ScenarioController::NewScenario() {
  const QString keeps =
      u"New empties every number field and the output file name and clears the check boxes (Dispose product "
      u"stays ticked). The run name, authors, date and description are kept, and so are the testing types and "
      u"the calibration product."_s;
  if (modified_) {
    if (!OfferUnsavedChanges(keeps)) return;
  } else if (Ask(Qs(kNewScenarioWarning), MessageButtons::YesNo, MessageIcon::Exclamation, MessageAnswer::No, keeps) !=
             MessageAnswer::Yes) {
    return;
  }
  // The command starts from the fields as they stand, so whatever it leaves alone is written back
  // unchanged.
  Fields fields = ReadFields(root_);
  NewCommand(session_, fields);
  LoadInto(CommandOutcome{}, fields);
}

void ScenarioController::Open() {
  if (!MayDiscardChanges()) return;
  // The dialog starts in the current file's folder; an untitled scenario gives it no folder.
  const QString start = session_.CurrentScenarioPath.empty() ? QString() : QFileInfo(CurrentPath()).path();
  const QString path = dialogs_.AskPath(
      &window_, {FileDialogKind::Open, Qs(kOpenDialog.Title), Qs(kOpenDialog.Filter), start, QString()});
  Fields fields = ReadFields(root_);
  const CommandOutcome outcome = OpenCommand(session_, ChosenPath(path), fields);
  LoadInto(outcome, fields);
  if (outcome.Status == CommandStatus::Done) Q_EMIT fileUsed(CurrentPath());
}

void ScenarioController::OpenFile(const QString& path) {
  if (!MayDiscardChanges()) return;
  Fields fields = ReadFields(root_);
  const CommandOutcome outcome = OpenCommand(session_, ChosenPath(path), fields);
  LoadInto(outcome, fields);
  if (outcome.Status == CommandStatus::Done) Q_EMIT fileUsed(CurrentPath());
}

// The example is loaded as a new scenario of nobody's file: Save asks for a
// name rather than writing the example over the file that was open before.
void ScenarioController::ExampleData() {
  if (!MayDiscardChanges()) return;
  if (Ask(Qs(kExampleDataWarning), MessageButtons::YesNo, MessageIcon::None, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  Fields fields = ReadFields(root_);
  const CommandOutcome outcome = ExampleDataCommand(QFile::encodeName(programFolder_).toStdString(), fields);
  // Cleared before LoadInto, whose ShowTitle reads the path and so shows the untitled name. After
  // a failure the path stays, as the fields do.
  if (outcome.Status == CommandStatus::Done) session_.CurrentScenarioPath.clear();
  LoadInto(outcome, fields);
}

// ---- Saving -------------------------------------------------------------------

// The file holds numbers, not texts: a field that would be stored as some
// other number than the one on screen is refused as Run Model refuses it,
// before anything is asked or written.
bool ScenarioController::StoredAsTyped(const Fields& fields) {
  const std::vector<Problem> problems = NumbersNotStoredAsTyped(fields);
  if (problems.empty()) return true;
  Ask(u"The scenario cannot be saved:\n\n"_s + Qs(ShownProblemsText(problems)), MessageButtons::Ok,
      MessageIcon::Exclamation, MessageAnswer::Ok);
  // The focus moves once the message has been answered, to the first problem of the list.
  if (focusField_) focusField_(problems.front().Control);
  return false;
}

bool ScenarioController::Save() {
  const Fields fields = ReadFields(root_);
  if (!StoredAsTyped(fields)) return false;
  const CommandOutcome outcome = SaveCommand(session_, fields);
  switch (outcome.Status) {
    case CommandStatus::NeedsSaveAsDialog:
      // These fields have passed StoredAsTyped above, so the same copy goes on without a second
      // check.
      return SaveAsDialogAndSave(fields);
    case CommandStatus::Failed:
      Report(outcome);
      return false;
    case CommandStatus::Cancelled:
      return false;
    case CommandStatus::Done:
      break;
  }
  // The baseline is the copy handed to SaveCommand, not a fresh reading of the controls.
  SavedOrLoaded(fields);
  Q_EMIT fileUsed(CurrentPath());
  return true;
}

bool ScenarioController::SaveAs() {
  const Fields fields = ReadFields(root_);
  // A refused field ends it here, before any file name is asked for.
  return StoredAsTyped(fields) && SaveAsDialogAndSave(fields);
}

bool ScenarioController::SaveAsDialogAndSave(const Fields& fields) {
  const QString path = dialogs_.AskPath(
      &window_, {FileDialogKind::Save, Qs(kSaveAsDialog.Title), Qs(kSaveAsDialog.Filter), CurrentPath(), u"dat"_s});
  const CommandOutcome outcome = SaveAsCommand(session_, ChosenPath(path), fields);
  if (outcome.Status == CommandStatus::Failed) Report(outcome);
  // Without Done the baseline and the title stay as they were, so the changes still count as
  // unsaved.
  if (outcome.Status != CommandStatus::Done) return false;
  SavedOrLoaded(fields);
  Q_EMIT fileUsed(CurrentPath());
  return true;
}

}  // namespace torv::ui
