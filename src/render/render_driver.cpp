/*
 * Renders one frame at the output's pixel depth. smartRender checks out the two images, bundles
 * them in a RenderContext and hands over to renderByPixelFormat, which picks the renderTiles
 * instance for the output's format. renderTiles reads the two parameters, places the input, and
 * then either leaves for the untiled copy or fills a TileRenderInfo that the host's iterate suite
 * passes to the depth's kernel. The context only borrows the images, so they must stay valid until
 * the render returns.
 */
#include "render_driver.h"

#include "acquired_suite.h"
#include "ae_suite_handler.h"
#include "output_geometry.h"
#include "param_checkout.h"
#include "param_index.h"
#include "tile_kernel.h"
#include "tile_settings.h"
#include "untiled_render.h"

namespace {

// What tells the depths apart: the iterate suite and the kernel handed to it.
struct Depth8 {
    static const PF_Iterate8Suite1* iterateSuite(AEGP_SuiteHandler& suites) {
        return suites.Iterate8Suite1();
    }
    static constexpr PF_IteratePixel8Func kernel = tileKernel8;
};

struct Depth16 {
    static const PF_iterate16Suite1* iterateSuite(AEGP_SuiteHandler& suites) {
        return suites.Iterate16Suite1();
    }
    static constexpr PF_IteratePixel16Func kernel = tileKernel16;
};

struct DepthFloat {
    static const PF_iterateFloatSuite1* iterateSuite(AEGP_SuiteHandler& suites) {
        return suites.IterateFloatSuite1();
    }
    static constexpr PF_IteratePixelFloatFunc kernel = tileKernelFloat;
};

bool hasPixels(const PF_EffectWorld* world) {
    return world != nullptr && world->width > 0 && world->height > 0;
}

template <typename Depth>
PF_Err renderTiles(const RenderContext& context) {
    PF_InData& in_data = *context.inData;
    const double blend = checkoutFixedValue(in_data, PARAM_BLEND_BORDERS, in_data.current_time,
                                            in_data.time_step, in_data.time_scale);
    const TilingMode mode = checkoutPopupValue(in_data, PARAM_TILING);

    // Tiles need at least one pixel; an empty input leaves nothing to place or tile.
    if (!hasPixels(context.input)) return clearOutput(context);

    const InputPlacement placement = placeInput(context);
    // The untiled copy needs only the placement, so it leaves before any tile settings or suite
    // are made.
    if (mode == TILING_NONE) return renderUntiled(context, placement);

    // The record lives in this call and keeps a pointer to the input, so both must outlast the
    // iterate call below.
    TileRenderInfo info =
        makeTileRenderInfo(blend, mode, *context.input, placement.dx, placement.dy);

    // Our own handler, so the suite is released as this render ends, on every path.
    AEGP_SuiteHandler suites(in_data.pica_basicP);
    const auto* iterate = Depth::iterateSuite(suites);
    // The null source is deliberate, as the input travels in info; the null area stands for the
    // whole output. The output's height is the end of the progress range that starts at 0.
    return iterate->iterate(&in_data, 0, context.output->height, nullptr, nullptr, &info,
                            Depth::kernel, context.output);
}

PF_PixelFormat outputPixelFormat(const RenderContext& context) {
    const AcquiredSuite<PF_WorldSuite2> world(*context.inData->pica_basicP, kPFWorldSuite,
                                              kPFWorldSuiteVersion2);
    const PF_WorldSuite2* suite = world.get();
    if (suite == nullptr) {
        // Hosts without the suite know only 8 and 16 bits per channel.
        return (context.output->world_flags & PF_WorldFlag_DEEP) != 0 ? PF_PixelFormat_ARGB64
                                                                      : PF_PixelFormat_ARGB32;
    }
    // The call's result is not examined: a failure leaves the format it wrote, or INVALID.
    PF_PixelFormat format = PF_PixelFormat_INVALID;
    suite->PF_GetPixelFormat(context.output, &format);
    // INVALID matches no depth in renderByPixelFormat, so it ends there as
    // PF_Err_BAD_CALLBACK_PARAM.
    return format;
}

}  // namespace

InputPlacement placeInput(const RenderContext& context) {
    const PF_EffectWorld& input = *context.input;
    if (!context.smart) {
        const std::int64_t dx = context.inData->output_origin_x;
        const std::int64_t dy = context.inData->output_origin_y;
        return {dx, dy, offsetRect(imageBounds(input), dx, dy)};
    }
    // An input origin of 0 and an output origin of -50 give dx = 50, so the input starts 50 pixels
    // in from the output's left edge.
    const std::int64_t dx = std::int64_t{input.origin_x} - context.output->origin_x;
    const std::int64_t dy = std::int64_t{input.origin_y} - context.output->origin_y;
    return {dx, dy, offsetRect(toRect64(input.extent_hint), dx, dy)};
}

PF_Err renderByPixelFormat(const RenderContext& context) {
    switch (outputPixelFormat(context)) {
        case PF_PixelFormat_ARGB32: return renderTiles<Depth8>(context);
        case PF_PixelFormat_ARGB64: return renderTiles<Depth16>(context);
        case PF_PixelFormat_ARGB128: return renderTiles<DepthFloat>(context);
        default: return PF_Err_BAD_CALLBACK_PARAM;
    }
}

PF_Err smartRender(PF_InData& in_data, PF_SmartRenderExtra& extra) {
    PF_EffectWorld* input = nullptr;
    PF_EffectWorld* output = nullptr;
    // The id must be the one under which the pre-render requested the whole layer, since the host
    // finds the pixels by it.
    if (const PF_Err err =
            extra.cb->checkout_layer_pixels(in_data.effect_ref, kInputCheckoutId, &input)) {
        return err;
    }
    if (const PF_Err err = extra.cb->checkout_output(in_data.effect_ref, &output)) return err;
    if (input == nullptr || output == nullptr) return PF_Err_NONE;

    const RenderContext context{
        .inData = &in_data, .input = input, .output = output, .smart = true};
    // Tested before the sizes, so an empty request clears the output even when the input has no
    // pixels.
    if (isEmptyRect(extra.input->output_request.rect)) return clearOutput(context);
    // An empty input stops here with the output left as it was, so the clearing branch for it in
    // renderTiles is not reached from this path.
    if (input->width > 0 && input->height > 0 && output->width > 0 && output->height > 0) {
        return renderByPixelFormat(context);
    }
    return PF_Err_NONE;
}
