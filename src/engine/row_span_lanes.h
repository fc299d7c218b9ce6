// The row renderer on lanes of a given width, which renderRowSpans chooses for the processor
// it runs on: for tests, which compare every width the processor has with the others.
#pragma once

#include "blend_lanes.h"
#include "row_span_render.h"

// renderRowSpans with the blend's means on `lanes`; false, writing nothing, also where the
// processor lacks them.
template <typename Pixel>
[[nodiscard]] bool renderRowSpansOn(BlendLanes lanes, const TileRenderInfo& settings,
                                    const PixelView<const Pixel>& source,
                                    const PixelView<Pixel>& output, const RenderWindow& window);
