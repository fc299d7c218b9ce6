// Whether the system has room for a number of threads at once.
#pragma once

#include <functional>

namespace cli {

// Runs work(0) on the calling thread and work(1) to work(count - 1) on threads of their own,
// as many of them as the system can start (no room for a stack under an address-space limit,
// or a thread limit reached), and returns when every run has returned. `work` must share its
// work through its own state, so that any number of runs finishes it.
void runOnThreads(unsigned count, const std::function<void(unsigned)>& work);

// Starts `count` threads that wait until all have started, then lets them end. Throws
// Failure where the system cannot start them all (out of address space for their stacks, or
// at its thread limit): before handing a pool's set-up to a library that does not survive
// a thread failing to start.
void ensureThreadsCanStart(unsigned count);

}  // namespace cli
