// A deliberately plain reference of a tiled, blended pixel for every pixel type: the mapping,
// then each channel's weighted mean in scalar double arithmetic, one channel at a time, in the
// order that the results are defined by.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "pixel_traits.h"
#include "tile_coordinate.h"
#include "tile_render_info.h"

namespace scalar_reference {

// Positions are formed in 64 bits and wrapped to 32, as the plane wraps at its far ends.
inline A_long wrap(std::int64_t position) { return static_cast<A_long>(position); }

inline double smooth(double w) {
    return w <= 0.0 ? 0.0 : w >= 1.0 ? 1.0 : (3.0 - (w + w)) * (w * w);
}

struct Band {
    bool active = false;
    std::int64_t offset = 0;
    double weight = 0.0;
};

inline Band band(A_long local, A_long size, double width, double invWidth) {
    if (local < width) return {true, -2 * std::int64_t{local} - 1, 1.0 - local * invWidth};
    const A_long distance = size - local;
    if (local > size - width) return {true, 2 * std::int64_t{distance}, 1.0 - distance * invWidth};
    return {};
}

template <typename Pixel>
double channel(const Pixel& pixel, int c) {
    typename PixelTraits<Pixel>::Channel channels[4];
    std::memcpy(channels, &pixel, sizeof channels);
    return static_cast<double>(channels[c]);
}

// Integer channels truncated with a slack of 2^-20, so that a mean's rounding error never
// drops a level; float rounds, alpha alone clamped.
template <typename Pixel>
typename PixelTraits<Pixel>::Channel store(double value, int c) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (kIsFloatPixel<Pixel>) {
        if (c == static_cast<int>(kAlphaChannel<Pixel>)) {
            value = value <= 0.0 ? 0.0 : value >= 1.0 ? 1.0 : value;
        }
        return static_cast<Channel>(value);
    } else {
        const double top = PixelTraits<Pixel>::kTop;
        return static_cast<Channel>(std::trunc(std::fmin(std::fmax(value + 0x1p-20, 0.0), top)));
    }
}

}  // namespace scalar_reference

// The pixel at output (x, y) for `info`, whose band widths, reciprocals and offsets are set
// (its derived constants need not be). `at(sx, sy)` reads the input pixel (sx, sy).
template <typename Pixel, typename At>
Pixel scalarReferencePixel(const TileRenderInfo& info, At&& at, A_long x, A_long y) {
    using namespace scalar_reference;
    const std::int64_t px = std::int64_t{x} + info.offsetX, py = std::int64_t{y} + info.offsetY;
    const auto sample = [&](std::int64_t sx, std::int64_t sy, TilePoint& local) {
        TilePoint pos{wrap(sx), wrap(sy)};
        mapTileCoordinate(info.mode, pos, local, info.tileWidth, info.tileHeight);
        return at(pos.x, pos.y);
    };
    TilePoint local{}, ignored{};
    const Pixel p = sample(px, py, local);
    if (!info.blendEnabled) return p;

    const Band h = band(local.x, info.tileWidth, info.blendWidthX, info.invBlendWidthX);
    const Band v = band(local.y, info.tileHeight, info.blendWidthY, info.invBlendWidthY);
    if (h.weight == 0.0 && v.weight == 0.0) return p;
    const Pixel pH = h.active ? sample(px + h.offset, py, ignored) : Pixel{};
    const Pixel pV = v.active ? sample(px, py + v.offset, ignored) : Pixel{};
    const double sH = smooth(h.weight), sV = smooth(v.weight);
    const double sHV = sH * sV > 0.0 ? sH * sV : 0.0;
    const Pixel pHV = sHV > 0.0 ? sample(px + h.offset, py + v.offset, ignored) : Pixel{};

    const double r = 1.0 / (1.0 + sH + sV + sHV);
    typename PixelTraits<Pixel>::Channel out[4];
    for (int c = 0; c < 4; ++c) {
        const double mean =
            (channel(pH, c) * sH + channel(p, c) + channel(pV, c) * sV + channel(pHV, c) * sHV) * r;
        out[c] = store<Pixel>(mean, c);
    }
    Pixel result;
    std::memcpy(&result, out, sizeof result);
    return result;
}
