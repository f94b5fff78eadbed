#pragma once
// Numbered tasks shared out among threads: each task writes only its own part
// of the arrays, so the results are the same whatever the number of threads.
#include <functional>

namespace torv {

// Runs task(0), ..., task(count - 1) on up to `threads` threads, the calling
// thread among them; a thread that cannot be started leaves its share to the
// others. Returns when every task has ended. When tasks throw, the exception
// of the lowest-numbered one is rethrown, as running them in order would have
// stopped at it.
void RunTasks(int threads, int count, const std::function<void(int)>& task);

}  // namespace torv
