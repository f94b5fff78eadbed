/*
 * Shares a run of indices among the calling thread and the threads it starts, all taking the next
 * index from one atomic counter. The stop flag and the caller's cancel flag are looked at between
 * tasks, while one mutex guards the finished count, the first exception and the progress callback.
 * The threads are joined before the exception is rethrown or the count is compared.
 */
#include "analysis/thread_pool.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "support/thread_start.h"

namespace torv::analysis {

int WorkerCount(int requested, int tasks) {
  int workers = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(workers, tasks));
}

bool ForEachIndex(int count, int workers, const std::function<bool(int index, int worker)>& task,
                  const JobControl& control) {
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::mutex reporting;
  int done = 0;
  std::exception_ptr failure;

  auto stopped = [&] { return stop.load() || (control.Cancel && control.Cancel->load()); };
  auto work = [&](int worker) {
    while (!stopped()) {
      const int index = next.fetch_add(1);
      if (index >= count) return;
      // Stays false when the task throws, so an exception takes the same stopping path as a task
      // that returns false.
      bool ok = false;
      try {
        ok = task(index, worker);
      } catch (...) {
        const std::lock_guard lock(reporting);
        if (!failure) failure = std::current_exception();
      }
      if (!ok) {
        stop = true;
        return;
      }
      const std::lock_guard lock(reporting);
      ++done;
      if (control.Progress) control.Progress(done, count);
    }
  };

  workers = WorkerCount(workers, count);
  std::vector<std::thread> threads;
  threads.reserve(workers - 1);
  for (int w = 1; w < workers; ++w) {
    try {
      BeforeThreadStart();
      threads.emplace_back(work, w);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the workers that started share the tasks
    }
  }
  work(0);  // the calling thread is worker 0
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
  return done == count;
}

}  // namespace torv::analysis
