// A stand-in for the system's OpenCL library (its soname is libOpenCL.so.1, so that a test
// program that links it is the process's OpenCL library, the one the plug-in loads by that
// name) which passes every call to the real library, except for the fault that a test sets.
#pragma once

enum class OpenClFault {
    kNone,
    kNoDoublePrecision,  // every device reports no double-precision support
    kBuildFails,         // every program build fails
    kOutOfMemory,        // every kernel enqueued fails for want of device resources
    kLostQueue,          // every kernel enqueued finds its queue invalid
};

// Whether the real library was found (the tests skip without it).
extern "C" bool faultOpenClHasRealLibrary();
extern "C" void setOpenClFault(OpenClFault fault);
