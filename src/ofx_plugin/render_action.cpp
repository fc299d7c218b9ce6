/*
 * Turns one host render call into a job for the tiling engine. The frame's window and settings are
 * read first, then both images are fetched and checked, and only then are the pixels filled. Hosts
 * count rows upwards from the bottom while the engine counts down from the top row, so the window
 * and the source's position are converted before the job is built. The source's size and the mode
 * decide whether the output is cleared, filled with the untiled source, or tiled.
 */
#include "render_action.h"

#include <algorithm>
#include <cstdint>

#include "property_set.h"
#include "source_clip.h"
#include "tile_settings.h"
#include "tiling_mode.h"
#include "window_render.h"

namespace {

// The last argument of the suite call is null because the clip's property set is not needed here;
// a failure gives a null handle.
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
    // The 64-bit difference cannot overflow, even for int coordinates at opposite extremes. The
    // clamp needs output.x1 <= output.x2, and a window wholly outside the output collapses to zero
    // width.
    const auto column = [&](int x) {
        return static_cast<A_long>(std::clamp<std::int64_t>(std::int64_t{x} - output.x1, 0,
                                                            std::int64_t{output.x2} - output.x1));
    };
    // Rows counted down from the output's top row, y2 - 1.
    const auto row = [&](int y) {
        return static_cast<A_long>(std::clamp<std::int64_t>(std::int64_t{output.y2} - y, 0,
                                                            std::int64_t{output.y2} - output.y1));
    };
    // Flipping y swaps the edges, so window.y2 comes first. With output rows 0 to 100, a window
    // from y 10 to 30 becomes rows 70 to 90.
    return {column(window.x1), row(window.y2), column(window.x2), row(window.y1)};
}

// The source's pixels as the engine's input record, seen from its top row; the tiles are
// sized from its width and height.
PF_EffectWorld engineInput(const TopDownImage& source) {
    // Borrows the source's memory without copying it, so the record is good only while the image
    // is held. Fields not set here stay zero.
    PF_EffectWorld input{};
    input.data = reinterpret_cast<PF_PixelPtr>(source.topRow);
    input.rowbytes = static_cast<A_long>(source.rowBytes);
    input.width = source.width;
    input.height = source.height;
    return input;
}

}  // namespace

OfxStatus renderPixels(const EffectSettings& settings, const ImagePixels& source,
                       const ImagePixels& output, const OfxRectI& window,
                       const OfxMultiThreadSuiteV1* threads) {
    RenderJob job{};
    job.depth = output.depth;
    job.source = topDownView(source);
    job.output = topDownView(output);
    job.window = windowInOutput(window, output.bounds);
    // Where the source's top-left pixel lies in the output view.
    job.sourceLeft = std::int64_t{source.bounds.x1} - output.bounds.x1;
    // Measured down from the output's top edge: an output reaching y 100 and a source reaching y
    // 80 give 20.
    job.sourceTop = std::int64_t{output.bounds.y2} - source.bounds.y2;

    PF_EffectWorld input = engineInput(job.source);
    // Tested before the tiled case because tiles are sized from the source, and an empty one gives
    // them no size.
    if (job.source.width < 1 || job.source.height < 1) {
        job.kind = RenderKind::Cleared;
    } else if (settings.mode == TILING_NONE) {
        job.kind = RenderKind::Untiled;
    } else {
        job.kind = RenderKind::Tiled;
        job.settings = makeTileRenderInfo(settings.blendFraction, settings.mode, input,
                                          job.sourceLeft, job.sourceTop);
    }
    return renderJob(job, threads) ? kOfxStatOK : kOfxStatFailed;
}

OfxStatus renderFrame(const HostSuites& suites, OfxImageEffectHandle instance,
                      OfxPropertySetHandle inArgs) {
    // Checked here because actionTime accepts null arguments and answers 0, whereas the window has
    // no fallback.
    if (inArgs == nullptr) return kOfxStatErrBadHandle;
    const OfxTime time = actionTime(suites, inArgs);
    const auto window =
        PropertySet(*suites.property, inArgs).getInts<4>(kOfxImageEffectPropRenderWindow);
    if (!window) return kOfxStatFailed;
    const std::optional<EffectSettings> settings = readEffectSettings(suites, instance, time);
    if (!settings) return kOfxStatErrBadHandle;

    // Both images are locals of this function, so they outlive the renderPixels call that works on
    // their memory.
    const FetchedImage output(suites, clipNamed(suites, instance, kOfxImageEffectOutputClipName),
                              time);
    const FetchedImage source(
        suites, clipNamed(suites, instance, kOfxImageEffectSimpleSourceClipName), time);
    if (!output.exists() || !source.exists()) return kOfxStatFailed;

    ImagePixels outputPixels{};
    ImagePixels sourcePixels{};
    if (const OfxStatus status = output.readPixels(outputPixels)) return status;
    if (const OfxStatus status = source.readPixels(sourcePixels)) return status;
    // The job carries a single depth, taken from the output, so the source has to match it.
    if (outputPixels.depth != sourcePixels.depth) return kOfxStatErrImageFormat;

    const OfxRectI renderWindow{(*window)[0], (*window)[1], (*window)[2], (*window)[3]};
    return renderPixels(*settings, sourcePixels, outputPixels, renderWindow, suites.multiThread);
}
