// Rectangle tests on images, in the image's own pixel coordinates.
#pragma once

#include "ae_effect.h"

namespace pqhost::detail {

inline PF_Rect wholeRect(const PF_EffectWorld& world) {
    return PF_Rect{0, 0, world.width, world.height};
}

// Well formed (not inverted) and inside the image; an empty rectangle may lie on an edge.
inline bool insideWorld(const PF_Rect& rect, const PF_EffectWorld& world) {
    return 0 <= rect.left && rect.left <= rect.right && rect.right <= world.width &&
           0 <= rect.top && rect.top <= rect.bottom && rect.bottom <= world.height;
}

// Both rectangles already checked with insideWorld, so the differences cannot overflow.
inline bool sameSize(const PF_Rect& a, const PF_Rect& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

inline bool isEmpty(const PF_Rect& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// The intersection; (0, 0, 0, 0) when it is empty.
inline PF_Rect intersect(const PF_Rect& a, const PF_Rect& b) {
    const PF_Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                    a.right < b.right ? a.right : b.right,
                    a.bottom < b.bottom ? a.bottom : b.bottom};
    return isEmpty(r) ? PF_Rect{0, 0, 0, 0} : r;
}

}  // namespace pqhost::detail
