// The enlarged output's size and place, answered for the classic frame setup and for the smart
// pre-render. Both enlarge the input by the four expansion amounts, scaled to the downsampling,
// and hold each side to kMaxLayerSize.
#pragma once

#include "render_context.h"

// The largest output width or height, in pixels of the current resolution.
constexpr A_long kMaxLayerSize = 30000;

// Sets the out record's width, height and origin; uses the context's inData, outData and
// input (the layer's image). Always returns PF_Err_NONE.
PF_Err frameSetup(RenderContext& context);

// Requests the input over its whole extent and reports the enlarged result rectangle, clipped
// to the host's request. Returns 0 or the first failure of the host's checkout_layer.
PF_Err smartPreRender(RenderContext& context, PF_PreRenderExtra* extra);
