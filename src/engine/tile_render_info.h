// The settings of one render: filled once by the render driver before the host iterates,
// then only read, concurrently, by every kernel call of that render.
#pragma once

#include "ae_pixels.h"
#include "tile_divisor.h"
#include "tiling_mode.h"

struct TileRenderInfo {
    A_long tileWidth;        // W >= 1, at most the input's width
    A_long tileHeight;       // H >= 1, at most the input's height
    TilingMode mode;         // handed to mapTileCoordinate unchanged
    A_short blendEnabled;    // 0: every output pixel is a plain copy
    double blendWidthX;      // band width along vertical seams, 0 .. W/4; 0 switches it off
    double blendWidthY;      // band width along horizontal seams, 0 .. H/4
    double invBlendWidthX;   // 1 / blendWidthX whenever blendWidthX > 0
    double invBlendWidthY;
    A_long offsetX;          // output column + offsetX = column in the tiling plane
    A_long offsetY;
    const PF_EffectWorld* input;

    // Worked out from the settings above by deriveKernelConstants, once per render.
    TileDivisor columnDivisor{};  // of tileWidth
    TileDivisor rowDivisor{};     // of tileHeight
};

// Fills the fields that the kernel derives from the settings. Call it once the settings are
// filled and before the kernel runs; a record whose settings change needs it again.
inline void deriveKernelConstants(TileRenderInfo& info) {
    info.columnDivisor = makeTileDivisor(info.tileWidth);
    info.rowDivisor = makeTileDivisor(info.tileHeight);
}
