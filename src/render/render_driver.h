// One frame's render: find the output's pixel depth, read "Tiling" and "Blend Borders", and
// have the host run the depth's kernel over every output pixel (or clear and copy, untiled).
#pragma once

#include <cstdint>

#include "ae_smart.h"
#include "rect_math.h"
#include "render_context.h"

// Where the render places the input in the output: the input's pixel (0, 0) lands on output
// pixel (dx, dy), and the placed rectangle is the input's area in output coordinates.
struct InputPlacement {
    std::int64_t dx;
    std::int64_t dy;
    Rect64 placed;
};

// Classic: at the origin that frame setup reported. Smart: by the two images' origins, the
// placed rectangle being the input's extent hint moved by (dx, dy).
InputPlacement placeInput(const RenderContext& context);

// Renders at the output's depth, which the host's world suite reports (without the suite, the
// output's deep flag tells 8 from 16 bits); any other format returns PF_Err_BAD_CALLBACK_PARAM
// and draws nothing.
PF_Err renderByPixelFormat(const RenderContext& context);

// Checks out the input (id 0) and output images and renders the host's request. A failed
// checkout's code is returned; a missing or empty image draws nothing.
PF_Err smartRender(PF_InData& in_data, PF_SmartRenderExtra& extra);
