// The settings of one render: filled once by the render driver before the host iterates,
// then only read, concurrently, by every kernel call of that render.
#pragma once

#include <cmath>

#include "ae_pixels.h"
#include "blend_lanes.h"
#include "tile_divisor.h"
#include "tiling_mode.h"

// The blend bands along one axis of a tile as ranges of local positions: u is in the near
// band when u < nearEnd (u < width), in the far band when u >= farStart (u > size - width).
struct BandLimits {
    A_long nearEnd;
    A_long farStart;
};

struct TileRenderInfo {
    A_long tileWidth;       // W >= 1, at most the input's width
    A_long tileHeight;      // H >= 1, at most the input's height
    TilingMode mode;        // handed to mapTileCoordinate unchanged
    A_short blendEnabled;   // 0: every output pixel is a plain copy
    double blendWidthX;     // band width along vertical seams, 0 .. W/4; 0 switches it off
    double blendWidthY;     // band width along horizontal seams, 0 .. H/4
    double invBlendWidthX;  // 1 / blendWidthX whenever blendWidthX > 0
    double invBlendWidthY;
    A_long offsetX;  // output column + offsetX = column in the tiling plane
    A_long offsetY;
    const PF_EffectWorld* input;

    // Worked out from the settings above by deriveKernelConstants, once per render.
    TileDivisor columnDivisor{};  // of tileWidth
    TileDivisor rowDivisor{};     // of tileHeight
    BandLimits columnBands{};     // from tileWidth and blendWidthX
    BandLimits rowBands{};        // from tileHeight and blendWidthY
    BlendLanes blendLanes{};      // the widest this processor runs; same bits on every width
};

// The integer limits of the tests u < width and u > size - width in double, for every
// 0 <= u < size: u < width exactly when u < ceil(width), and u > t exactly when
// u >= floor(t) + 1. Widths of no band (0, negative, NaN) give empty ranges.
inline BandLimits makeBandLimits(A_long size, double width) {
    const double farEdge = static_cast<double>(size) - width;
    BandLimits limits{0, size};
    if (width > 0.0) {
        limits.nearEnd =
            width >= static_cast<double>(size) ? size : static_cast<A_long>(std::ceil(width));
    }
    if (farEdge < 0.0) {
        limits.farStart = 0;
    } else if (farEdge < static_cast<double>(size)) {
        limits.farStart = static_cast<A_long>(std::floor(farEdge)) + 1;
    }
    return limits;
}

// Fills the fields that the kernel derives from the settings. Call it once the settings are
// filled and before the kernel runs; a record whose settings change needs it again.
inline void deriveKernelConstants(TileRenderInfo& info) {
    info.columnDivisor = makeTileDivisor(info.tileWidth);
    info.rowDivisor = makeTileDivisor(info.tileHeight);
    info.columnBands = makeBandLimits(info.tileWidth, info.blendWidthX);
    info.rowBands = makeBandLimits(info.tileHeight, info.blendWidthY);
    info.blendLanes = widestBlendLanes();
}
