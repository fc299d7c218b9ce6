// The render on the host's OpenCL device: the plan's window of the output buffer filled from
// the source buffer by a kernel enqueued on the host's command queue, the pixels never leaving
// the device. The plug-in does not wait for the kernel: the host does, before it reads the
// output.
#pragma once

#include <string>

#include "fetched_image.h"
#include "opencl_library.h"
#include "window_render.h"

struct DeviceRenderOutcome {
    OfxStatus status;
    std::string message;  // why it failed, for the user; empty on success
};

// `source` and `output` are buffers (readBuffer) of one depth. kOfxStatOK once the kernel is
// enqueued (or nothing needs to be); kOfxStatGPURenderFailed where the device cannot render
// it (no OpenCL library, a queue that is no longer valid, a build that failed, a device
// without the double precision that blending needs), after which the host renders on the
// CPU; kOfxStatGPUOutOfMemory when the device is out of memory; kOfxStatFailed for buffers
// smaller than their images or of another context than the queue's.
DeviceRenderOutcome renderOnDevice(const opencl::Library* library, opencl::cl_command_queue queue,
                                   const RenderPlan& plan, const ImagePixels& source,
                                   const ImagePixels& output);
