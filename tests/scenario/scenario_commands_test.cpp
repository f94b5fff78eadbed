/*
 * Checks the commands behind New, Open, Save, Save As and the example data, and the list of
 * numbers that a save would not store as typed. Apart from the example command, they share a
 * ScenarioSession whose CurrentScenarioPath says where Save writes: Save As and Open set it on
 * success, New clears it, and an empty path makes Save ask for a dialog. A command that is
 * cancelled or fails must leave the current path and the fields as they were. Files go to scratch
 * folders and are read back to see what reached the disk.
 */
#include <gtest/gtest.h>

#include "inputs/run_inputs.h"
#include "scenario/scenario_commands.h"
#include "scenario/scenario_io.h"
#include "tests/scenario/scenario_test_support.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using scenario_test::DistinctScenarioFields;
using scenario_test::ExpectSameFields;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

TEST(SaveCommand, BeforeAnyOpenOrSaveAsAsksForTheSaveAsDialog) {
  ScenarioSession session;
  const CommandOutcome outcome = SaveCommand(session, DistinctScenarioFields());
  // An empty path stands for no current file, and Save reports this as a status of its own without
  // choosing a name.
  EXPECT_EQ(outcome.Status, CommandStatus::NeedsSaveAsDialog);
  EXPECT_EQ(session.CurrentScenarioPath, "");
}

TEST(SaveAsCommand, WritesTheFileAndMakesItCurrentSoSaveWritesThereAgain) {
  ScratchFolder folder;
  const std::string path = folder.File("chosen.dat");
  ScenarioSession session;
  Fields fields = DistinctScenarioFields();
  ASSERT_EQ(SaveAsCommand(session, path, fields).Status, CommandStatus::Done);
  EXPECT_EQ(session.CurrentScenarioPath, path);

  // Changed between the two saves, so that 777 in the file can only come from the second.
  fields.SetText("txtNLots", "777");
  ASSERT_EQ(SaveCommand(session, fields).Status, CommandStatus::Done);
  Fields reloaded;
  ASSERT_TRUE(LoadScenario(path, reloaded).Ok());
  EXPECT_EQ(reloaded.TextOf("txtNLots"), "777");
}

TEST(SaveAsCommand, CancelledOrFailedLeavesTheCurrentFile) {
  ScratchFolder folder;
  ScenarioSession session{folder.File("current.dat")};
  const Fields fields = DistinctScenarioFields();
  // Both a missing path and an empty one count as cancelling the dialog.
  EXPECT_EQ(SaveAsCommand(session, std::nullopt, fields).Status, CommandStatus::Cancelled);
  EXPECT_EQ(SaveAsCommand(session, std::string(), fields).Status, CommandStatus::Cancelled);
  // The folder "missing" was not made, so the write cannot succeed, and the error must name the
  // path that was tried.
  const CommandOutcome failed = SaveAsCommand(session, folder.File("missing/x.dat"), fields);
  EXPECT_EQ(failed.Status, CommandStatus::Failed);
  EXPECT_NE(failed.Error.find(folder.File("missing/x.dat")), std::string::npos);
  EXPECT_EQ(session.CurrentScenarioPath, folder.File("current.dat"));
  // The session only named this file. It must not appear, which shows that no command fell back to
  // writing the current file.
  EXPECT_FALSE(std::filesystem::exists(folder.File("current.dat")));
}

TEST(SaveAsCommand, ANameWithoutExtensionGetsDotDat) {
  ScratchFolder folder;
  // Chosen is the name given to the command, Written the one expected on disk. An extension
  // already there is kept, in its own case. In the last pair the dot belongs to the folder, so
  // plain still gets .dat.
  const struct {
    std::string Chosen;
    std::string Written;
  } cases[] = {{"large20", "large20.dat"},
               {"large20.dat", "large20.dat"},
               {"upper.DAT", "upper.DAT"},
               {"notes.txt", "notes.txt"},
               {"v1.2/plain", "v1.2/plain.dat"}};
  std::filesystem::create_directories(folder.Path() / "v1.2");
  for (const auto& c : cases) {
    // A new session each time, so the path checked below comes from this case alone.
    ScenarioSession session;
    ASSERT_EQ(SaveAsCommand(session, folder.File(c.Chosen), DistinctScenarioFields()).Status, CommandStatus::Done)
        << c.Chosen;
    EXPECT_EQ(session.CurrentScenarioPath, folder.File(c.Written)) << c.Chosen;
    EXPECT_TRUE(std::filesystem::exists(folder.File(c.Written))) << c.Chosen;
  }
  // The completed name must replace the chosen one, not stand beside it.
  EXPECT_FALSE(std::filesystem::exists(folder.File("large20")));
}

// The blank scenario of New is nobody's file: Save must not write it over the
// file the previous scenario came from.
TEST(NewCommand, BlanksTheFieldsAndLeavesNoCurrentFile) {
  ScratchFolder folder;
  const std::string path = folder.File("a.dat");
  ScenarioSession session;
  Fields fields = DistinctScenarioFields();
  ASSERT_EQ(SaveAsCommand(session, path, fields).Status, CommandStatus::Done);
  // Kept as bytes to show at the end that Save after New did not touch the old file.
  const std::string saved = ReadWholeFile(path);

  NewCommand(session, fields);
  EXPECT_EQ(session.CurrentScenarioPath, "");
  EXPECT_EQ(fields.TextOf("txtNLots"), "");
  EXPECT_EQ(fields.TextOf("txtRunName"), "Distinct values");  // run information stays
  EXPECT_EQ(SaveCommand(session, fields).Status, CommandStatus::NeedsSaveAsDialog);
  EXPECT_EQ(ReadWholeFile(path), saved);
}

TEST(OpenCommand, LoadsTheFileMakesItCurrentAndGivesTheCalibrationProduct) {
  ScratchFolder folder;
  const std::string path = folder.File("opened.dat");
  const Fields saved = DistinctScenarioFields();  // calibrates against frankfurters
  ASSERT_TRUE(SaveScenario(saved, path).Ok());

  ScenarioSession session;
  // Starts without the saved values, so what is checked below must have come from the file.
  Fields fields;
  const CommandOutcome outcome = OpenCommand(session, path, fields);
  ASSERT_EQ(outcome.Status, CommandStatus::Done) << outcome.Error;
  EXPECT_EQ(session.CurrentScenarioPath, path);
  // Must hold before the next line dereferences it.
  ASSERT_TRUE(outcome.Calibration.has_value());
  EXPECT_EQ(*outcome.Calibration, CalibrationProduct::Frankfurters);
  EXPECT_TRUE(fields.OptionOf("optCalibrateFrankfurters"));
  EXPECT_FALSE(fields.OptionOf("optCalibrateDeliMeats"));
  EXPECT_EQ(fields.TextOf("txtRunName"), "Distinct values");
}

TEST(OpenCommand, CancelledOrDamagedChangesNothing) {
  ScratchFolder folder;
  const std::string damaged = folder.File("damaged.dat");
  // Two records are there and the third is absent, hence "record 3" in the error. The fields must
  // still equal the copy afterwards, so the records that could be read must not show in them.
  WriteWholeFile(damaged, "\"only\"\r\n\"two records\"\r\n");
  // This file need not exist; the path only has to survive the cancelled and failed commands.
  ScenarioSession session{"/earlier/file.dat"};
  Fields fields = DistinctScenarioFields();
  const Fields before = fields;

  EXPECT_EQ(OpenCommand(session, std::nullopt, fields).Status, CommandStatus::Cancelled);
  EXPECT_EQ(OpenCommand(session, std::string(), fields).Status, CommandStatus::Cancelled);
  const CommandOutcome outcome = OpenCommand(session, damaged, fields);
  EXPECT_EQ(outcome.Status, CommandStatus::Failed);
  EXPECT_NE(outcome.Error.find(damaged), std::string::npos);
  EXPECT_NE(outcome.Error.find("record 3"), std::string::npos) << outcome.Error;
  EXPECT_EQ(session.CurrentScenarioPath, "/earlier/file.dat");
  ExpectSameFields(fields, before);
}

TEST(OpenCommand, OptionPairsBehaveLikeOptionButtons) {
  ScratchFolder folder;
  const std::string path = folder.File("options.dat");
  // The flags are set on the ScenarioFile and written with WriteScenarioFile, which puts these
  // combinations on disk without going through the option buttons.
  ScenarioFile file = ScenarioFromFields(DistinctScenarioFields());
  file.FCSRandom = true, file.FCSSystematic = true;    // both: the later one wins
  file.LotRandom = false, file.LotSystematic = false;  // neither: the pair stays as it was
  file.CalibrateDeliMeats = true, file.CalibrateFrankfurters = false;
  ASSERT_TRUE(WriteScenarioFile(file, path).Ok());

  ScenarioSession session;
  Fields fields;
  // Set beforehand to make the rules visible: the Lot pair has a state to keep, and Frankfurters
  // has to be switched off by the Deli Meats flag.
  fields.SetOption("optLotRandom", true);
  fields.SetOption("optCalibrateFrankfurters", true);
  const CommandOutcome outcome = OpenCommand(session, path, fields);
  ASSERT_EQ(outcome.Status, CommandStatus::Done) << outcome.Error;
  EXPECT_FALSE(fields.OptionOf("optFCSRandom"));
  EXPECT_TRUE(fields.OptionOf("optFCSSystematic"));
  EXPECT_TRUE(fields.OptionOf("optLotRandom"));
  EXPECT_FALSE(fields.OptionOf("optLotSystematic"));
  EXPECT_TRUE(fields.OptionOf("optCalibrateDeliMeats"));
  EXPECT_FALSE(fields.OptionOf("optCalibrateFrankfurters"));
  EXPECT_EQ(outcome.Calibration, CalibrationProduct::DeliMeats);
}

TEST(ExampleDataCommand, MissingFileGivesAClearErrorAndChangesNothing) {
  ScratchFolder folder;
  Fields fields = DistinctScenarioFields();
  const Fields before = fields;
  const CommandOutcome outcome = ExampleDataCommand(folder.Path().string(), fields);
  EXPECT_EQ(outcome.Status, CommandStatus::Failed);
  // The reason at the end is the system's text for a file that is not there, and the full path
  // tells the user where the example was expected.
  EXPECT_EQ(outcome.Error, "Cannot open the scenario file \"" + folder.File("Base_listeria.dat").string() +
                               "\": No such file or directory.");
  ExpectSameFields(fields, before);
}

// Which file the session names afterwards is the window's business (the
// command never sees the session): the window's scenario tests check it.
TEST(ExampleDataCommand, LoadsTheExampleBesideTheProgram) {
  ScratchFolder folder;
  const std::string example = folder.File("Base_listeria.dat");
  ASSERT_TRUE(SaveScenario(DistinctScenarioFields(), example).Ok());
  Fields fields;
  const CommandOutcome outcome = ExampleDataCommand(folder.Path().string(), fields);
  ASSERT_EQ(outcome.Status, CommandStatus::Done) << outcome.Error;
  EXPECT_EQ(fields.TextOf("txtRunName"), "Distinct values");
  // The program folder is given without a trailing slash, so the separator has to be added.
  EXPECT_EQ(ExampleScenarioPath("/opt/torv"), "/opt/torv/Base_listeria.dat");
}

// The example delivered with the program: loads, and saving it again gives the
// same bytes (it was written by this program's own writer).
TEST(ExampleScenario, LoadsAndSavesBackToTheSameBytes) {
  // TORV_SOURCE_DIR is a string macro that locates the source tree, so the test reads the
  // delivered file itself.
  const std::string shipped = std::string(TORV_SOURCE_DIR) + "/data/Base_listeria.dat";
  Fields fields;
  const ScenarioLoad load = LoadScenario(shipped, fields);
  ASSERT_TRUE(load.Ok()) << load.Error;
  EXPECT_EQ(load.Calibration, CalibrationProduct::DeliMeats);
  EXPECT_EQ(fields.TextOf("txtNLots"), "10000");
  EXPECT_EQ(fields.TextOf("txtOutputFile"), "Base_listeria_lots.csv");
  ScratchFolder folder;
  ASSERT_TRUE(SaveScenario(fields, folder.File("again.dat")).Ok());
  // Equal bytes also pin the number format, the quoting and the line ends of the writer, so a
  // change to any of these needs the delivered file written anew.
  EXPECT_EQ(ReadWholeFile(folder.File("again.dat")), ReadWholeFile(shipped));
}

// What a save would store as another number than the text shows; an empty
// or blank field is stored as 0, as after New, and is not among them.
struct TypedCase {
  const char* Text;
  bool Refused;
};

class NumbersNotStoredAsTypedCases : public testing::TestWithParam<TypedCase> {};

TEST_P(NumbersNotStoredAsTypedCases, NamesTheFieldAsRunModelDoes) {
  Fields fields = DistinctScenarioFields();
  // The starting fields must have no such numbers, so that a problem found later belongs to the
  // one field changed here.
  ASSERT_TRUE(NumbersNotStoredAsTyped(fields).empty());
  fields.SetText("txtLotMassMeanLarge", GetParam().Text);
  const std::vector<Problem> problems = NumbersNotStoredAsTyped(fields);
  if (!GetParam().Refused) {
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    return;
  }
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Control, "txtLotMassMeanLarge");
  EXPECT_EQ(problems[0].Page, "Plant Data");
  // The check before a save and a refused run must word the problem alike. at(0) throws, and so
  // fails the test, if the run finds no problem.
  EXPECT_EQ(problems[0].ShownText(), ParseRunInputs(fields).Problems.at(0).ShownText());
}

// Refused are a comma, a letter among the digits, an exponent without digits, a value too large
// for a double and a lone sign. A space inside a number is accepted, and &H4E20 is hexadecimal for
// 4 * 4096 + 14 * 256 + 2 * 16 = 20000.
INSTANTIATE_TEST_SUITE_P(Cases, NumbersNotStoredAsTypedCases,
                         testing::Values(TypedCase{"20,000", true}, TypedCase{"2o000", true}, TypedCase{"1e", true},
                                         TypedCase{"1e999", true}, TypedCase{"-", true}, TypedCase{"", false},
                                         TypedCase{"  \t", false}, TypedCase{"20 000", false},
                                         TypedCase{"2.5E+04", false}, TypedCase{"&H4E20", false}));

TEST(NumbersNotStoredAsTyped, OnePerFieldInPageOrder) {
  Fields fields = DistinctScenarioFields();
  // Changed in another order than the pages, so the result tells the two apart: the Large share
  // comes first although it was changed after the lot count. The blank growth field adds no
  // problem, which leaves two from three changes.
  fields.SetText("txtNLots", "1,000");
  fields.SetText("txtFractionLarge", "0,6");
  fields.SetText("txtGrowth", "");
  const std::vector<Problem> problems = NumbersNotStoredAsTyped(fields);
  ASSERT_EQ(problems.size(), 2u) << ProblemsText(problems);
  EXPECT_EQ(problems[0].Control, "txtFractionLarge");
  EXPECT_EQ(problems[1].Control, "txtNLots");
}

}  // namespace
}  // namespace torv
