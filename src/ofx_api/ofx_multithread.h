// The multithread suite: the host runs one function on several of its threads at once and
// returns when all have finished.
#pragma once

#include "ofx_core.h"

inline constexpr char kOfxMultiThreadSuite[] = "OfxMultiThreadSuite";
inline constexpr int kOfxMultiThreadSuiteVersion1 = 1;

extern "C" {

struct OfxMutex;
using OfxMutexHandle = OfxMutex*;

// Called once for each threadIndex from 0 to threadMax - 1.
using OfxThreadFunctionV1 = void(unsigned int threadIndex, unsigned int threadMax, void* arg);

struct OfxMultiThreadSuiteV1 {
    OfxStatus (*multiThread)(OfxThreadFunctionV1* function, unsigned int threads, void* arg);
    OfxStatus (*multiThreadNumCPUs)(unsigned int* count);
    OfxStatus (*multiThreadIndex)(unsigned int* index);
    int (*multiThreadIsSpawnedThread)();
    OfxStatus (*mutexCreate)(OfxMutexHandle* mutex, int lockCount);
    OfxStatus (*mutexDestroy)(OfxMutexHandle mutex);
    OfxStatus (*mutexLock)(OfxMutexHandle mutex);
    OfxStatus (*mutexUnLock)(OfxMutexHandle mutex);
    OfxStatus (*mutexTryLock)(OfxMutexHandle mutex);
};

}  // extern "C"

PARQUELL_OFX_PIN_SUITE(OfxMultiThreadSuiteV1, 9);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, multiThread, 0);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, multiThreadNumCPUs, 1);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, multiThreadIndex, 2);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, multiThreadIsSpawnedThread, 3);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, mutexCreate, 4);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, mutexDestroy, 5);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, mutexLock, 6);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, mutexUnLock, 7);
PARQUELL_OFX_PIN_SLOT(OfxMultiThreadSuiteV1, mutexTryLock, 8);
