/*
 * Replaces the global operator new and delete with versions built on malloc and free, and counts
 * the allocations that come from one watched module. Each operator new hands its return address to
 * noteAllocation, which walks the backtrace outwards until it meets the watched module or this
 * executable. watchModule sets the module and resets the count. The base and the count are atomic
 * because allocations can come from several threads at once.
 */
#include "counting_allocator.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace memtest {
namespace {

std::atomic<const void*> watchedBase{nullptr};
std::atomic<long> allocations{0};
// Set while this thread is inspecting a stack, so that an allocation made by the inspection itself
// does not start another one without end.
thread_local bool classifying = false;

const void* imageBase(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

const void* ownBase() {
    // Any function in this file would do as the address; the static makes the lookup happen once.
    static const void* const base = imageBase(reinterpret_cast<const void*>(&imageBase));
    return base;
}

// `caller` is the return address in the code that called operator new.
[[gnu::noinline]] void noteAllocation(const void* caller) {
    const void* module = watchedBase.load(std::memory_order_relaxed);
    if (module == nullptr || classifying) return;
    classifying = true;
    void* frames[64];
    const int count = backtrace(frames, 64);
    // The innermost frames are this function and operator new, which belong to this executable and
    // would end the walk at once, so it starts at the caller.
    int first = 0;
    while (first < count && frames[first] != caller) ++first;
    if (first == count) first = 0;
    for (int i = first; i < count; ++i) {
        // A frame in neither image, such as one in the C++ runtime, is passed over and the walk
        // goes on to its caller.
        const void* base = imageBase(frames[i]);
        if (base == module) {
            allocations.fetch_add(1);
            break;
        }
        if (base == ownBase()) break;  // our host, or the test
    }
    classifying = false;
}

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would be mistaken for a lack of memory, so one byte is
    // asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at alignment 16 become (20 + 15) /
    // 16 * 16 = 32. A size of 0 stays 0 and is replaced by one full alignment below.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void watchModule(const void* codeInModule) {
    // The first backtrace loads the unwinder, which allocates: do it before counting starts.
    void* frames[4];
    backtrace(frames, 4);
    (void)ownBase();
    // The count is cleared before the base is published, since nothing is counted while the base
    // is null.
    allocations.store(0);
    watchedBase.store(imageBase(codeInModule));
}

// The count is left as it is, so it can be read after watching has ended.
void stopWatching() { watchedBase.store(nullptr); }

long moduleAllocations() { return allocations.load(); }

}  // namespace memtest

using memtest::allocate;
using memtest::allocateAligned;
using memtest::noteAllocation;

void* operator new(std::size_t size) {
    // The address has to be taken in operator new itself; one call deeper it would point back into
    // operator new instead of at the code that allocates.
    noteAllocation(__builtin_return_address(0));
    return allocate(size);
}
void* operator new[](std::size_t size) {
    noteAllocation(__builtin_return_address(0));
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation(__builtin_return_address(0));
    // This form reports failure by returning null instead of throwing.
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation(__builtin_return_address(0));
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    noteAllocation(__builtin_return_address(0));
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    noteAllocation(__builtin_return_address(0));
    return allocateAligned(size, alignment);
}

// malloc and aligned_alloc memory are both released with free, so every form of delete can do the
// same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
