/*
 * Starts the work on several threads; a failed start ends the loop but keeps those already
 * running, and leaving the function joins them.
 */
#include "sequences/job_threads.h"

#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {

void runJobs(unsigned jobs, const std::function<void()>& work) {
    std::vector<std::jthread> threads;
    try {
        threads.reserve(jobs);
        while (threads.size() < jobs) threads.emplace_back(work);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (threads.empty()) work();
}  // the threads join as they go

}  // namespace cli
