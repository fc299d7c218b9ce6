// Which input pixel the tiling shows at a position of the unbounded tiling plane.
//
// The plane is the input's pixel grid extended in every direction; tile (0, 0) is the input
// itself. A position (x, y) splits into a tile index (i, j) and a local position (u, v) with
// x = i * W + u, 0 <= u < W (floor division), and likewise y. Every layout below is O(1) for
// every 32-bit position and free of signed overflow: index arithmetic whose result only
// matters modulo a power of two is done on the unsigned bit patterns.
#pragma once

#include <cassert>
#include <cstdint>

#include "cell_transform.h"
#include "tile_divisor.h"
#include "tile_point.h"
#include "tiling_mode.h"
#include "tiling_mode_table.h"

namespace tile_detail {

inline std::uint32_t bits(A_long value) { return static_cast<std::uint32_t>(value); }

// Odd when the lowest bit of the two's-complement form is set, so -1 is odd.
inline bool isOdd(A_long index) { return (bits(index) & 1u) != 0; }

// Checker cells are the tiles where i + j is odd.
inline bool isCheckerCell(A_long i, A_long j) { return ((bits(i) ^ bits(j)) & 1u) != 0; }

// One of six orientations per tile, from a hash of (i, j) modulo 2^32.
inline CellTransform randomTransform(A_long i, A_long j) {
    const std::uint32_t a = 0x3AB5EFA9u - bits(j) * 0x3D5D6597u;
    const std::uint32_t b = bits(i) * 0x3DFFC03Bu - 0x37ED402Eu;
    const std::uint32_t h = bits(i) * 0x178EDF33u + 0x9928A12Au + a * b;
    return static_cast<CellTransform>((h >> 16) % 6u);
}

// k quarter turns clockwise: 0 identity, 1 CW, 2 half turn, 3 CCW.
inline CellTransform turnsClockwise(std::uint32_t k) {
    switch (k & 3u) {
        case 1: return CellTransform::RotateCW;
        case 2: return CellTransform::Rotate180;
        case 3: return CellTransform::RotateCCW;
        default: return CellTransform::Identity;
    }
}

// Twist numbers its turns differently: k = 1 CCW, 2 CW, 3 half turn.
inline CellTransform twistTurns(std::uint32_t k) {
    switch (k & 3u) {
        case 1: return CellTransform::RotateCCW;
        case 2: return CellTransform::RotateCW;
        case 3: return CellTransform::Rotate180;
        default: return CellTransform::Identity;
    }
}

// How far Brick's odd rows move to the left, in columns.
inline A_long brickShift(A_long tileWidth) { return (tileWidth - 1) / 2; }

inline A_long clampToTile(A_long index, A_long local, A_long size) {
    if (index > 0) return size - 1;
    if (index < 0) return 0;
    return local;
}

// The layouts, given the position's split into tile and local position along each axis.
// Pictures show a 2 x 2 block of tiles, tile (0, 0) top-left, for an input pictured AB / CD.
[[gnu::always_inline]] inline void mapSplitPosition(TilingMode mode, AxisSplit column,
                                                    AxisSplit row, TilePoint& pos, TilePoint& local,
                                                    A_long tileWidth, A_long tileHeight) {
    assert(tileWidth >= 1 && tileHeight >= 1);
    assert(!needsSquareTiles(mode) || tileWidth == tileHeight);

    const A_long i = column.index;
    const A_long j = row.index;
    const A_long u = column.local;
    const A_long v = row.local;
    local = {u, v};

    const auto cell = [&](CellTransform transform) {
        return transformCell(transform, u, v, tileWidth, tileHeight);
    };
    const auto onCheckerCells = [&](CellTransform transform) {
        return cell(isCheckerCell(i, j) ? transform : CellTransform::Identity);
    };

    // Each layout's case on lines of its own, beside its picture.
    // clang-format off
    switch (mode) {
        // AB|BA  Checker cells (i + j odd) mirrored left to right.
        // CD|DC
        // --+--
        // BA|AB
        // DC|CD
        case TILING_CHECKER_FLIP_H:
            pos = onCheckerCells(CellTransform::MirrorX);
            return;
        // AB|CD  Checker cells mirrored top to bottom.
        // CD|AB
        // --+--
        // CD|AB
        // AB|CD
        case TILING_CHECKER_FLIP_V:
            pos = onCheckerCells(CellTransform::MirrorY);
            return;
        // AB|BA  Mirrored about every seam: odd columns flip in x, odd rows in y.
        // CD|DC
        // --+--
        // CD|DC
        // AB|BA
        case TILING_UNFOLD:
            pos = {isOdd(i) ? tileWidth - 1 - u : u, isOdd(j) ? tileHeight - 1 - v : v};
            return;
        // AB|DC  Checker cells turned half a turn.
        // CD|BA
        // --+--
        // DC|AB
        // BA|CD
        case TILING_CHECKER_180:
            pos = onCheckerCells(CellTransform::Rotate180);
            return;
        // AB|AC  Checker cells mirrored about their top-left to bottom-right diagonal.
        // CD|BD
        // --+--
        // AC|AB
        // BD|CD
        case TILING_CHECKER_FLIP_45:
            pos = onCheckerCells(CellTransform::Transpose);
            return;
        // AB|BD  Checker cells turned a quarter turn counter-clockwise.
        // CD|AC
        // --+--
        // BD|AB
        // AC|CD
        case TILING_CHECKER_90_CCW:
            pos = onCheckerCells(CellTransform::RotateCCW);
            return;
        // AB|CA  Checker cells turned a quarter turn clockwise.
        // CD|DB
        // --+--
        // CA|AB
        // DB|CD
        case TILING_CHECKER_90_CW:
            pos = onCheckerCells(CellTransform::RotateCW);
            return;
        // AB|CA  Each 2 x 2 block with even top-left indices turns 0, 1, 2, 3 quarter turns
        // CD|DB  clockwise, going clockwise round the block: the Unfold values, swapped on
        // --+--  checker cells.
        // BD|DC
        // AC|BA
        case TILING_ROSETTE: {
            const A_long a = isOdd(i) ? tileWidth - 1 - u : u;
            const A_long b = isOdd(j) ? tileHeight - 1 - v : v;
            pos = isCheckerCell(i, j) ? TilePoint{b, a} : TilePoint{a, b};
            return;
        }
        // CD|BA  Every tile, (0, 0) included, in one of six orientations (never transposed)
        // AB|DC  chosen by a fixed hash of its index: alike in every frame and every render.
        // --+--
        // DC|DC
        // BA|BA
        case TILING_RANDOM:
            pos = cell(randomTransform(i, j));
            return;
        // AB|CA  Each step right or down adds a quarter turn clockwise.
        // CD|DB
        // --+--
        // CA|DC
        // DB|BA
        case TILING_TURN_CW:
            pos = cell(turnsClockwise(bits(i) + bits(j)));
            return;
        // AB|BD  Each step right or down adds a quarter turn counter-clockwise, which is
        // CD|AC  three clockwise.
        // --+--
        // BD|DC
        // AC|BA
        case TILING_TURN_CCW:
            pos = cell(turnsClockwise(0u - (bits(i) + bits(j))));
            return;
        // AB|BD  k = (i - 2j) mod 4: a step right adds 1, a step down adds 2; k = 1 is a
        // CD|AC  quarter turn CCW, k = 2 a quarter turn CW, k = 3 a half turn.
        // --+--
        // CA|DC
        // DB|BA
        case TILING_TWIST:
            pos = cell(twistTurns(bits(i) - 2u * bits(j)));
            return;
        // AA|AB|BB  The input shown once, tile (0, 0) in the middle: x and y clamped to the
        // AA|AB|BB  tile, so its outer columns and rows stretch outward and its corner
        // --+--+--  pixels fill the corners.
        // AA|AB|BB
        // CC|CD|DD
        // --+--+--
        // CC|CD|DD
        // CC|CD|DD
        case TILING_SLIDE:
            pos = {clampToTile(i, u, tileWidth), clampToTile(j, v, tileHeight)};
            return;
        // ABCD|ABCD  One-pixel-high tiles, W = 4: odd rows move (W-1)/2 columns to the left,
        // BCDA|BCDA  wrapping within the tile. local.x follows the shift, so the blend bands
        //            of those rows lie along the wrap, not along the tile boundary.
        case TILING_BRICK: {
            if (!isOdd(j)) break;
            const A_long shift = brickShift(tileWidth);
            // u + shift wrapped into the tile, without forming a sum that could overflow.
            const A_long shifted = u >= tileWidth - shift ? u - (tileWidth - shift) : u + shift;
            pos = {shifted, v};
            local.x = shifted;
            return;
        }
        // AB|AB  Repeat; also None, the separator and every value outside 2..17.
        // CD|CD
        default: break;
    }
    // clang-format on
    pos = {u, v};
}

// Along one row of a tile every layout shows its input in a straight line, pixel after pixel
// (along an input row or column, either way, or one pixel over and over), except the odd rows
// of Brick, which wrap their shift at local column W - shift. The local column where a tile
// row's second straight piece starts: W for a row of one piece.
inline A_long rowPieceBreak(TilingMode mode, A_long rowIndex, A_long tileWidth) {
    if (mode != TILING_BRICK || !isOdd(rowIndex)) return tileWidth;
    return tileWidth - brickShift(tileWidth);
}

}  // namespace tile_detail

// pos: (x, y) on entry, the source pixel (sx, sy) of the input on return, inside the tile.
// local: written only, (u, v) on return; in the odd rows of Brick its x is the shifted column.
// Precondition (asserted where assertions are on): W, H >= 1, and W == H for the modes that
// turn tiles (needsSquareTiles).
// Always inlined: it runs up to four times per output pixel, and a call would cost more
// than most of its layouts.
[[gnu::always_inline]] inline void mapTileCoordinate(TilingMode mode, TilePoint& pos,
                                                     TilePoint& local, A_long tileWidth,
                                                     A_long tileHeight) {
    using namespace tile_detail;
    mapSplitPosition(mode, splitAxis(pos.x, tileWidth), splitAxis(pos.y, tileHeight), pos, local,
                     tileWidth, tileHeight);
}

// The same, split by the render's divisors of the tile width and height instead of dividing.
[[gnu::always_inline]] inline void mapTileCoordinate(TilingMode mode, TilePoint& pos,
                                                     TilePoint& local, const TileDivisor& columns,
                                                     const TileDivisor& rows) {
    using namespace tile_detail;
    mapSplitPosition(mode, splitAxis(pos.x, columns), splitAxis(pos.y, rows), pos, local,
                     columns.size, rows.size);
}
