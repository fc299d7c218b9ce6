#pragma once

// Positions of the effect's parameters in the host's parameter array. The ids given to the host
// at parameter setup equal these indices, so projects saved by the host depend on them: never
// reorder.
enum ParamIndex : int {
    PARAM_INPUT = 0,  // the input layer, supplied by the host
    PARAM_EXPAND_RIGHT = 1,
    PARAM_EXPAND_LEFT = 2,
    PARAM_EXPAND_DOWN = 3,
    PARAM_EXPAND_UP = 4,
    PARAM_TILING = 5,
    PARAM_BLEND_BORDERS = 6,
    PARAM_COUNT = 7  // reported to the host as num_params, the input included
};
