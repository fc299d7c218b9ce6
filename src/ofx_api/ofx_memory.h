// The memory suite: general memory from the host, which may hold it in its own caches.
#pragma once

#include <cstddef>

#include "ofx_core.h"

inline constexpr char kOfxMemorySuite[] = "OfxMemorySuite";
inline constexpr int kOfxMemorySuiteVersion1 = 1;

extern "C" {

struct OfxMemorySuiteV1 {
    // `owner` is the effect instance the memory is for, or nullptr.
    OfxStatus (*memoryAlloc)(void* owner, std::size_t bytes, void** data);
    OfxStatus (*memoryFree)(void* data);
};

}  // extern "C"

PARQUELL_OFX_PIN_SUITE(OfxMemorySuiteV1, 2);
PARQUELL_OFX_PIN_SLOT(OfxMemorySuiteV1, memoryAlloc, 0);
PARQUELL_OFX_PIN_SLOT(OfxMemorySuiteV1, memoryFree, 1);
