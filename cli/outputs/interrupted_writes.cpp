#include "outputs/interrupted_writes.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/limits.h"

namespace cli {
namespace {

// The guarded paths, reachable from a signal handler: fixed storage, and a flag per guard that
// is set only once its path is complete. Each job has at most two names of one file at a time
// (the name it is made under and the one it is written under), so two guards per job the
// options allow cover every one.
constexpr int kGuards = 2 * static_cast<int>(kMaxThreads);
constexpr std::size_t kPathCapacity = 4096;
std::array<std::array<char, kPathCapacity>, kGuards> gPaths{};
std::array<std::atomic<bool>, kGuards> gTaken{};
std::array<std::atomic<bool>, kGuards> gReady{};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Set by the handler before it waits for the open windows to close; no window opens after.
std::atomic<bool> gInterrupted{false};
std::atomic<int> gOpenWindows{0};

constexpr std::array kFatalSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t fatalSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kFatalSignals) sigaddset(&set, signal);
    return set;
}

void removeTemporariesAndExit(int signal) {
    const int interruptedErrno = errno;  // the interrupted code's, as every handler must keep it
    gInterrupted.store(true);
    // The windows open now close soon: each does a few file calls, and none waits for this
    // thread, which has the fatal signals blocked in none of them.
    while (gOpenWindows.load() != 0) {
    }
    for (std::size_t i = 0; i < kGuards; ++i)
        if (gReady[i].load()) ::unlink(gPaths[i].data());
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);  // delivered as the handler returns, with the default action
    errno = interruptedErrno;
}

}  // namespace

CreationWindow::CreationWindow() {
    const sigset_t fatal = fatalSignals();
    ::pthread_sigmask(SIG_BLOCK, &fatal, &previousMask_);
    gOpenWindows.fetch_add(1);
    if (!gInterrupted.load()) return;
    gOpenWindows.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    for (;;) ::pause();  // until the signal's default action ends the process
}

CreationWindow::~CreationWindow() {
    gOpenWindows.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

int CreationWindow::guard(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= kPathCapacity) return -1;
    for (int i = 0; i < kGuards; ++i) {
        bool expected = false;
        const auto at = static_cast<std::size_t>(i);
        if (gTaken[at].compare_exchange_strong(expected, true)) {
            std::memcpy(gPaths[at].data(), path, length + 1);
            gReady[at].store(true);
            return i;
        }
    }
    return -1;
}

void releaseGuard(int guard) {
    if (guard < 0) return;
    const auto at = static_cast<std::size_t>(guard);
    gReady[at].store(false);
    gTaken[at].store(false);
}

void removeTemporaryFilesOnInterrupt() {
    struct sigaction handler {};
    handler.sa_handler = removeTemporariesAndExit;
    handler.sa_mask = fatalSignals();
    for (const int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace cli
