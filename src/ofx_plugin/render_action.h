// The render: fetch the output and source images, check them, read the parameters at the
// render's time and fill the render window as the other host's module would fill the same
// pixels. Every image fetched is released on every path.
#pragma once

#include "effect_settings.h"
#include "fetched_image.h"
#include "host_suites.h"
#include "window_render.h"

// On the host's OpenCL device when the host enables OpenCL for the render (its images are
// then buffers on the device, see opencl_render.h, and a failure is also told through the
// message suite), else on the CPU.
// kOfxStatOK; kOfxStatErrImageFormat for an image of a depth or channel set the plug-in does
// not serve, or depths that differ; kOfxStatFailed when an image cannot be had or its numbers
// (or the arguments') do not hold together; kOfxStatErrBadHandle without arguments or
// parameters.
OfxStatus renderFrame(const HostSuites& suites, OfxImageEffectHandle instance,
                      OfxPropertySetHandle inArgs);

// What the render's pixels are, from the images' bounds: the CPU and the device carry it out.
RenderPlan planRender(const EffectSettings& settings, const OfxRectI& source,
                      const OfxRectI& output, const OfxRectI& window);

// The render's pixels alone: fills the window (pixels of the render, y up) of `output` from
// `source`, both checked and of one depth, on the host's threads when given them. kOfxStatOK,
// or kOfxStatFailed when the engine refuses the settings or the images.
OfxStatus renderPixels(const EffectSettings& settings, const ImagePixels& source,
                       const ImagePixels& output, const OfxRectI& window,
                       const OfxMultiThreadSuiteV1* threads);
