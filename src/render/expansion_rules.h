// The rules of the enlargement that every host shares: the four amounts, their truncation at a
// reduced resolution, and the message for a size over the limit. Pure and host-neutral: pixel
// types alone.
#pragma once

#include <cstddef>

#include "ae_pixels.h"
#include "safe_arithmetic.h"

// The message for a size over the host's largest layer: a notice, not a failure.
inline constexpr char kLayerTooLargeMessage[] = "The layer exceeds maximum size";

// In the order of the parameters, "Expand Right", "Left", "Down" and "Up", the one order of
// the amounts anywhere: tables of cases write them {right, left, down, up}, and the order is
// pinned so that no reordering can silently swap their sides.
struct ExpansionAmounts {
    A_long right;
    A_long left;
    A_long down;
    A_long up;
};
static_assert(offsetof(ExpansionAmounts, right) < offsetof(ExpansionAmounts, left) &&
                  offsetof(ExpansionAmounts, left) < offsetof(ExpansionAmounts, down) &&
                  offsetof(ExpansionAmounts, down) < offsetof(ExpansionAmounts, up),
              "the parameters' order: right, left, down, up");

// Each amount times its axis's scale (1 at full resolution, 0.5 at half), truncated toward
// zero on its own; sums are formed from the truncated values. Saturating: a corrupt scale must
// not make the conversion overflow.
inline ExpansionAmounts scaleExpansionAmounts(const ExpansionAmounts& raw, double horizontal,
                                              double vertical) {
    return {.right = truncateToLong(static_cast<double>(raw.right) * horizontal),
            .left = truncateToLong(static_cast<double>(raw.left) * horizontal),
            .down = truncateToLong(static_cast<double>(raw.down) * vertical),
            .up = truncateToLong(static_cast<double>(raw.up) * vertical)};
}
