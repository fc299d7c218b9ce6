// The GPU render extension of the image effect API, our own declarations of the part we use:
// OpenCL renders on buffers. A host and an effect each say on their descriptors that they can
// render so; the host then enables it render by render and hands its command queue with the
// render's arguments, and its images' data are OpenCL buffers. Names and values are the
// standard's.
#pragma once

#include "ofx_core.h"

// "true" or "false" (the default): renders on OpenCL buffers, on the host's or the effect's
// descriptor.
inline constexpr char kOfxImageEffectPropOpenCLRenderSupported[] =
    "OfxImageEffectPropOpenCLRenderSupported";
// The same for OpenCL images, which carry their memory object in kOfxImageEffectPropOpenCLImage.
inline constexpr char kOfxImageEffectPropOpenCLSupported[] = "OfxImageEffectPropOpenCLSupported";
inline constexpr char kOfxImageEffectPropOpenCLImage[] = "OfxImageEffectPropOpenCLImage";
// In the render's arguments: 1 when this render is on OpenCL, and the queue (a pointer) that
// its work goes onto.
inline constexpr char kOfxImageEffectPropOpenCLEnabled[] = "OfxImageEffectPropOpenCLEnabled";
inline constexpr char kOfxImageEffectPropOpenCLCommandQueue[] =
    "OfxImageEffectPropOpenCLCommandQueue";

// A GPU render that failed for want of device memory, after which a host may free some and
// try again; and one that failed otherwise, after which it renders on the CPU instead.
inline constexpr OfxStatus kOfxStatGPUOutOfMemory = 1001;
inline constexpr OfxStatus kOfxStatGPURenderFailed = 1002;
