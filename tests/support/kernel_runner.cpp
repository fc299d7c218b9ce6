/*
 * Calls the tiling kernels directly, pixel by pixel, to make a picture from settings and an input
 * alone. renderWithKernel points the settings at the input, turns the image's run-time depth into
 * a pixel type and passes a sentinel-filled output to runTileKernel. That works on its own copy of
 * the settings, so withBlend has to be applied before the call.
 */
#include "kernel_runner.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "test_image.h"
#include "tile_kernel.h"

namespace {

// Overloads on the pixel pointer let the template pick its kernel at compile time. The source
// pixel is null because the input is reached through refcon.
PF_Err callKernel(void* refcon, A_long x, A_long y, PF_Pixel* pixel) {
    return tileKernel8(refcon, x, y, nullptr, pixel);
}
PF_Err callKernel(void* refcon, A_long x, A_long y, PF_Pixel16* pixel) {
    return tileKernel16(refcon, x, y, nullptr, pixel);
}
PF_Err callKernel(void* refcon, A_long x, A_long y, PF_PixelFloat* pixel) {
    return tileKernelFloat(refcon, x, y, nullptr, pixel);
}

// Negative and NaN widths fail the test too and give 0.
double reciprocalOrZero(double width) { return width > 0.0 ? 1.0 / width : 0.0; }

}  // namespace

template <typename Pixel>
void runTileKernel(const TileRenderInfo& settings, PF_EffectWorld& output,
                   std::optional<BlendLanes> lanes) {
    // The kernel takes the record untyped and only reads it; its derived fields are worked
    // out as the render does.
    TileRenderInfo info = settings;
    deriveKernelConstants(info);
    // Must follow the derivation, which would otherwise replace the caller's lanes.
    if (lanes) info.blendLanes = *lanes;
    void* refcon = &info;
    auto* base = reinterpret_cast<unsigned char*>(output.data);
    for (A_long y = 0; y < output.height; ++y) {
        // rowbytes counts bytes, padding included; the 64-bit product keeps large images from
        // overflowing.
        auto* row = reinterpret_cast<Pixel*>(base + std::int64_t{y} * output.rowbytes);
        for (A_long x = 0; x < output.width; ++x) {
            const PF_Err err = callKernel(refcon, x, y, row + x);
            if (err != PF_Err_NONE) {
                ADD_FAILURE() << "kernel returned " << err << " at (" << x << ", " << y << ")";
                // Stopping here reports one failure instead of one per pixel; later pixels keep
                // their earlier contents.
                return;
            }
        }
    }
}

// The template's body is visible only here, so other sources can link just these instantiations.
template void runTileKernel<PF_Pixel>(const TileRenderInfo&, PF_EffectWorld&,
                                      std::optional<BlendLanes>);
template void runTileKernel<PF_Pixel16>(const TileRenderInfo&, PF_EffectWorld&,
                                        std::optional<BlendLanes>);
template void runTileKernel<PF_PixelFloat>(const TileRenderInfo&, PF_EffectWorld&,
                                           std::optional<BlendLanes>);

pqhost::Image renderWithKernel(const pqhost::Image& input, TileRenderInfo info, A_long outputWidth,
                               A_long outputHeight, std::optional<BlendLanes> lanes) {
    info.input = input.world();
    return pqhost::withPixelType(input.depth(), [&](auto pixel) {
        using Pixel = decltype(pixel);
        pqhost::Image output = sentinelImage<Pixel>(outputWidth, outputHeight);
        runTileKernel<Pixel>(info, *output.world(), lanes);
        return output;
    });
}

// Widths 2.5 and 1.25 store reciprocals 0.4 and 0.8.
TileRenderInfo withBlend(TileRenderInfo info, double blendWidthX, double blendWidthY) {
    info.blendEnabled = 1;
    info.blendWidthX = blendWidthX;
    info.blendWidthY = blendWidthY;
    info.invBlendWidthX = reciprocalOrZero(blendWidthX);
    info.invBlendWidthY = reciprocalOrZero(blendWidthY);
    return info;
}
