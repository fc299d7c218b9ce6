// Where the render places the input in the output: the input's pixel (0, 0) lands on output
// pixel (dx, dy), and the placed rectangle is the input's area in output coordinates.
#pragma once

#include <cstdint>

#include "rect_math.h"
#include "render_context.h"

struct InputPlacement {
    std::int64_t dx;
    std::int64_t dy;
    Rect64 placed;
};

// Classic: at the origin that frame setup reported. Smart: by the two images' origins, the
// placed rectangle being the input's extent hint moved by (dx, dy). Needs inData, output, input.
InputPlacement placeInput(const RenderContext& context);
