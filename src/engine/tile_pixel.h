// One output pixel of a render, for every pixel type: the plain sample, then, near a seam, its
// mirror samples and their weighted mean. The per-pixel kernels and the row renderer both
// compute their pixels here, so that both give the same bits.
#pragma once

#include "band_sample.h"
#include "pixel_blend.h"
#include "tile_point.h"
#include "tile_render_info.h"
#include "tile_sample.h"

// The blend of a pixel with a weight above 0 along either axis. `horizontal`, `vertical` and
// `corner` fetch its mirror samples; only those that the blend needs are fetched. A pixel in
// one band alone takes the mean of two samples, which equals the mean of four with the
// samples that were not fetched at weight 0, bit for bit. `Means` is the lane width's
// (Sse2Means, or Avx2Means within a function compiled for AVX2).
template <typename Means, typename Pixel, typename FetchH, typename FetchV, typename FetchHV>
[[gnu::always_inline]] inline Pixel blendWithMirrors(const Pixel& plain, const BandSample& across,
                                                     const BandSample& down, FetchH&& horizontal,
                                                     FetchV&& vertical, FetchHV&& corner) {
    if (!down.inBand) {
        const double sH = smoothBlendWeight(across.weight);
        return Means::across(plain, horizontal(), sH, 1.0 / (sH + 1.0));
    }
    const Pixel pV = vertical();
    if (!across.inBand) {
        const double sV = smoothBlendWeight(down.weight);
        return Means::down(plain, pV, sV, 1.0 / (1.0 + sV));
    }

    const Pixel pH = horizontal();
    const double sH = smoothBlendWeight(across.weight);
    const double sV = smoothBlendWeight(down.weight);
    double sHV = sV * sH;
    Pixel pHV{};
    if (sHV > 0.0) {
        pHV = corner();
    } else {
        sHV = 0.0;
    }
    return Means::four(plain, pH, pV, pHV, sH, sV, sHV, 1.0 / (((sH + 1.0) + sV) + sHV));
}

// The pixel at output (x, y) of a render that blends. Mirror samples are wherever the tiling
// puts them, usually in the neighbouring tile in its own orientation.
template <typename Pixel, typename Means = Sse2Means, typename Source>
[[gnu::always_inline]] inline Pixel blendedTilePixel(TilingMode mode, const TileRenderInfo& info,
                                                     const Source& source, A_long x, A_long y) {
    const A_long planeX = wrappingAdd(x, info.offsetX);
    const A_long planeY = wrappingAdd(y, info.offsetY);

    TilePoint local;
    const Pixel plain = sampleTile<Pixel>(mode, info, source, planeX, planeY, local);
    const BandSample across =
        bandSample(local.x, info.tileWidth, info.columnBands, info.invBlendWidthX);
    const BandSample down =
        bandSample(local.y, info.tileHeight, info.rowBands, info.invBlendWidthY);
    if (across.weight == 0.0 && down.weight == 0.0) return plain;

    // The mirror samples' local positions are not needed. The fetches are inlined like the
    // plain sample's: as calls, they would cost the blend half again its instructions.
    TilePoint scratch;
    const A_long mirrorX = wrappingAdd(planeX, across.offset);
    const A_long mirrorY = wrappingAdd(planeY, down.offset);
    return blendWithMirrors<Means>(
        plain, across, down,
        [&]() __attribute__((always_inline)) {
            return sampleTile<Pixel>(mode, info, source, mirrorX, planeY, scratch);
        },
        [&]() __attribute__((always_inline)) {
            return sampleTile<Pixel>(mode, info, source, planeX, mirrorY, scratch);
        },
        [&]() __attribute__((always_inline)) {
            return sampleTile<Pixel>(mode, info, source, mirrorX, mirrorY, scratch);
        });
}

// The pixel at output (x, y) of a render that does not blend: one mapping and one copy.
template <typename Pixel, typename Source>
[[gnu::always_inline]] inline Pixel plainTilePixel(TilingMode mode, const TileRenderInfo& info,
                                                   const Source& source, A_long x, A_long y) {
    TilePoint local;
    return sampleTile<Pixel>(mode, info, source, wrappingAdd(x, info.offsetX),
                             wrappingAdd(y, info.offsetY), local);
}

// The pixel at output (x, y) as the record says: blended when blendEnabled is nonzero.
// The record's derived constants must be filled (deriveKernelConstants).
template <typename Pixel, typename Source>
inline Pixel tilePixel(TilingMode mode, const TileRenderInfo& info, const Source& source, A_long x,
                       A_long y) {
    if (info.blendEnabled != 0) return blendedTilePixel<Pixel>(mode, info, source, x, y);
    return plainTilePixel<Pixel>(mode, info, source, x, y);
}
