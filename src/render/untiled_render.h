// The untiled mode: the output is cleared and the input copied into its place by the host's
// utilities, with no per-pixel work of our own.
#pragma once

#include <optional>

#include "render_driver.h"

struct CopyRects {
    PF_LRect source;       // inside the input
    PF_LRect destination;  // inside the output, the same size as the source
};

// The copy that places the input; none when nothing of it lands in the output. The classic
// path copies the whole input to (dx, dy); the smart path copies the placed rectangle from the
// input's origin, or (when it is empty) the whole output's worth. Either way both rectangles
// are clipped together so that the source stays in the input and the destination in the
// output.
std::optional<CopyRects> untiledCopyRects(const InputPlacement& placement, bool smart,
                                          const PF_EffectWorld& input,
                                          const PF_EffectWorld& output);

// Clears the whole output to transparent black; the host's result.
PF_Err clearOutput(const RenderContext& context);

// Clears, then copies; a failed clear is returned at once.
PF_Err renderUntiled(const RenderContext& context, const InputPlacement& placement);
