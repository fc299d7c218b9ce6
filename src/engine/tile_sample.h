// One input pixel as the tiling shows it at a position of the tiling plane.
#pragma once

#include <cstdint>
#include <cstring>

#include "tile_coordinate.h"
#include "tile_render_info.h"

// Also reports the position's local (u, v) within its tile. No bounds check: the mapping
// keeps (sx, sy) inside the tile, and the tile inside the input. The byte offset is 64-bit
// so that no row times rowbytes wraps. Always inlined, with the mapping, into the kernel.
// `mode` stands in for the record's: a kernel compiled for one mode passes it as a constant,
// and the mapping's switch folds away.
template <typename Pixel>
[[gnu::always_inline]] inline Pixel sampleTile(TilingMode mode, const TileRenderInfo& info,
                                               A_long x, A_long y, TilePoint& local) {
    TilePoint source{x, y};
    mapTileCoordinate(mode, source, local, info.columnDivisor, info.rowDivisor);
    const std::int64_t offset = std::int64_t{source.y} * std::int64_t{info.input->rowbytes} +
                                std::int64_t{source.x} * static_cast<std::int64_t>(sizeof(Pixel));
    const auto* base = reinterpret_cast<const unsigned char*>(info.input->data);
    Pixel pixel;
    std::memcpy(&pixel, base + offset, sizeof pixel);  // rowbytes need not keep alignment
    return pixel;
}
