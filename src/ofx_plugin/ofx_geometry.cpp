/*
 * Works out regions, pixel edges and the case where a render would merely copy the source, all
 * without calling the host. Regions are in canonical units and amounts in pixels; the render scale
 * converts between them, and horizontally the pixel aspect too. Since these factors are also
 * divided by, expandRegionOfDefinition checks them before anything else.
 */
#include "ofx_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tile_coordinate.h"
#include "tiling_mode_table.h"
#include "tiling_options.h"

namespace {

// Written as a negation so that a NaN edge makes the region empty.
bool isEmptyRegion(const OfxRectD& r) { return !(r.x1 < r.x2 && r.y1 < r.y2); }

// The standard flags an unbounded side by the int range's ends.
bool isInfiniteRegion(const OfxRectD& r) {
    return r.x1 <= INT_MIN || r.y1 <= INT_MIN || r.x2 >= INT_MAX || r.y2 >= INT_MAX;
}

// A pixel count at the render scale, back in full-resolution units.
double fullResolution(A_long pixels, double scale) { return static_cast<double>(pixels) / scale; }

// The mapping changes `position` in place, so the result is compared with a fresh copy of the
// input.
bool mapsToItself(TilingMode mode, A_long x, A_long y, A_long width, A_long height) {
    TilePoint position{x, y};
    TilePoint local;
    mapTileCoordinate(mode, position, local, width, height);
    return position == TilePoint{x, y};
}

}  // namespace

bool isUsableScale(double scale) { return std::isfinite(scale) && scale > 0.0; }

double outwardPixelEdge(double canonical, double scale, bool up) {
    // Removes rounding noise first: 100.00000000001 gives 100 in both directions, where ceil alone
    // would give 101. A real fraction such as 100.4 still becomes 101 up and 100 down.
    if (const std::optional<double> whole = wholePixelEdge(canonical, scale)) return *whole;
    return up ? std::ceil(canonical * scale) : std::floor(canonical * scale);
}

std::optional<double> wholePixelEdge(double canonical, double scale) {
    const double value = canonical * scale;
    const double nearest = std::round(value);
    // The tolerance is 1e-9 up to a value of 1 and grows with it beyond, to 4e-6 at 4000. The
    // negated test makes NaN and infinity return nothing.
    if (!(std::abs(value - nearest) <= 1e-9 * std::max(1.0, std::abs(value)))) return std::nullopt;
    return nearest;
}

std::optional<ExpandedRegion> expandRegionOfDefinition(const OfxRectD& source,
                                                       const ExpansionAmounts& amounts,
                                                       double pixelAspect,
                                                       const OfxPointD& renderScale) {
    if (!isUsableScale(pixelAspect) || !isUsableScale(renderScale.x) ||
        !isUsableScale(renderScale.y)) {
        return std::nullopt;
    }
    // There is nothing to grow from an empty region and no pixel count for an unbounded one, so
    // both go back as they came.
    if (isEmptyRegion(source) || isInfiniteRegion(source)) return ExpandedRegion{source, false};

    // The scaled amounts are whole pixels of the render, and the region grows by exactly those: 3
    // pixels at scale 0.5 are 6 units, or 12 horizontally at a pixel aspect of 2.
    const ExpansionAmounts scaled = scaleExpansionAmounts(amounts, renderScale.x, renderScale.y);
    OfxRectD region{source.x1 - fullResolution(scaled.left, renderScale.x) * pixelAspect,
                    source.y1 - fullResolution(scaled.down, renderScale.y),
                    source.x2 + fullResolution(scaled.right, renderScale.x) * pixelAspect,
                    source.y2 + fullResolution(scaled.up, renderScale.y)};

    // The pixels of the render that the region covers, counted as the host counts them.
    const double sx = renderScale.x / pixelAspect;
    const double sy = renderScale.y;
    const double left = outwardPixelEdge(region.x1, sx, false);
    const double top = outwardPixelEdge(region.y2, sy, true);
    // A region of exactly kMaxRegionSize pixels is still allowed; only a larger one is cut.
    const bool wide = outwardPixelEdge(region.x2, sx, true) - left > kMaxRegionSize;
    const bool tall = top - outwardPixelEdge(region.y1, sy, false) > kMaxRegionSize;
    // The cut is counted from the left and top pixel edges, which stay put, so a wide region loses
    // its right side and a tall one its bottom, y pointing up.
    if (wide) region.x2 = (left + kMaxRegionSize) / sx;
    if (tall) region.y1 = (top - kMaxRegionSize) / sy;
    return ExpandedRegion{region, wide || tall};
}

bool showsSourceUnchanged(TilingMode mode, double blendFraction, const ExpansionAmounts& scaled,
                          int width, int height) {
    // Any expansion adds pixels around the source, so the output cannot be the source alone.
    if (scaled.right != 0 || scaled.left != 0 || scaled.down != 0 || scaled.up != 0) return false;
    if (width < 1 || height < 1) return false;
    if (mode == TILING_NONE) return true;
    if (blendFraction > 0.0 && blendBordersApplies(mode)) return false;
    // A square tile cannot be the whole of a source of, say, 1920 by 1080.
    if (tileShapeOf(mode) == TileShape::Square && width != height) return false;
    // Every layout moves a tile as a whole, so tile (0, 0) is the source in place exactly when
    // its four corners stay where they are.
    const A_long right = width - 1;
    // The last pixel is at size minus one. A layout that mirrored a tile 4 wide would send (0, 0)
    // to (3, 0) and fail the first test.
    const A_long bottom = height - 1;
    return mapsToItself(mode, 0, 0, width, height) && mapsToItself(mode, right, 0, width, height) &&
           mapsToItself(mode, 0, bottom, width, height) &&
           mapsToItself(mode, right, bottom, width, height);
}
