// The multithread suite, on our host's persistent worker pool: multiThread hands the indices
// 0 to n - 1 out to the calling thread and the pool's workers, each index to one call.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "pqhost/worker_pool.h"
#include "pqofx/live_handle.h"
#include "pqofx/multithread.h"
#include "suites.h"

namespace pqofx {

namespace {

// Zero means that no count is configured and the machine's own is used.
std::atomic<unsigned> configuredCpus{0};

unsigned cpus() {
    const unsigned configured = configuredCpus.load();
    // hardware_concurrency may return 0 when it cannot tell, hence the minimum of 1.
    return configured != 0 ? configured : std::max(1u, std::thread::hardware_concurrency());
}

// One pool for the whole process, built at the first multiThread call, so its threads serve many
// calls.
pqhost::WorkerPool& pool() {
    static pqhost::WorkerPool instance;
    return instance;
}

// The index of the multiThread call that the thread runs, if it runs one.
thread_local bool spawned = false;
// Stays 0 outside a call, which is what multiThreadIndex then reports.
thread_local unsigned threadIndex = 0;

// The number of indices may exceed the number of CPUs: with 10 indices on 4 CPUs, at most four
// loops share out 0 to 9, and the function is still told 10. The loops use `next` by reference, so
// pool().run must not return before they have ended.
OfxStatus multiThread(OfxThreadFunctionV1* function, unsigned threads, void* arg) {
    if (function == nullptr) return kOfxStatErrValue;
    if (spawned) return kOfxStatErrExists;  // the standard forbids nesting
    if (threads == 0) return kOfxStatOK;
    std::atomic<unsigned> next{0};
    pool().run(std::min(threads, cpus()), [&] {
        // The atomic increment gives each index to one loop only. Every loop overshoots once to
        // find the end, so four loops over 10 indices leave `next` at 14.
        for (unsigned index = next++; index < threads; index = next++) {
            spawned = true;
            threadIndex = index;
            function(index, threads, arg);
            // Reset after each call, because the thread goes on to other work; a flag left set
            // would make its next multiThread call look nested.
            spawned = false;
            threadIndex = 0;
        }
    });
    return kOfxStatOK;
}

// The same figure that caps the threads in multiThread.
OfxStatus multiThreadNumCPUs(unsigned* count) {
    if (count == nullptr) return kOfxStatErrValue;
    *count = cpus();
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned* index) {
    if (index == nullptr) return kOfxStatErrValue;
    *index = threadIndex;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return spawned ? 1 : 0; }

// Mutexes count their locks: the thread that holds one may lock it again.
struct HostMutex {
    std::recursive_mutex mutex;
    detail::LiveHandle<HostMutex> live{this};
};

HostMutex* findMutex(OfxMutexHandle handle) { return detail::LiveHandle<HostMutex>::find(handle); }

// The creating thread holds the new mutex `lockCount` times and must unlock it as often before
// another thread can lock it. Zero or a negative count leaves it unlocked.
OfxStatus mutexCreate(OfxMutexHandle* handle, int lockCount) {
    if (handle == nullptr) return kOfxStatErrValue;
    auto* created = new HostMutex;
    for (int i = 0; i < lockCount; ++i) created->mutex.lock();
    *handle = reinterpret_cast<OfxMutexHandle>(created);
    return kOfxStatOK;
}

// No thread may still hold the mutex: destroying a locked std::recursive_mutex is undefined.
OfxStatus mutexDestroy(OfxMutexHandle handle) {
    HostMutex* mutex = findMutex(handle);
    if (mutex == nullptr) return kOfxStatErrBadHandle;
    delete mutex;
    return kOfxStatOK;
}

OfxStatus mutexLock(OfxMutexHandle handle) {
    HostMutex* mutex = findMutex(handle);
    if (mutex == nullptr) return kOfxStatErrBadHandle;
    mutex->mutex.lock();
    return kOfxStatOK;
}

// Must come from the thread that holds the lock, once for each time it locked; anything else is
// undefined for std::recursive_mutex.
OfxStatus mutexUnLock(OfxMutexHandle handle) {
    HostMutex* mutex = findMutex(handle);
    if (mutex == nullptr) return kOfxStatErrBadHandle;
    mutex->mutex.unlock();
    return kOfxStatOK;
}

// kOfxStatFailed means that the lock was not obtained, not that the handle is bad. The thread that
// already holds it succeeds and owes one more unlock.
OfxStatus mutexTryLock(OfxMutexHandle handle) {
    HostMutex* mutex = findMutex(handle);
    if (mutex == nullptr) return kOfxStatErrBadHandle;
    return mutex->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
}

}  // namespace

// Applies from the next multiThread call, as a running one has already read its count. Zero
// returns to the machine's own number.
void setMultiThreadCpus(unsigned count) { configuredCpus = count; }

const OfxMultiThreadSuiteV1& detail::multiThreadSuite() {
    static const OfxMultiThreadSuiteV1 suite{
        .multiThread = multiThread,
        .multiThreadNumCPUs = multiThreadNumCPUs,
        .multiThreadIndex = multiThreadIndex,
        .multiThreadIsSpawnedThread = multiThreadIsSpawnedThread,
        .mutexCreate = mutexCreate,
        .mutexDestroy = mutexDestroy,
        .mutexLock = mutexLock,
        .mutexUnLock = mutexUnLock,
        .mutexTryLock = mutexTryLock,
    };
    return suite;
}

}  // namespace pqofx
