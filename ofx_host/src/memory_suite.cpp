// The memory suite: blocks from the C heap, each known until it is freed, so that freeing a
// block twice or one that is not ours is refused rather than corrupting the heap.
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "suites.h"

namespace pqofx::detail {

namespace {

std::mutex& blocksMutex() {
    static std::mutex instance;
    return instance;
}
std::unordered_set<void*>& liveBlocks() {
    static std::unordered_set<void*> instance;
    return instance;
}

OfxStatus memoryAlloc(void*, std::size_t bytes, void** data) {
    if (data == nullptr) return kOfxStatErrValue;
    *data = std::malloc(bytes == 0 ? 1 : bytes);
    if (*data == nullptr) return kOfxStatErrMemory;
    const std::lock_guard lock(blocksMutex());
    liveBlocks().insert(*data);
    return kOfxStatOK;
}

OfxStatus memoryFree(void* data) {
    {
        const std::lock_guard lock(blocksMutex());
        if (liveBlocks().erase(data) == 0) return kOfxStatErrBadHandle;
    }
    std::free(data);
    return kOfxStatOK;
}

}  // namespace

const OfxMemorySuiteV1& memorySuite() {
    static const OfxMemorySuiteV1 suite{.memoryAlloc = memoryAlloc, .memoryFree = memoryFree};
    return suite;
}

}  // namespace pqofx::detail
