// The orientations a tile can show its picture in. (u, v) is the local position in a W x H
// tile; the result is the input pixel shown there. The quarter turns and the transpose stay
// inside the tile only when W == H.
#pragma once

#include "tile_point.h"

// The first six in the order the Random hash numbers them.
enum class CellTransform {
    Identity,   // AB / CD
    MirrorX,    // BA / DC
    MirrorY,    // CD / AB
    Rotate180,  // DC / BA
    RotateCW,   // CA / DB
    RotateCCW,  // BD / AC
    Transpose,  // AC / BD
};

namespace cell_detail {

// An orientation as steps on (u, v): swap the axes, then mirror x, then mirror y.
constexpr unsigned steps(bool swap, bool mirrorX, bool mirrorY) {
    return (swap ? 1u : 0u) | (mirrorX ? 2u : 0u) | (mirrorY ? 4u : 0u);
}

// Three bits per orientation, in the order of CellTransform: a constant, not a table.
constexpr unsigned kAllSteps = steps(false, false, false) << 0 |  // identity
                               steps(false, true, false) << 3 |   // mirror X
                               steps(false, false, true) << 6 |   // mirror Y
                               steps(false, true, true) << 9 |    // rotate 180
                               steps(true, false, true) << 12 |   // rotate CW: (v, H-1-u)
                               steps(true, true, false) << 15 |   // rotate CCW: (W-1-v, u)
                               steps(true, false, false) << 18;   // transpose

}  // namespace cell_detail

// Picked with selects, not jumps: neighbouring tiles of Random and of the turning layouts
// differ in orientation, and the blend samples cross into them.
inline TilePoint transformCell(CellTransform transform, A_long u, A_long v, A_long tileWidth,
                               A_long tileHeight) {
    const unsigned steps = cell_detail::kAllSteps >> (3u * static_cast<unsigned>(transform));
    const A_long x = (steps & 1u) != 0 ? v : u;
    const A_long y = (steps & 1u) != 0 ? u : v;
    return {(steps & 2u) != 0 ? tileWidth - 1 - x : x, (steps & 4u) != 0 ? tileHeight - 1 - y : y};
}
