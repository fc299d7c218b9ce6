/*
 * Starts threads where the system may refuse some: one function only tests whether a number can
 * exist at once, the other works with those that start.
 */
#include "base/thread_room.h"

#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/cli_error.h"

namespace cli {

void ensureThreadsCanStart(unsigned count) {
    std::atomic<bool> allStarted{false};
    std::vector<std::jthread> threads;
    bool roomForAll = true;
    try {
        threads.reserve(count);
        while (threads.size() < count) threads.emplace_back([&allStarted] { allStarted.wait(false); });
    } catch (const std::system_error&) {
        roomForAll = false;
    } catch (const std::bad_alloc&) {
        roomForAll = false;
    }
    // Set and announced before the join, which would otherwise wait forever for threads still
    // waiting.
    allStarted = true;
    allStarted.notify_all();
    threads.clear();  // joins
    if (!roomForAll) throw Failure(kCannotStartThreads);
}

void runOnThreads(unsigned count, const std::function<void(unsigned)>& work) {
    std::vector<std::jthread> threads;
    try {
        if (count > 1) threads.reserve(count - 1);
        for (unsigned i = 1; i < count; ++i) threads.emplace_back(work, i);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    // Reached even where no thread started.
    work(0);
}  // the threads join as they go

}  // namespace cli
