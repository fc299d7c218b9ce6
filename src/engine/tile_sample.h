// One input pixel as the tiling shows it at a position of the tiling plane.
#pragma once

#include <cstdint>
#include <cstring>

#include "ae_pixels.h"
#include "tile_coordinate.h"
#include "tile_render_info.h"

// The input's pixels as the engine reads them: row y starts at top + y * rowBytes. A negative
// rowBytes serves an image stored bottom-up, seen from its top row.
struct TileSource {
    const unsigned char* top;
    std::int64_t rowBytes;
};

inline TileSource tileSourceOf(const PF_EffectWorld& input) {
    return {reinterpret_cast<const unsigned char*>(input.data), input.rowbytes};
}

// Also reports the position's local (u, v) within its tile. No bounds check: the mapping
// keeps (sx, sy) inside the tile, and the tile inside the input. The byte offset is 64-bit
// so that no row times rowbytes wraps. Always inlined, with the mapping, into the kernel.
// `mode` stands in for the record's: a kernel compiled for one mode passes it as a constant,
// and the mapping's switch folds away.
template <typename Pixel>
[[gnu::always_inline]] inline Pixel sampleTile(TilingMode mode, const TileRenderInfo& info,
                                               const TileSource& source, A_long x, A_long y,
                                               TilePoint& local) {
    TilePoint position{x, y};
    mapTileCoordinate(mode, position, local, info.columnDivisor, info.rowDivisor);
    const std::int64_t offset = std::int64_t{position.y} * source.rowBytes +
                                std::int64_t{position.x} * static_cast<std::int64_t>(sizeof(Pixel));
    Pixel pixel;
    std::memcpy(&pixel, source.top + offset, sizeof pixel);  // rowbytes need not keep alignment
    return pixel;
}
