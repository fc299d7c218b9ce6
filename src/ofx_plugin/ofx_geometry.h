// The enlarged output as OpenFX hosts see it: the region of definition in canonical
// coordinates (full-resolution pixels, y up, the pixel aspect ratio applied to x), and when the
// output shows the source unchanged. Pure functions of the host's numbers.
#pragma once

#include <optional>

#include "expansion_rules.h"
#include "ofx_core.h"
#include "tiling_mode.h"

// The largest width or height of the output in full-resolution pixels, the other host's
// largest layer (a test holds the two together).
constexpr A_long kMaxRegionSize = 30000;

struct ExpandedRegion {
    OfxRectD region;
    bool capped;  // a side was held to kMaxRegionSize: the size message is due
};

// The render scale's and the pixel aspect ratio's numbers are usable: finite and above 0.
bool isUsableScale(double scale);

// An edge of a region in pixels at the scale (canonical times scale), rounded outwards as hosts
// round a region to the pixels that it touches: down for a left or bottom edge, up for a right
// or top one. Within a billionth of a pixel of a whole one is that pixel, since scales such as
// 1/3 are inexact in binary.
double outwardPixelEdge(double canonical, double scale, bool up);

// The edge in whole pixels at the scale, within that billionth; nothing when it falls inside a
// pixel, where the host's rounding decides which pixel holds it.
std::optional<double> wholePixelEdge(double canonical, double scale);

// The source's region grown by the four amounts (whole pixels at full resolution), each
// truncated at the render scale as the other host truncates its downsampled amounts, so that
// at every scale the pixels that the region covers are the other host's frame at that
// downsampling: a source of 13 pixels at 1/3 covers 5, as the other host reduces it. Each side
// of those pixels is held to kMaxRegionSize, as the other host holds its downsampled layer, by
// moving the right and the bottom edge (y1); the left and the top edge stay. An empty or
// infinite source region is answered as it is. Nothing when the scale or the pixel aspect ratio
// is unusable.
std::optional<ExpandedRegion> expandRegionOfDefinition(const OfxRectD& source,
                                                       const ExpansionAmounts& amounts,
                                                       double pixelAspect,
                                                       const OfxPointD& renderScale);

// True when the output equals the source, pixel for pixel: no amount survives the scale's
// truncation, no seam is blended, and the mode shows the source itself in its place, as None
// does and as the other modes do when their tile (0, 0) is the whole, unturned source.
// `scaled` are the amounts at the render scale; the source is width x height pixels.
bool showsSourceUnchanged(TilingMode mode, double blendFraction, const ExpansionAmounts& scaled,
                          int width, int height);
