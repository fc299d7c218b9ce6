// Where a pixel lies in the blend bands of its tile along one axis, and what that asks of it.
#pragma once

#include <cstdint>

#include "ae_pixels.h"
#include "tile_render_info.h"

// A blend band along one axis of the tile: the offset from the position to its mirror
// sample across the nearest seam, and the linear weight of that sample.
struct BandSample {
    bool inBand;
    A_long offset;
    double weight;
};

// Local column u (or row) in a tile of `size`, with the band limits of its axis. The near
// band pairs u with the pixel u + 1 places before the seam, at weight 1 for u = 0. The far
// band counts d = size - u from 1, so the last pixel pairs with the next tile's pixel 1, at
// weight 1 - 1/width; it holds one pixel fewer than the near band. Outside both bands the
// weight is 0 and nothing is fetched.
[[gnu::always_inline]] inline BandSample bandSample(A_long local, A_long size, BandLimits limits,
                                                    double invWidth) {
    if (local < limits.nearEnd) {
        const std::uint32_t u = static_cast<std::uint32_t>(local);
        return {true, static_cast<A_long>(0u - 2u * u - 1u),
                1.0 - static_cast<double>(local) * invWidth};
    }
    if (local >= limits.farStart) {
        const A_long distance = size - local;  // 1..size, since 0 <= local < size
        return {true, static_cast<A_long>(2u * static_cast<std::uint32_t>(distance)),
                1.0 - static_cast<double>(distance) * invWidth};
    }
    return {false, 0, 0.0};
}
