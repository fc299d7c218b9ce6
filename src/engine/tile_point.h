// A position or a size on the tiling plane: a column and a row, 32-bit signed.
#pragma once

#include <cstdint>

#include "ae_pixels.h"

struct TilePoint {
    A_long x;
    A_long y;

    friend bool operator==(const TilePoint&, const TilePoint&) = default;
};

// Positions wrap modulo 2^32 instead of overflowing: only a mirror position beyond the far
// edge of the plane can wrap, and the mapping keeps any position inside the tile.
inline A_long wrappingAdd(A_long a, A_long b) {
    return static_cast<A_long>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
