/*
 * Checks that memory reservations hold concurrent frames within a fixed number of bytes, and that
 * sizes are parsed, printed and warned about consistently. A worker reserves bytes before its
 * frame and gives them back when the Reservation goes out of scope; a request that does not fit
 * yet waits, while one larger than the whole budget throws at once. Cancelling makes waiting and
 * later requests throw, so blocked threads can be joined.
 */
#include "sequences/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "base/cli_error.h"

namespace {

// Frames of `bytes` each, on more threads than fit at once: never more are held than fit.
int mostAtOnce(std::uint64_t capacity, std::uint64_t bytes, int threads) {
    cli::MemoryBudget budget(capacity);
    std::atomic<int> inFlight{0};
    std::atomic<int> most{0};
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int frame = 0; frame < 5; ++frame) {
                const cli::MemoryBudget::Reservation held = budget.reserve(bytes, "a frame");
                const int now = ++inFlight;
                // Raises the maximum without a lock: a failed exchange reloads seen, and the loop
                // ends once another thread has stored a value at least as large as now.
                for (int seen = most.load();
                     now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Counted down before held is destroyed, and counted up only after reserve
                // returns, so inFlight cannot exceed the reservations really held.
                --inFlight;
            }
        });
    // Destroying the jthreads joins them, so most is final when it is read.
    workers.clear();
    return most.load();
}

TEST(MemoryBudget, AdmitsNoMoreFramesThanFit) {
    EXPECT_EQ(mostAtOnce(100, 60, 8), 1);
    // Three frames take 90 of 100 bytes and a fourth would need 120; fewer may overlap, hence an
    // upper bound.
    EXPECT_LE(mostAtOnce(100, 30, 8), 3);
    EXPECT_LE(mostAtOnce(100, 100, 4), 1);
}

TEST(MemoryBudget, AFrameLargerThanTheWholeBudgetIsRefusedWithItsSize) {
    cli::MemoryBudget budget(std::uint64_t{3} << 30);
    try {
        budget.reserve(std::uint64_t{14} << 30, "'big.exr'");
        ADD_FAILURE() << "admitted";
    } catch (const cli::Failure& e) {
        EXPECT_STREQ(e.what(),
                     "'big.exr' needs 14 GiB of memory to render, more than the "
                     "3.0 GiB this run may use (--memory-limit sets it)");
    }
    EXPECT_NO_THROW(budget.reserve(std::uint64_t{3} << 30, "'whole.exr'"));
}

TEST(MemoryBudget, CancellingEndsTheWaits) {
    cli::MemoryBudget budget(100);
    // Holds the whole budget until the test ends, so only cancel can end the wait for one byte.
    const cli::MemoryBudget::Reservation held = budget.reserve(100, "the first frame");
    std::atomic<bool> stopped{false};
    std::jthread waiter([&] {
        EXPECT_THROW(budget.reserve(1, "the next frame"), cli::Failure);
        stopped = true;
    });
    budget.cancel();
    waiter.join();
    EXPECT_TRUE(stopped);
    EXPECT_THROW(budget.reserve(1, "a later frame"), cli::Failure);
}

TEST(MemoryBudget, SizesReadAndShownInPowersOf1024) {
    EXPECT_EQ(cli::parseMemorySize("--memory-limit", "4096"), 4096u);
    EXPECT_EQ(cli::parseMemorySize("--memory-limit", "512M"), 512u << 20);
    EXPECT_EQ(cli::parseMemorySize("--memory-limit", "1.5g"), 3u << 29);
    EXPECT_EQ(cli::parseMemorySize("--memory-limit", "2GiB"), 2u << 30);
    EXPECT_EQ(cli::parseMemorySize("--memory-limit", "8KB"), 8u << 10);
    EXPECT_EQ(cli::parseMemorySize("--memory-limit", "1T"), std::uint64_t{1} << 40);
    for (const char* bad : {"", "G", "-1G", "12X", "3GBs", "0", "0.1", "nan", "1e3"})
        EXPECT_THROW(cli::parseMemorySize("--memory-limit", bad), cli::UsageError) << bad;
    EXPECT_EQ(cli::memoryText(1000), "1000 bytes");
    EXPECT_EQ(cli::memoryText(1536), "1.5 KiB");
    EXPECT_EQ(cli::memoryText(std::uint64_t{400} << 20), "400 MiB");
    EXPECT_GT(cli::defaultMemoryBudget(), 0u);
}

}  // namespace

TEST(MemoryBudget, ALimitOverTheMachinesMemoryIsWarnedOf) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    EXPECT_EQ(cli::memoryLimitWarning(100 * kGiB * 1024, 24 * kGiB, std::nullopt),
              "--memory-limit 100 TiB is more than this machine's 24 GiB of memory: frames are "
              "admitted that may not fit, and the system may stop the run for lack of memory");
    EXPECT_EQ(cli::memoryLimitWarning(8 * kGiB, 24 * kGiB, 2 * kGiB),
              "--memory-limit 8.0 GiB is more than the 2.0 GiB that this process's control "
              "group leaves it: frames are admitted that may not fit, and the system may stop "
              "the run for lack of memory");
    // A limit equal to the machine's memory is not over it, and a larger control group limit
    // changes nothing.
    EXPECT_EQ(cli::memoryLimitWarning(24 * kGiB, 24 * kGiB, 30 * kGiB), std::nullopt);
    EXPECT_EQ(cli::memoryLimitWarning(512u << 20, 0, std::nullopt), std::nullopt);  // not known
}
