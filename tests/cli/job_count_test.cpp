#include "sequences/job_count.h"

#include <gtest/gtest.h>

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

}  // namespace
