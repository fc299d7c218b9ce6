// The settings record of one render, worked out once per frame from the parameters and the
// input's size and placement, before the host iterates.
#pragma once

#include <cstdint>

#include "ae_pixels.h"
#include "tile_render_info.h"

// blend is "Blend Borders" as a fraction (1.0 at 100%); (dx, dy) is where the input's pixel
// (0, 0) lies in the output. The tile shape and the blended seams are the mode table's. The
// input must be at least one pixel wide and high.
TileRenderInfo makeTileRenderInfo(double blend, TilingMode mode, const PF_EffectWorld& input,
                                  std::int64_t dx, std::int64_t dy);
