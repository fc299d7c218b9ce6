// Renders with the tiling engine alone, no host: the depth's kernel called for every
// output pixel, as the host's iterate suite would call it.
#pragma once

#include <optional>

#include "ae_pixels.h"
#include "blend_lanes.h"
#include "pqhost/image.h"
#include "tile_render_info.h"

// Calls the kernel of the depth once for every pixel of `output`, row by row. `info.input`
// must point at the input image. A kernel result other than PF_Err_NONE fails the test.
// `lanes`, where given, replaces the render's choice of the blend's lanes.
template <typename Pixel>
void runTileKernel(const TileRenderInfo& info, PF_EffectWorld& output,
                   std::optional<BlendLanes> lanes = std::nullopt);

// The tiled (and, if enabled, blended) image of `input`, outputWidth x outputHeight at the
// input's depth, with `info.input` set to the input. The output starts as the sentinel, row
// padding included, so pixels that the kernel failed to write show.
pqhost::Image renderWithKernel(const pqhost::Image& input, TileRenderInfo info, A_long outputWidth,
                               A_long outputHeight, std::optional<BlendLanes> lanes = std::nullopt);

// Turns border blending on with these band widths and their reciprocals (0 for a width of 0).
TileRenderInfo withBlend(TileRenderInfo info, double blendWidthX, double blendWidthY);
