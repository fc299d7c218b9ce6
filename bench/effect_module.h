// The effect module as built beside the benchmarks, loaded once and set up for the run.
#pragma once

#include "pqhost/pqhost.h"
#include "tiling_mode.h"

namespace pqbench {

pqhost::Effect& sharedEffect();

// Expands the layer by (x, y) on each side and sets "Tiling" and "Blend Borders".
void setEffectParams(pqhost::Effect& effect, A_long expandX, A_long expandY, TilingMode mode,
                     double blendPercent);

// The modes that blend their seams: all but Unfold, None and Slide.
bool modeBlends(TilingMode mode);

}  // namespace pqbench
