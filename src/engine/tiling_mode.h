// The "Tiling" popup's values, as projects store them. Values outside 1 to 17 tile as Repeat.
#pragma once

#include <cstdint>

using TilingMode = std::int32_t;

enum : TilingMode {
    TILING_REPEAT = 1,
    TILING_CHECKER_FLIP_H = 2,
    TILING_CHECKER_FLIP_V = 3,
    TILING_UNFOLD = 4,
    TILING_CHECKER_180 = 5,
    TILING_CHECKER_FLIP_45 = 6,
    TILING_CHECKER_90_CCW = 7,
    TILING_CHECKER_90_CW = 8,
    TILING_ROSETTE = 9,
    TILING_RANDOM = 10,
    TILING_NONE = 11,
    TILING_SEPARATOR = 12,
    TILING_TURN_CW = 13,
    TILING_TURN_CCW = 14,
    TILING_TWIST = 15,
    TILING_SLIDE = 16,
    TILING_BRICK = 17,
};
