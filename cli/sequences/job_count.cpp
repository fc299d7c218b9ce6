/*
 * Settles how many frames run side by side and the threads each gets, from the given counts, cores
 * and memory; an explicit job count skips the memory estimate.
 */
#include "sequences/job_count.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "sequences/slurm_allocation.h"

namespace cli {

JobPlan planJobs(unsigned jobs, unsigned threads, std::size_t frames, std::uint64_t frameBytes,
                 unsigned cores, std::uint64_t budgetBytes) {
    cores = std::max(cores, 1u);
    JobPlan plan;
    if (jobs != 0) {
        plan.jobs = jobs;
    } else {
        std::uint64_t fit = threads != 0 ? std::max(1u, cores / threads) : cores;
        if (frameBytes > 0) fit = std::min<std::uint64_t>(fit, budgetBytes / frameBytes);
        // A frame larger than the budget gives 0; one job still goes ahead.
        plan.jobs = static_cast<unsigned>(std::max<std::uint64_t>(fit, 1));
    }
    plan.jobs =
        static_cast<unsigned>(std::min<std::size_t>(plan.jobs, std::max<std::size_t>(frames, 1)));
    // With 16 cores, no counts given and room for 2 of many frames, 2 jobs get 8 threads each;
    // more jobs than cores leave 1 each.
    plan.threads = threads != 0 ? threads : std::max(1u, cores / plan.jobs);
    return plan;
}

unsigned coreCount() {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        cores = std::min(cores, static_cast<unsigned>(CPU_COUNT(&allowed)));
    if (const std::optional<unsigned> allocated = slurmAllocation().cpus)
        cores = std::min(cores, *allocated);
    return cores;
}

}  // namespace cli
