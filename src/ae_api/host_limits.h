// The host's limits on what an effect may make.
#pragma once

#include "ae_pixels.h"

// The largest layer width or height, in pixels: the effect holds its output to it, and our
// tool refuses larger inputs.
constexpr A_long kMaxLayerSize = 30000;
