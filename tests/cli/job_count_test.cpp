#include "sequences/job_count.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(JobCount, OneFramePerCoreOnItsShareOfTheCoresAsMemoryAllows) {
    struct Case {
        unsigned jobs, threads;
        std::size_t frames;
        std::uint64_t frameBytes;
        unsigned expectedJobs, expectedThreads;
    };
    const Case cases[] = {
        {0, 0, 100, kGiB / 100, 15, 1},  // a frame per core, each on one thread
        {0, 0, 3, kGiB / 100, 3, 5},     // fewer frames than cores share the cores
        {0, 0, 100, 2 * kGiB, 8, 1},     // a budget of 16 GiB for frames of 2 GiB
        {0, 0, 100, 64 * kGiB, 1, 15},   // one frame at least, however large
        {0, 5, 100, 0, 3, 5},            // --threads 5: three frames at once
        {6, 0, 100, 64 * kGiB, 6, 2},    // --jobs as given
        {6, 4, 2, 0, 2, 4},
    };
    for (const Case& c : cases) {
        const cli::JobPlan plan =
            cli::planJobs(c.jobs, c.threads, c.frames, c.frameBytes, 15, 16 * kGiB);
        EXPECT_EQ(plan.jobs, c.expectedJobs) << c.jobs << " " << c.threads << " " << c.frames;
        EXPECT_EQ(plan.threads, c.expectedThreads) << c.jobs << " " << c.threads;
    }
}

// The cores that a scheduler binds a process to (as Slurm binds a task), and no more: counted
// in a child bound to its first allowed core, with a Slurm job's variables, which bind it too.
TEST(JobCount, TheCoresAreThoseTheProcessMayRunOn) {
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) ::_exit(2);
        std::size_t first = 0;
        while (!CPU_ISSET(first, &allowed)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(2);
        const bool bound = cli::coreCount() == 1;
        if (::sched_setaffinity(0, sizeof allowed, &allowed) != 0) ::_exit(2);
        ::setenv("SLURM_JOB_ID", "7", 1);
        ::setenv("SLURM_CPUS_ON_NODE", "1", 1);
        const bool allocated = cli::coreCount() == 1;
        ::_exit(bound && allocated ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
