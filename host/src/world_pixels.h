// Pixel work on worlds that the host has checked: fill and copy at any depth.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "pqhost/depth.h"

namespace pqhost::detail {

inline std::byte* pixelAddress(const PF_EffectWorld& world, Depth depth, A_long x, A_long y) {
    return reinterpret_cast<std::byte*>(world.data) +
           static_cast<std::ptrdiff_t>(y) * world.rowbytes +
           static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(pixelSize(depth));
}

// `rect` lies inside `world`.
template <class Pixel>
void fillRect(const PF_EffectWorld& world, const PF_Rect& rect, Pixel value) {
    if (rect.right <= rect.left) {
        return;  // rows of no pixels: a zero-width world has no storage to address
    }
    for (A_long y = rect.top; y < rect.bottom; ++y) {
        auto* row = reinterpret_cast<Pixel*>(pixelAddress(world, depthOf<Pixel>(), rect.left, y));
        for (A_long x = 0; x < rect.right - rect.left; ++x) {
            row[x] = value;
        }
    }
}

// Both rectangles lie inside their worlds and have the same size; the worlds share a depth.
// Rectangles of one image may overlap: they go through a scratch copy.
inline void copyRect(const PF_EffectWorld& src, const PF_Rect& srcRect, const PF_EffectWorld& dst,
                     const PF_Rect& dstRect, Depth depth) {
    const auto rowBytes = static_cast<std::size_t>(srcRect.right - srcRect.left) * pixelSize(depth);
    const auto rows = static_cast<std::size_t>(srcRect.bottom - srcRect.top);
    if (rowBytes == 0 || rows == 0) {
        return;
    }
    const auto srcRow = [&](std::size_t r) {
        return pixelAddress(src, depth, srcRect.left, srcRect.top + static_cast<A_long>(r));
    };
    const auto dstRow = [&](std::size_t r) {
        return pixelAddress(dst, depth, dstRect.left, dstRect.top + static_cast<A_long>(r));
    };
    if (src.data != dst.data) {
        for (std::size_t r = 0; r < rows; ++r) {
            std::memcpy(dstRow(r), srcRow(r), rowBytes);
        }
        return;
    }
    std::vector<std::byte> scratch(rowBytes * rows);
    for (std::size_t r = 0; r < rows; ++r) {
        std::memcpy(scratch.data() + r * rowBytes, srcRow(r), rowBytes);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        std::memcpy(dstRow(r), scratch.data() + r * rowBytes, rowBytes);
    }
}

}  // namespace pqhost::detail
