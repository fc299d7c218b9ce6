#include "row_span_render.h"

#include <cstdint>

#include "tile_pixel.h"
#include "tiling_mode_table.h"

namespace {

template <typename Pixel>
std::int64_t pixelBytes(A_long count) {
    return std::int64_t{count} * static_cast<std::int64_t>(sizeof(Pixel));
}

// A view with pixels where its size says so, and rows that do not overlap.
template <typename Pixel>
bool isWellFormed(const PixelView<Pixel>& view) {
    if (view.width < 0 || view.height < 0) return false;
    if (view.width == 0 || view.height == 0) return true;
    const std::int64_t rowBytes = view.rowBytes;
    return view.topRow != nullptr &&
           (rowBytes >= 0 ? rowBytes : -rowBytes) >= pixelBytes<Pixel>(view.width);
}

// The kernel's preconditions, which the renderer checks where the kernel trusts its caller.
template <typename Pixel>
bool tilesFitSource(const TileRenderInfo& settings, const PixelView<const Pixel>& source) {
    return settings.tileWidth >= 1 && settings.tileHeight >= 1 &&
           settings.tileWidth <= source.width && settings.tileHeight <= source.height &&
           (!needsSquareTiles(settings.mode) || settings.tileWidth == settings.tileHeight);
}

bool liesInside(const RenderWindow& window, A_long width, A_long height) {
    return window.left >= 0 && window.left <= window.right && window.right <= width &&
           window.top >= 0 && window.top <= window.bottom && window.bottom <= height;
}

template <typename Pixel>
Pixel* outputRow(const PixelView<Pixel>& output, A_long y) {
    return reinterpret_cast<Pixel*>(reinterpret_cast<unsigned char*>(output.topRow) +
                                    std::int64_t{y} * output.rowBytes);
}

}  // namespace

template <typename Pixel>
bool renderRowSpans(const TileRenderInfo& settings, const PixelView<const Pixel>& source,
                    const PixelView<Pixel>& output, const RenderWindow& window) {
    if (!isWellFormed(source) || !isWellFormed(output) || !tilesFitSource(settings, source) ||
        !liesInside(window, output.width, output.height)) {
        return false;
    }
    TileRenderInfo info = settings;
    deriveKernelConstants(info);
    const TileSource tiles{reinterpret_cast<const unsigned char*>(source.topRow), source.rowBytes};
    for (A_long y = window.top; y < window.bottom; ++y) {
        Pixel* row = outputRow(output, y);
        for (A_long x = window.left; x < window.right; ++x) {
            row[x] = tilePixel<Pixel>(info.mode, info, tiles, x, y);
        }
    }
    return true;
}

template bool renderRowSpans<PF_Pixel>(const TileRenderInfo&, const PixelView<const PF_Pixel>&,
                                       const PixelView<PF_Pixel>&, const RenderWindow&);
template bool renderRowSpans<PF_Pixel16>(const TileRenderInfo&, const PixelView<const PF_Pixel16>&,
                                         const PixelView<PF_Pixel16>&, const RenderWindow&);
template bool renderRowSpans<PF_PixelFloat>(const TileRenderInfo&,
                                            const PixelView<const PF_PixelFloat>&,
                                            const PixelView<PF_PixelFloat>&, const RenderWindow&);
template bool renderRowSpans<RgbaPixel8>(const TileRenderInfo&, const PixelView<const RgbaPixel8>&,
                                         const PixelView<RgbaPixel8>&, const RenderWindow&);
template bool renderRowSpans<RgbaPixel16>(const TileRenderInfo&,
                                          const PixelView<const RgbaPixel16>&,
                                          const PixelView<RgbaPixel16>&, const RenderWindow&);
template bool renderRowSpans<RgbaPixelFloat>(const TileRenderInfo&,
                                             const PixelView<const RgbaPixelFloat>&,
                                             const PixelView<RgbaPixelFloat>&, const RenderWindow&);
