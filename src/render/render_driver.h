// One frame's render: find the output's pixel depth, read "Tiling" and "Blend Borders", and
// have the host run the depth's kernel over every output pixel (or clear and copy, untiled).
#pragma once

#include <cstdint>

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
// placed rectangle being the input's extent hint moved by (dx, dy). Needs inData, output, input.
InputPlacement placeInput(const RenderContext& context);

// The output's pixel format, asked of the host at most once per context. Without an output
// it is PF_PixelFormat_INVALID; without the world suite it follows the output's deep flag.
PF_PixelFormat getPixelFormat(RenderContext& context);

// Renders with the function of the output's depth; any other format returns
// PF_Err_BAD_CALLBACK_PARAM and draws nothing. Needs inData, output and input set.
PF_Err renderByPixelFormat(RenderContext& context);

// The render of one depth each; one algorithm. Need inData, output and input set.
PF_Err renderTiles8(RenderContext& context);
PF_Err renderTiles16(RenderContext& context);
PF_Err renderTilesFloat(RenderContext& context);

// Checks out the input (id 0) and output images, completes the context and renders the
// host's request. A failed checkout's code is returned; a missing or empty image draws nothing.
PF_Err smartRender(RenderContext& context, PF_SmartRenderExtra* extra);
