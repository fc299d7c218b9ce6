// Rectangles with right and bottom exclusive, as the host's PF_LRect, and their 64-bit
// counterpart in which sums of host values cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ae_pixels.h"

struct Rect64 {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

inline bool isEmptyRect(const PF_LRect& r) { return r.left >= r.right || r.top >= r.bottom; }
inline bool isEmptyRect(const Rect64& r) { return r.left >= r.right || r.top >= r.bottom; }

inline Rect64 toRect64(const PF_LRect& r) { return {r.left, r.top, r.right, r.bottom}; }

inline Rect64 offsetRect(const Rect64& r, std::int64_t dx, std::int64_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline Rect64 intersectRects(const Rect64& a, const Rect64& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The image's own pixels: (0, 0, width, height).
inline Rect64 imageBounds(const PF_EffectWorld& world) { return {0, 0, world.width, world.height}; }
