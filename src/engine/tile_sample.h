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

// Where the input's pixel (x, y) starts, in 64-bit arithmetic so that no row times rowBytes
// wraps.
inline const unsigned char* pixelAddress(const TileSource& source, A_long x, A_long y,
                                         std::int64_t pixelBytes) {
    return source.top + std::int64_t{y} * source.rowBytes + std::int64_t{x} * pixelBytes;
}

// The host's image that the record points to, read only once the pixel's position is known.
struct RecordInput {
    const TileRenderInfo& info;
};

inline const unsigned char* pixelAddress(const RecordInput& source, A_long x, A_long y,
                                         std::int64_t pixelBytes) {
    const PF_EffectWorld& input = *source.info.input;
    return reinterpret_cast<const unsigned char*>(input.data) +
           std::int64_t{y} * std::int64_t{input.rowbytes} + std::int64_t{x} * pixelBytes;
}

// Also reports the position's local (u, v) within its tile. No bounds check: the mapping
// keeps (sx, sy) inside the tile, and the tile inside the input. Always inlined, with the
// mapping, into the kernel. `mode` stands in for the record's: a kernel compiled for one mode
// passes it as a constant, and the mapping's switch folds away. `source` is a TileSource or
// the record's own input.
template <typename Pixel, typename Source>
[[gnu::always_inline]] inline Pixel sampleTile(TilingMode mode, const TileRenderInfo& info,
                                               const Source& source, A_long x, A_long y,
                                               TilePoint& local) {
    TilePoint position{x, y};
    mapTileCoordinate(mode, position, local, info.columnDivisor, info.rowDivisor);
    Pixel pixel;
    // Rows need not keep the pixel's alignment.
    std::memcpy(
        &pixel,
        pixelAddress(source, position.x, position.y, static_cast<std::int64_t>(sizeof(Pixel))),
        sizeof pixel);
    return pixel;
}
