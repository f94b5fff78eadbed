// Files are replaced whole or not at all.
#include "support/file_replacement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/write_failure.h"

namespace torv {
namespace {

using testing::HasSubstr;
using testing::StartsWith;
using testing_support::FileSizeLimit;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Ends in CR LF so that a newline translated on the way would show; the helpers read and write in
// binary.
const std::string kOld = "the old contents\r\n";

TEST(FileReplacement, ReplacesTheFileAndLeavesNothingElse) {
  ScratchFolder folder;
  const auto target = folder.File("a.dat");
  WriteWholeFile(target, kOld);
  // 0640 is neither the 0644 a new file gets under the usual umask 022 nor the 0600 of mkstemp, so
  // the mode check below tells kept permissions from default ones.
  chmod(target.c_str(), 0640);

  EXPECT_EQ(ReplaceFileContents(target, "new", "scenario file"), "");

  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.dat"});
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replacement keeps the old file's permissions";
}

TEST(FileReplacement, CreatesAFileThatWasNotThere) {
  ScratchFolder folder;
  EXPECT_EQ(ReplaceFileContents(folder.File("new.json"), "{}", "JSON file"), "");
  EXPECT_EQ(ReadWholeFile(folder.File("new.json")), "{}");
}

// The kernel refuses the write part way, as on a full disk.
TEST(FileReplacement, AWriteFailurePartWayKeepsTheOldFileByteForByte) {
  ScratchFolder folder;
  const auto target = folder.File("a.dat");
  WriteWholeFile(target, kOld);
  std::string error;
  {
    // Of the 5000 bytes at most 1000 fit, and the rest fails with EFBIG, whose text is "File too
    // large". The limit holds for the whole process, so the inner block lifts it before anything
    // else is written.
    FileSizeLimit limit(1000);
    error = ReplaceFileContents(target, std::string(5000, 'x'), "scenario file");
  }
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.dat"}) << "the temporary file is removed";
  EXPECT_THAT(error, StartsWith("Cannot write the scenario file \"" + target.string() + "\": File too large"));
  EXPECT_THAT(error, HasSubstr("kept unchanged"));
}

TEST(FileReplacement, AStreamWriterFailureSeenByTheCallerIsReported) {
  ScratchFolder folder;
  const auto target = folder.File("lots.csv");
  WriteWholeFile(target, kOld);
  FileReplacement file(target, "lot file", FileSync::FlushOnly);
  ASSERT_EQ(file.Open(), "");
  {
    FileSizeLimit limit(100);
    // Without a buffer the block reaches the kernel inside fwrite, so the failure shows here and
    // not at a later flush. The C library wants setvbuf called before any other use of the stream.
    std::setvbuf(file.Stream(), nullptr, _IONBF, 0);
    const std::string block(4096, 'y');
    // Cleared first, so that the value noted below comes from this write and not from an earlier
    // call.
    errno = 0;
    if (std::fwrite(block.data(), 1, block.size(), file.Stream()) != block.size()) file.NoteWriteFailure(errno);
  }
  // The limit is lifted by now, so Commit has to report the failure noted earlier rather than meet
  // a new one.
  EXPECT_THAT(file.Commit(), StartsWith("Cannot write the lot file"));
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"lots.csv"});
}

TEST(FileReplacement, GivingUpLeavesTheOldFile) {
  ScratchFolder folder;
  const auto target = folder.File("lots.csv");
  WriteWholeFile(target, kOld);
  {
    // The inner block makes the destructor run before the folder is looked at; with no Commit, it
    // is what has to clear the temporary file away.
    FileReplacement file(target, "lot file");
    ASSERT_EQ(file.Open(), "");
    ASSERT_TRUE(file.Write("half a file"));
  }  // never committed
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"lots.csv"});
}

TEST(FileReplacement, AMissingFolderOrAFolderAsTargetIsRefusedNamingTheFile) {
  ScratchFolder folder;
  const auto missing = folder.File("no-such-folder") / "a.dat";
  EXPECT_EQ(ReplaceFileContents(missing, "x", "scenario file"),
            "Cannot create the scenario file \"" + missing.string() + "\": No such file or directory.");
  EXPECT_EQ(ReplaceFileContents(folder.Path(), "x", "lot file"),
            "Cannot create the lot file \"" + folder.Path().string() + "\": Is a directory.");
}

// A rename onto the link itself would put a plain file in its place and leave real.dat old, so
// both the link and the contents behind it are checked.
TEST(FileReplacement, ALinkStaysALinkAndItsFileIsReplaced) {
  ScratchFolder folder;
  const auto real = folder.File("real.dat");
  const auto link = folder.File("link.dat");
  WriteWholeFile(real, kOld);
  std::filesystem::create_symlink(real, link);

  EXPECT_EQ(ReplaceFileContents(link, "new", "scenario file"), "");

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(real), "new");
}

// Replacing by rename would need a temporary file in /dev and would put a plain file where the
// device was. Nothing can be read back, so only the empty error text is checked.
TEST(FileReplacement, ADeviceIsWrittenDirectly) {
  EXPECT_EQ(ReplaceFileContents("/dev/null", "anything", "JSON file"), "");
}

// What a signal handler does: every temporary file being written goes, the
// old files stay, and a file committed before is not touched.
TEST(FileReplacement, TheTemporaryFilesBeingWrittenCanBeRemovedAtOnce) {
  ScratchFolder folder;
  WriteWholeFile(folder.File("a.csv"), kOld);
  EXPECT_EQ(ReplaceFileContents(folder.File("done.json"), "{}", "JSON file"), "");
  // One target exists and the other does not: afterwards a.csv must hold its old bytes and b.json
  // must not appear. Both objects are still open when the files go, and their destructors run
  // later, before the folder's.
  FileReplacement a(folder.File("a.csv"), "lot file"), b(folder.File("b.json"), "JSON file");
  ASSERT_EQ(a.Open(), "");
  ASSERT_EQ(b.Open(), "");
  ASSERT_TRUE(a.Write("new"));
  ASSERT_EQ(folder.Names().size(), 4u) << "two temporary files beside a.csv and done.json";

  RemoveTemporaryFilesNow();

  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.csv", "done.json"}));
  EXPECT_EQ(ReadWholeFile(folder.File("a.csv")), kOld);
  EXPECT_EQ(ReadWholeFile(folder.File("done.json")), "{}");
}

}  // namespace
}  // namespace torv
