#pragma once
// Independent tasks 0..count-1 spread over worker threads. Each task writes
// only its own result slot, so what the tasks give never depends on how many
// workers there are or in which order the tasks finish.
#include <atomic>
#include <functional>

namespace torv::analysis {

// How a caller follows and stops a long job. Both are optional.
struct JobControl {
  // Tasks finished so far and the total; called after every task, from the
  // worker that finished it, one call at a time. Keep it short: it holds up
  // that worker.
  std::function<void(int done, int total)> Progress;
  // Set it from any thread to stop: every worker finishes the task it is on
  // and starts no other.
  const std::atomic<bool>* Cancel = nullptr;
};

// The number of workers to use for `requested` (0 or less: one per core),
// never more than there are tasks and never fewer than one.
int WorkerCount(int requested, int tasks);

// Runs task(index, worker) for every index, with worker in 0..workers-1
// naming the thread, so a task can use that worker's own workspace. A task
// returning false stops the job as Cancel does. An exception thrown by a task
// stops the job and is rethrown here once every worker has ended. True when
// every task ran and returned true. A worker thread that cannot be started
// (a process limit) leaves its share to the workers that did start, the
// calling thread among them.
bool ForEachIndex(int count, int workers, const std::function<bool(int index, int worker)>& task,
                  const JobControl& control = {});

}  // namespace torv::analysis
