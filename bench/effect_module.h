// The effect module as built beside the benchmarks, loaded once and set up for the run.
#pragma once

#include <string>

#include "pqhost/pqhost.h"
#include "tiling_mode.h"

namespace pqbench {

pqhost::Effect& sharedEffect();

// Another build of the module, loaded once from `path` and set up for the run: the baseline
// that the effect's cases are timed against in the same run.
pqhost::Effect& baselineEffect(const std::string& path);

// Expands the layer by (x, y) on each side and sets "Tiling" and "Blend Borders".
void setEffectParams(pqhost::Effect& effect, A_long expandX, A_long expandY, TilingMode mode,
                     double blendPercent);

// The modes that blend their seams: all but Unfold, None and Slide.
bool modeBlends(TilingMode mode);

}  // namespace pqbench
