#pragma once
// Starting a thread can fail: a per-user process limit (ulimit -u) or no
// memory for its stack makes std::thread, std::jthread and std::async throw
// std::system_error. Every place that starts threads calls
// BeforeThreadStart() first and, on std::system_error, goes on with the
// threads it already has (the calling thread can always do the work), so the
// results are the same bytes and the program never aborts.
namespace torv {

// Throws std::system_error (resource_unavailable_try_again) when starts are
// being refused for a test; otherwise does nothing.
void BeforeThreadStart();

// For tests: the first `allowed` starts from now on succeed and every later
// one is refused, as a process limit would refuse them. A negative value
// refuses none (the default).
void RefuseThreadStartsAfter(int allowed);

}  // namespace torv
