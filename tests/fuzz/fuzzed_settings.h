// The settings that both kernel fuzzers draw from their input, in the order their corpora were
// written in: the mode, a tile that fits a width x height input (square for the modes that turn
// tiles), the blend switch and the two band widths.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "tile_render_info.h"
#include "tiling_mode_table.h"

// A band width from 0 to a quarter of the tile, the edges of the range included.
inline double bandWidth(FuzzedDataProvider& data, A_long tileSize) {
    const double quarter = tileSize * 0.25;
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return 0.0;
        case 1: return quarter;
        default: return data.ConsumeProbability<double>() * quarter;
    }
}

// Any mode value now and then; mostly those of the popup and their neighbours.
inline TileRenderInfo consumeTileAndBands(FuzzedDataProvider& data, A_long width, A_long height) {
    TileRenderInfo info{};
    info.mode = data.ConsumeBool() ? data.ConsumeIntegral<TilingMode>()
                                   : data.ConsumeIntegralInRange<TilingMode>(-1, 19);
    if (needsSquareTiles(info.mode)) {
        info.tileWidth = data.ConsumeIntegralInRange<A_long>(1, std::min(width, height));
        info.tileHeight = info.tileWidth;
    } else {
        info.tileWidth = data.ConsumeIntegralInRange<A_long>(1, width);
        info.tileHeight = data.ConsumeIntegralInRange<A_long>(1, height);
    }
    info.blendEnabled = data.ConsumeBool() ? A_short{1} : data.ConsumeIntegral<A_short>();
    info.blendWidthX = bandWidth(data, info.tileWidth);
    info.blendWidthY = bandWidth(data, info.tileHeight);
    return info;
}
