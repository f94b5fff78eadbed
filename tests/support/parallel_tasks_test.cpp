/*
 * Checks that RunTasks calls the task once for each index from 0 to Count - 1, whatever the number
 * of threads and even when some or all of them cannot start. Refusals are set through
 * RefuseThreadStartsAfter, which stays in force until reset, so the fixture lifts it after each
 * case. A separate test covers which of several exceptions reaches the caller.
 */
#include "support/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/thread_start.h"

namespace torv {
namespace {

struct TasksCase {
  int Threads;
  int StartsAllowed;  // -1: every start succeeds
  int Count;
};

class RunTasksTest : public ::testing::TestWithParam<TasksCase> {
 protected:
  void TearDown() override { RefuseThreadStartsAfter(-1); }
};

TEST_P(RunTasksTest, RunsEveryTaskOnce) {
  const TasksCase c = GetParam();
  // Atomic because tasks on different threads count here at the same time.
  std::vector<std::atomic<int>> runs(static_cast<size_t>(c.Count));
  RefuseThreadStartsAfter(c.StartsAllowed);
  RunTasks(c.Threads, c.Count, [&](int i) { ++runs[static_cast<size_t>(i)]; });
  RefuseThreadStartsAfter(-1);
  for (int i = 0; i < c.Count; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << "task " << i;
}

// With 0 starts allowed all 300 tasks must still run; 16 threads for 3 tasks leaves some idle, and
// a count of 0 must simply return.
INSTANTIATE_TEST_SUITE_P(Cases, RunTasksTest,
                         ::testing::Values(TasksCase{1, -1, 5}, TasksCase{2, -1, 1000}, TasksCase{4, 0, 300},
                                           TasksCase{4, 1, 300}, TasksCase{16, -1, 3}, TasksCase{3, -1, 0}));

// As if the tasks had run in order: the failure of the lowest-numbered one.
TEST(RunTasks, RethrowsTheLowestNumberedFailure) {
  for (int threads : {1, 2, 4}) {
    try {
      RunTasks(threads, 200, [](int i) {
        // 40 and 41 are neighbours, so with several threads 41 may well throw first; 40 must still
        // win.
        if (i == 150 || i == 40 || i == 41) throw std::runtime_error(std::to_string(i));
      });
      FAIL() << "nothing was rethrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "40") << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace torv
