// A position or a size on the tiling plane: a column and a row, 32-bit signed.
#pragma once

#include "ae_pixels.h"

struct TilePoint {
    A_long x;
    A_long y;

    friend bool operator==(const TilePoint&, const TilePoint&) = default;
};
