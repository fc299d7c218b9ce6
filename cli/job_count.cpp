/*
 * Splits the machine between frames rendered at once and threads per frame. Values given on the
 * command line are kept, except that jobs never exceed the frames.
 */
#include "job_count.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

namespace cli {

JobPlan planJobs(unsigned jobs, unsigned threads, std::size_t frames, std::uint64_t frameBytes,
                 unsigned cores, std::uint64_t memoryBytes) {
    cores = std::max(cores, 1u);
    JobPlan plan;
    if (jobs != 0) {
        plan.jobs = jobs;
    } else {
        std::uint64_t fit = threads != 0 ? std::max(1u, cores / threads) : cores;
        // With 16 cores, 64 GiB and 4 GiB a frame, 32 / 4 allows 8 jobs, which then get 2 threads
        // each. A memory size of 0 (unknown) ends as one job.
        if (frameBytes > 0) fit = std::min<std::uint64_t>(fit, memoryBytes / 2 / frameBytes);
        plan.jobs = static_cast<unsigned>(std::max<std::uint64_t>(fit, 1));
    }
    // Capped before the threads are derived, so that 2 frames on 16 cores get 8 threads each.
    plan.jobs = static_cast<unsigned>(std::min<std::size_t>(plan.jobs, std::max<std::size_t>(frames, 1)));
    plan.threads = threads != 0 ? threads : std::max(1u, cores / plan.jobs);
    return plan;
}

unsigned coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

std::uint64_t physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace cli
