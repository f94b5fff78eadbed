// A run ended by a signal (Ctrl+C, a cluster's time limit, a closed
// terminal) half way through writing its lot file leaves no temporary file
// beside it, keeps the old file, and ends by that very signal, so a shell or
// scheduler sees status 128 + signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "inputs/fields.h"
#include "scenario/scenario_io.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using testing_support::kExample;
using testing_support::kRunner;
using testing_support::ReadWholeFile;
using testing_support::RunnerBuilt;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Starts torv-run on the scenario in `folder`, writing lots.csv there, with
// its output thrown away and the three signals at their defaults. Not through
// a shell, so that the wait sees the signal that ended the run itself.
pid_t StartRun(const std::filesystem::path& folder) {
  const std::string dir = folder.string();
  const char* argv[] = {kRunner.c_str(), "big.dat", "--seed", "1", "--lot-file", "lots.csv", nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  return pid;
}

// Whether the lot file's temporary file is there yet.
bool TemporaryFileExists(const ScratchFolder& folder) {
  for (const std::string& name : folder.Names())
    if (name.rfind(".lots.csv.tmp-", 0) == 0) return true;
  return false;
}

class SignalDuringLotFile : public ::testing::TestWithParam<int> {};
TEST_P(SignalDuringLotFile, RemovesTheTemporaryFileKeepsTheOldOneAndEndsByTheSignal) {
  ASSERT_TRUE(RunnerBuilt());
  ScratchFolder folder;
  Fields fields;
  ASSERT_TRUE(LoadScenario(kExample, fields).Ok());
  fields.SetText("txtNLots", "1000000");  // some 300 MB of lot file: the signal comes while it is written
  ASSERT_TRUE(SaveScenario(fields, folder.File("big.dat")).Ok());
  WriteWholeFile(folder.File("lots.csv"), "the old lot file\r\n");

  const pid_t pid = StartRun(folder.Path());
  ASSERT_GT(pid, 0);
  int status = 0;
  bool ended = false;
  // Until the lot file is being written; the run's own pace sets how long.
  while (!TemporaryFileExists(folder)) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(ended) << "the run ended before its lot file was started, status " << status;
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);

  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.dat", "lots.csv"}));
  EXPECT_EQ(ReadWholeFile(folder.File("lots.csv")), "the old lot file\r\n");
}
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringLotFile, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT    ? "SIGINT"
                                              : info.param == SIGTERM ? "SIGTERM"
                                                                      : "SIGHUP");
                         });

}  // namespace
}  // namespace torv
