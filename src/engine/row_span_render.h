// The row-span renderer: a window of the output image filled row by row, for hosts that hand
// the effect whole images (OpenFX) rather than calling it once per pixel. Each output pixel is
// the per-pixel kernel's, bit for bit, for every mode, blend, pixel type and size; the
// renderer gets there by copying, for each row, every run of output pixels that comes from
// one input row (or, where tiles turn, one input column) at once, and blending only the
// pixels inside the seam bands.
//
// Images are seen from their top row, as the engine works: an image stored bottom-up is a
// view whose topRow is its last row in memory, with a negative rowBytes.
#pragma once

#include <cstddef>

#include "ae_pixels.h"
#include "rgba_pixels.h"
#include "tile_render_info.h"

template <typename Pixel>
struct PixelView {
    Pixel* topRow;            // pixel (0, 0), the top-left one
    std::ptrdiff_t rowBytes;  // from the start of a row to the start of the row below it
    A_long width;
    A_long height;
};

// Output columns left .. right - 1 and rows top .. bottom - 1, counted from the output's
// top-left pixel.
struct RenderWindow {
    A_long left;
    A_long top;
    A_long right;
    A_long bottom;
};

// Writes the window's pixels of `output`, and no others, as the kernel would: pixel (x, y) of
// the output is the kernel's pixel (x, y) for `settings` with `source` as its input. Reads
// every field of `settings` but `input` (the source view stands in for it) and the derived
// constants (worked out afresh from the settings). Pure: no allocation, no host call, no state;
// calls on disjoint windows of one output may run at once. The output must not overlap the
// source.
//
// Returns false, and writes nothing, when the settings do not fit the source (a tile below
// 1 x 1 or larger than the source, a tile that is not square for a mode that turns tiles),
// when a view is malformed (no pixels where it has some, rows closer than their width, a size
// below 0) or when the window does not lie inside the output. An empty window writes nothing
// and succeeds.
template <typename Pixel>
[[nodiscard]] bool renderRowSpans(const TileRenderInfo& settings,
                                  const PixelView<const Pixel>& source,
                                  const PixelView<Pixel>& output, const RenderWindow& window);

// The pixel types it serves: the After Effects host's, alpha first, and the OpenFX hosts'.
extern template bool renderRowSpans<PF_Pixel>(const TileRenderInfo&,
                                              const PixelView<const PF_Pixel>&,
                                              const PixelView<PF_Pixel>&, const RenderWindow&);
extern template bool renderRowSpans<PF_Pixel16>(const TileRenderInfo&,
                                                const PixelView<const PF_Pixel16>&,
                                                const PixelView<PF_Pixel16>&, const RenderWindow&);
extern template bool renderRowSpans<PF_PixelFloat>(const TileRenderInfo&,
                                                   const PixelView<const PF_PixelFloat>&,
                                                   const PixelView<PF_PixelFloat>&,
                                                   const RenderWindow&);
extern template bool renderRowSpans<RgbaPixel8>(const TileRenderInfo&,
                                                const PixelView<const RgbaPixel8>&,
                                                const PixelView<RgbaPixel8>&, const RenderWindow&);
extern template bool renderRowSpans<RgbaPixel16>(const TileRenderInfo&,
                                                 const PixelView<const RgbaPixel16>&,
                                                 const PixelView<RgbaPixel16>&,
                                                 const RenderWindow&);
extern template bool renderRowSpans<RgbaPixelFloat>(const TileRenderInfo&,
                                                    const PixelView<const RgbaPixelFloat>&,
                                                    const PixelView<RgbaPixelFloat>&,
                                                    const RenderWindow&);
