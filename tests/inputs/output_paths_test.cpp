// The files a run writes never replace the scenario being run or each other,
// and a name taken in the program's folder never leads out of it, whatever
// the spelling and whatever symbolic links lie on the way.
#include "inputs/output_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "results/grid_captions.h"
#include "run/run_model.h"
#include "tests/results/results_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scenario_fixture.h"

namespace torv {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;

// The temporary stream is closed at the end of the statement, so the bytes are on file before the
// next step looks at them. Any earlier content is replaced, folders on the way are not created,
// and a failed open goes unreported.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// ------------------------------------------------------------ same file

struct SameCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void(const fs::path& folder)> make;  // lays out the folder
  // Both names are relative to the scratch folder and are joined to it just before the comparison.
  const char* a;
  const char* b;
  bool same;
};

class Same : public ::testing::TestWithParam<SameCase> {};

TEST_P(Same, ComparesResolvedFilesNotTheirSpelling) {
  ScratchFolder folder;
  // The layout must exist before SameFile is called, since links can only be resolved once they
  // are on disk.
  GetParam().make(folder.Path());
  EXPECT_EQ(SameFile(folder.Path() / GetParam().a, folder.Path() / GetParam().b), GetParam().same);
}

// The common layout. The folder sub is there so that "sub/.." passes through a real folder; the
// system cannot look up a path through a missing one.
void OneFile(const fs::path& f) {
  Write(f / "v.dat", "scenario");
  fs::create_directory(f / "sub");
}

// The cases cover both files present, one missing and both missing. A missing file is never the
// same as an existing one, yet two missing names are the same when they resolve to one place, as
// "sub/../new.csv" and "new.csv" do.
INSTANTIATE_TEST_SUITE_P(Cases, Same,
                         ::testing::Values(SameCase{"SamePath", OneFile, "v.dat", "v.dat", true},
                                           SameCase{"DotAndDotDot", OneFile, "v.dat", "./sub/../v.dat", true},
                                           SameCase{"SymbolicLink",
                                                    [](const fs::path& f) {
                                                      OneFile(f);
                                                      fs::create_symlink(f / "v.dat", f / "link.csv");
                                                    },
                                                    "link.csv", "v.dat", true},
                                           SameCase{"HardLink",
                                                    [](const fs::path& f) {
                                                      // The file has to come first: a hard link can only
                                                      // be made to a file that exists.
                                                      OneFile(f);
                                                      fs::create_hard_link(f / "v.dat", f / "hard.csv");
                                                    },
                                                    "hard.csv", "v.dat", true},
                                           SameCase{"OtherFile",
                                                    [](const fs::path& f) {
                                                      OneFile(f);
                                                      // The same text as v.dat on purpose, so a comparison
                                                      // by content would fail this case.
                                                      Write(f / "w.dat", "scenario");
                                                    },
                                                    "w.dat", "v.dat", false},
                                           SameCase{"NotYetWritten", OneFile, "lots.csv", "v.dat", false},
                                           SameCase{"BothMissingSamePlace", OneFile, "sub/../new.csv", "new.csv",
                                                    true}),
                         [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ outputs

TEST(CheckOutputPaths, AnOutputThatIsTheScenarioIsRefusedNamingBoth) {
  ScratchFolder folder;
  Write(folder.Path() / "v.dat", "scenario");
  // Building the path touches no file, so sub may be created afterwards, as long as it exists when
  // CheckOutputTargets runs.
  const OutputFile lot{folder.Path() / "sub" / ".." / "v.dat", "lot file", {}, "--lot-file"};
  fs::create_directory(folder.Path() / "sub");
  const std::vector<Problem> problems = CheckOutputTargets({lot}, {folder.Path() / "v.dat"});
  ASSERT_EQ(problems.size(), 1u);
  // This output was given by an option and not by a field, so Control stays empty and the message
  // names --lot-file instead.
  EXPECT_EQ(problems[0].Control, "");
  // The message must quote the path as it was given, with "sub/.." still in it, not the resolved
  // one.
  EXPECT_NE(problems[0].Message.find("The lot file \"" + lot.Path.string() + "\" (--lot-file) is the scenario file \"" +
                                     (folder.Path() / "v.dat").string() + "\""),
            std::string::npos)
      << problems[0].Message;
}

// Nothing is created here: the answer must come from the names and the current folder alone.
TEST(SameFile, RelativePathsNotYetWrittenAreResolvedFromTheCurrentFolder) {
  EXPECT_TRUE(SameFile("not-yet-written.csv", "./not-yet-written.csv"));
  EXPECT_FALSE(SameFile("not-yet-written.csv", "other.csv"));
}

TEST(CheckOutputPaths, TwoOutputsOnOneFileAreRefusedAndDistinctOnesPass) {
  ScratchFolder folder;
  const OutputFile lot{folder.Path() / "out.csv", "lot file", "txtOutputFile", {}};
  // The extra "." makes this path unequal to the lot file's when compared as fs::path values, so
  // only resolving them finds the clash. Neither file exists yet.
  const OutputFile json{folder.Path() / "." / "out.csv", "JSON file", {}, "--json"};
  const OutputFile other{folder.Path() / "out.json", "JSON file", {}, "--json"};
  // With no scenario given, the outputs can only clash with each other. The pair yields one
  // problem, not one for each side, and it is worded from the later output.
  const std::vector<Problem> clash = CheckOutputTargets({lot, json}, {});
  ASSERT_EQ(clash.size(), 1u);
  EXPECT_NE(clash[0].Message.find("is the same file as the lot file"), std::string::npos) << clash[0].Message;
  // Neither the outputs nor v.dat has been written in this test, so missing files alone must not
  // cause a refusal.
  EXPECT_TRUE(CheckOutputTargets({lot, other}, {folder.Path() / "v.dat"}).empty());
}

// ------------------------------------------------------------ staying in the folder

struct FolderCase {
  const char* name;
  std::function<void(const fs::path& program, const fs::path& elsewhere)> make;
  // A std::string rather than a const char* because one case builds its name of 5000 characters at
  // run time.
  std::string outputName;
  const char* refusal;  // words of the refusal; nullptr: accepted
};

class StaysInFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(StaysInFolder, FollowsSymbolicLinksBeforeDeciding) {
  // Two separate folders, so that a link from program to elsewhere really leaves the program's
  // folder.
  ScratchFolder program, elsewhere;
  GetParam().make(program.Path(), elsewhere.Path());
  const std::vector<Problem> problems = CheckOutputFileStaysInFolder(GetParam().outputName, program.Path());
  if (!GetParam().refusal) {
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    return;
  }
  // Asserted rather than expected, because the lines below read the first problem.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Control, "txtOutputFile");
  EXPECT_NE(problems[0].Message.find(GetParam().refusal), std::string::npos) << problems[0].Message;
  // Keeps the refusal readable: for the name of 5000 characters the message must shorten it, since
  // quoting it whole would go far past 600.
  EXPECT_LT(problems[0].Message.size(), 600u);
}

// Links are not refused as such, only where they lead: "in/lots.csv" passes because its link ends
// in results, inside the folder. In LinkedFileOutside the target x.csv is never created, so a
// dangling link must be followed too. The 5000 characters are well beyond the 255 bytes common
// file systems allow in a name, so looking it up fails, and that failure must end in a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaysInFolder,
    ::testing::Values(
        FolderCase{"LinkToAFolderOutside",
                   [](const fs::path& p, const fs::path& e) { fs::create_directory_symlink(e, p / "out"); },
                   "out/lots.csv", "a symbolic link on its way leads it to"},
        FolderCase{"LinkedFileOutside",
                   [](const fs::path& p, const fs::path& e) { fs::create_symlink(e / "x.csv", p / "lots.csv"); },
                   "lots.csv", "a symbolic link on its way leads it to"},
        FolderCase{"LinkToAFolderInside",
                   [](const fs::path& p, const fs::path&) {
                     // The real folder and the link to it both lie under p, so following the link
                     // leads to p/results/lots.csv.
                     fs::create_directory(p / "results");
                     fs::create_directory_symlink(p / "results", p / "in");
                   },
                   "in/lots.csv", nullptr},
        FolderCase{"PlainSubfolder", [](const fs::path& p, const fs::path&) { fs::create_directory(p / "results"); },
                   "results/lots.csv", nullptr},
        FolderCase{"NewFile", [](const fs::path&, const fs::path&) {}, "lots.csv", nullptr},
        FolderCase{"NameTooLongToFollow", [](const fs::path&, const fs::path&) {}, std::string(5000, 'a'),
                   "cannot be followed"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a whole run

// The window passes the scenario it opened: a lot file of that name is
// refused before anything is written, and so is a name that a link leads out,
// a folder, and a file in a folder that does not exist (refused before the
// run, not after it).
TEST(RunModel, RefusesALotFileThatIsTheScenarioOrLeadsOutOfTheFolderOrCannotBeWritten) {
  ScratchFolder program, elsewhere;
  Write(program.Path() / "v.dat", "the scenario");
  // Lets "out/lots.csv" look like a name inside the program's folder while it leads to elsewhere.
  fs::create_directory_symlink(elsewhere.Path(), program.Path() / "out");
  fs::create_directory(program.Path() / "a folder");
  Fields fields = testing_support::RealisticScenario(300);
  // Each name is refused for its own reason: the scenario itself, a link leading out, an existing
  // folder, and a parent folder that was never made.
  for (const char* name : {"v.dat", "out/lots.csv", "a folder", "missing/lots.csv"}) {
    // Only this field changes between turns, so the refusal can be put down to the name.
    fields.SetText("txtOutputFile", name);
    // The generator, model and grids are made anew for each name, so no turn depends on what an
    // earlier one left behind.
    RandomSource rng(1u);
    ModelState model;
    ResultGrids grids = StartUpGrids();
    const RunReport report =
        RunModel(fields, LotFilePlacement{program.Path(), std::nullopt, program.Path() / "v.dat"}, rng, model, grids);
    // Stops the test if the run was not refused, before the first problem is read.
    ASSERT_TRUE(report.Refused()) << name;
    EXPECT_EQ(report.Problems[0].Control, "txtOutputFile") << name;
  }
  // Checked after all four runs: the scenario still holds its text, and nothing was written
  // through the link.
  EXPECT_EQ(ReadWholeFile(program.Path() / "v.dat"), "the scenario");
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

}  // namespace
}  // namespace torv
