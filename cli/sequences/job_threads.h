// A sequence's jobs on threads of their own, as many as the system can start.
#pragma once

#include <functional>

namespace cli {

// Runs `work` on `jobs` threads at once and returns when every run has returned. Where the
// system cannot start them all (no room for a thread's stack under an address-space limit, or
// a thread limit reached), the work runs on those that started, or on the calling thread if
// none did: `work` must take its frames from shared state, so that any number of runs finish
// the sequence.
void runJobs(unsigned jobs, const std::function<void()>& work);

}  // namespace cli
