/*
 * Carries out one render action: renderFrame reads the window, the settings and both images, then
 * sends the work to the CPU through renderPixels or to the OpenCL device through renderOnDevice.
 * Both paths take their geometry from planRender, which turns the host's rectangles, with y
 * upward, into columns and rows counted from the output's top left. The fetched images are locals
 * of renderFrame, so they outlive each use of the pixels or buffers read from them.
 */
#include "render_action.h"

#include <algorithm>
#include <cstdint>

#include "ofx_gpu_render.h"
#include "opencl_render.h"
#include "property_set.h"
#include "source_clip.h"
#include "tile_settings.h"
#include "tiling_mode.h"
#include "window_render.h"

namespace {

// A failure becomes a null handle, which renderFrame passes on to FetchedImage and then settles by
// asking whether the image exists.
OfxImageClipHandle clipNamed(const HostSuites& suites, OfxImageEffectHandle instance,
                             const char* name) {
    OfxImageClipHandle clip = nullptr;
    if (suites.imageEffect->clipGetHandle(instance, name, &clip, nullptr) != kOfxStatOK) {
        return nullptr;
    }
    return clip;
}

// The render window in the output view's columns and rows, held to the output's pixels.
RenderWindow windowInOutput(const OfxRectI& window, const OfxRectI& output) {
    // Subtracted in 64 bits, then clamped. For an output from -50 to 150, x 0 is column 50, and x
    // 200 would be 250 but is held to 200. The output must not be inverted, since std::clamp needs
    // its low limit no higher than its high one.
    const auto column = [&](int x) {
        return static_cast<A_long>(std::clamp<std::int64_t>(std::int64_t{x} - output.x1, 0,
                                                            std::int64_t{output.x2} - output.x1));
    };
    // Rows counted down from the output's top row, y2 - 1.
    const auto row = [&](int y) {
        return static_cast<A_long>(std::clamp<std::int64_t>(std::int64_t{output.y2} - y, 0,
                                                            std::int64_t{output.y2} - output.y1));
    };
    // The y edges change places because the axis turns over: in an output from 0 to 100, a window
    // from y 20 to 70 has its top at row 30 and its bottom at row 80.
    return {column(window.x1), row(window.y2), column(window.x2), row(window.y1)};
}

}  // namespace

// Works on bounds alone and touches no pixels, so one plan serves either path.
RenderPlan planRender(const EffectSettings& settings, const OfxRectI& source,
                      const OfxRectI& output, const OfxRectI& window) {
    RenderPlan plan{};
    plan.window = windowInOutput(window, output);
    // Where the source's top-left pixel lies in the output view.
    plan.sourceLeft = std::int64_t{source.x1} - output.x1;
    // An output up to y 120 over a source up to y 100 puts the source's first row at row 20.
    // Negative when the source reaches above the output.
    plan.sourceTop = std::int64_t{output.y2} - source.y2;
    // The tiles are sized from the source's width and height.
    PF_EffectWorld input{};
    // Width and height are all that is filled in; the world has no pixels behind it.
    input.width = source.x2 - source.x1;
    input.height = source.y2 - source.y1;
    // Tested before the mode, so an empty source is cleared in every mode and no tiles are sized
    // from it.
    if (input.width < 1 || input.height < 1) {
        plan.kind = RenderKind::Cleared;
    } else if (settings.mode == TILING_NONE) {
        plan.kind = RenderKind::Untiled;
    } else {
        plan.kind = RenderKind::Tiled;
        plan.settings = makeTileRenderInfo(settings.blendFraction, settings.mode, input,
                                           plan.sourceLeft, plan.sourceTop);
        // The world is a local of this function, so a pointer to it must not leave with the plan.
        plan.settings.input = nullptr;
    }
    return plan;
}

// Plans the render, then hands renderJob the plan with both images seen from their top rows, to
// match the rows the plan counts.
OfxStatus renderPixels(const EffectSettings& settings, const ImagePixels& source,
                       const ImagePixels& output, const OfxRectI& window,
                       const OfxMultiThreadSuiteV1* threads) {
    RenderJob job{};
    job.plan = planRender(settings, source.bounds, output.bounds, window);
    job.depth = output.depth;
    job.source = topDownView(source);
    job.output = topDownView(output);
    return renderJob(job, threads) ? kOfxStatOK : kOfxStatFailed;
}

OfxStatus renderFrame(const HostSuites& suites, OfxImageEffectHandle instance,
                      OfxPropertySetHandle inArgs) {
    if (inArgs == nullptr) return kOfxStatErrBadHandle;
    // One time for the settings and both images, so that they belong to the same frame.
    const OfxTime time = actionTime(suites, inArgs);
    // Four integers in the order x1, y1, x2, y2; the render fails unless the host gives all of
    // them.
    const auto window =
        PropertySet(*suites.property, inArgs).getInts<4>(kOfxImageEffectPropRenderWindow);
    if (!window) return kOfxStatFailed;
    const std::optional<EffectSettings> settings = readEffectSettings(suites, instance, time);
    if (!settings) return kOfxStatErrBadHandle;

    const FetchedImage output(suites, clipNamed(suites, instance, kOfxImageEffectOutputClipName),
                              time);
    const FetchedImage source(
        suites, clipNamed(suites, instance, kOfxImageEffectSimpleSourceClipName), time);
    if (!output.exists() || !source.exists()) return kOfxStatFailed;

    const OfxRectI renderWindow{(*window)[0], (*window)[1], (*window)[2], (*window)[3]};
    const PropertySet args(*suites.property, inArgs);
    // A host that does not set the property gets the CPU path.
    const bool onDevice = args.getInt(kOfxImageEffectPropOpenCLEnabled).value_or(0) != 0;

    ImagePixels outputPixels{};
    ImagePixels sourcePixels{};
    // The flag decides how the host's image is read, as a buffer on the device or as pixels in
    // memory, and must be the same for both images. kOfxStatOK is zero, so a status that tests
    // true is a failure.
    if (const OfxStatus status =
            onDevice ? output.readBuffer(outputPixels) : output.readPixels(outputPixels)) {
        return status;
    }
    if (const OfxStatus status =
            onDevice ? source.readBuffer(sourcePixels) : source.readPixels(sourcePixels)) {
        return status;
    }
    // Past this point the output's depth stands for both images: it sets the job's depth on the
    // CPU and picks the program on the device.
    if (outputPixels.depth != sourcePixels.depth) return kOfxStatErrImageFormat;
    if (!onDevice) {
        return renderPixels(*settings, sourcePixels, outputPixels, renderWindow,
                            suites.multiThread);
    }

    // A missing queue is passed on as null, which renderOnDevice answers with a status and a
    // message of its own.
    const auto queue = args.getPointer(kOfxImageEffectPropOpenCLCommandQueue);
    const DeviceRenderOutcome outcome = renderOnDevice(
        opencl::systemLibrary(), static_cast<opencl::cl_command_queue>(queue.value_or(nullptr)),
        planRender(*settings, sourcePixels.bounds, outputPixels.bounds, renderWindow), sourcePixels,
        outputPixels);
    if (outcome.status != kOfxStatOK && suites.message != nullptr) {
        // The text goes in as an argument to "%s", since a build log or a device name may hold
        // percent signs.
        suites.message->message(instance, kOfxMessageError, "parquell.opencl", "%s",
                                outcome.message.c_str());
    }
    // Returned whether or not the host has a message suite, as the status is what tells it how the
    // render ended.
    return outcome.status;
}
