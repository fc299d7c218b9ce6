// The OpenCL programs of the render, built once for each device of each context that a host
// renders on, at its first render of a depth there, and kept until the plug-in is unloaded or
// its caches purged: the one state the plug-in keeps between actions, shared by every
// instance and thread and guarded by a lock. A build that fails is kept as its failure, so
// that later renders fail at once in the same way.
#pragma once

#include <string>

#include "fetched_image.h"
#include "ofx_core.h"
#include "opencl_library.h"

struct KernelOrFailure {
    opencl::cl_kernel kernel;  // the caller's to release; nullptr on failure
    OfxStatus status;          // kOfxStatOK, or the status that the render answers
    std::string message;       // on failure: why, for the user
};

// A kernel of the render for `depth` on `device` of `context`. `blends`: the render blends,
// which the device can only do with double precision (without it: kOfxStatGPURenderFailed).
KernelOrFailure renderKernel(const opencl::Library& library, opencl::cl_context context,
                             opencl::cl_device_id device, SampleDepth depth, bool blends);

// Lets go of every program kept.
void releaseRenderPrograms();
