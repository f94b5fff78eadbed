#include "support/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "support/thread_start.h"

namespace torv {

void RunTasks(int threads, int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::vector<std::exception_ptr> failed(static_cast<size_t>(count));
  std::atomic<int> next{0};
  // Tasks after one that failed are not started: their outcome cannot matter.
  std::atomic<int> firstFailed{count};
  auto work = [&] {
    for (int i = next++; i < count && i < firstFailed.load(); i = next++) {
      try {
        task(i);
      } catch (...) {
        failed[static_cast<size_t>(i)] = std::current_exception();
        for (int seen = firstFailed.load(); i < seen && !firstFailed.compare_exchange_weak(seen, i);) {
        }
      }
    }
  };
  std::vector<std::thread> helpers;
  const int wanted = std::min(threads, count) - 1;
  helpers.reserve(static_cast<size_t>(std::max(wanted, 0)));  // no allocation once threads run
  for (int t = 0; t < wanted; ++t) {
    try {
      BeforeThreadStart();
      helpers.emplace_back(work);
    } catch (const std::system_error&) {  // no more threads: those started share the tasks
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

}  // namespace torv
