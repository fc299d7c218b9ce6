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

inline TilePoint transformCell(CellTransform transform, A_long u, A_long v, A_long tileWidth,
                               A_long tileHeight) {
    switch (transform) {
        case CellTransform::Identity: break;
        case CellTransform::MirrorX: return {tileWidth - 1 - u, v};
        case CellTransform::MirrorY: return {u, tileHeight - 1 - v};
        case CellTransform::Rotate180: return {tileWidth - 1 - u, tileHeight - 1 - v};
        case CellTransform::RotateCW: return {v, tileHeight - 1 - u};
        case CellTransform::RotateCCW: return {tileWidth - 1 - v, u};
        case CellTransform::Transpose: return {v, u};
    }
    return {u, v};
}
