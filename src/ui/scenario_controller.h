#pragma once
// The scenario as a document: File, New / Open / Save / Save As and the
// Example Data button, the current file, whether the fields hold changes not
// yet saved, the question before such changes are thrown away, and the
// window title that shows both ("a.dat[*] — Torv").
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "inputs/fields.h"
#include "results/calibration.h"
#include "scenario/scenario_commands.h"
#include "ui/scenario_watch.h"
#include "ui/user_dialogs.h"

class QWidget;

namespace torv::ui {

// The name an unsaved scenario goes by in the title and the questions.
inline constexpr const char* kUntitledName = "Untitled";

class ScenarioController : public QObject {
  Q_OBJECT

 public:
  // `fieldsRoot` holds the input controls. `selectCalibration` applies a
  // loaded scenario's calibration product as the user's click would;
  // `focusField` brings a field's page to the front and focuses the field.
  // The fields as they stand now count as saved.
  ScenarioController(QWidget& window, QWidget& fieldsRoot, UserDialogs& dialogs, QString programFolder,
                     std::function<void(CalibrationProduct)> selectCalibration,
                     std::function<void(const std::string&)> focusField, QObject* parent = nullptr);

  void NewScenario();
  void Open();
  // Opens a file named elsewhere (Recent Files, the command line), after the
  // unsaved-changes question.
  void OpenFile(const QString& path);
  // False when nothing was saved: a number field holds text that would not
  // be stored as typed, the name was not given or the file could not be
  // written (each but the name is reported).
  bool Save();
  bool SaveAs();
  void ExampleData();

  // Where there are unsaved changes, asks whether to save them first. True
  // when the caller may go on: nothing to lose, saved, or Discard.
  bool MayDiscardChanges();

  bool Modified() const { return modified_; }
  QString CurrentPath() const;
  FieldWatch& Watch() { return watch_; }

 Q_SIGNALS:
  // A file was opened or saved: the one a Recent Files list should offer.
  void fileUsed(const QString& path);

 private:
  bool SaveAsDialogAndSave(const Fields& fields);
  bool StoredAsTyped(const Fields& fields);
  void LoadInto(const CommandOutcome& outcome, const Fields& fields);
  void SavedOrLoaded(const Fields& fields);
  void FieldsChanged();
  void ShowTitle();
  bool OfferUnsavedChanges(const QString& detail);
  MessageAnswer Ask(const QString& text, MessageButtons buttons, MessageIcon icon, MessageAnswer defaultAnswer,
                    const QString& detail = {});
  void Report(const CommandOutcome& outcome);
  QString DisplayName() const;

  QWidget& window_;
  QWidget& root_;
  UserDialogs& dialogs_;
  QString programFolder_;
  std::function<void(CalibrationProduct)> selectCalibration_;
  std::function<void(const std::string&)> focusField_;
  ScenarioSession session_;
  FieldWatch watch_;
  Fields saved_;  // the scenario controls as last loaded, saved or made new
  bool modified_ = false;
};

}  // namespace torv::ui
