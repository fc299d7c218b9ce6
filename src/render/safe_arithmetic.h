// Conversions into the host's 32-bit integers that saturate instead of overflowing, for values
// that a corrupt project or host record can push beyond the range the host allows.
#pragma once

#include <cstdint>
#include <limits>

#include "ae_pixels.h"

inline A_long clampToLong(std::int64_t value) {
    constexpr std::int64_t lowest = std::numeric_limits<A_long>::min();
    constexpr std::int64_t highest = std::numeric_limits<A_long>::max();
    return static_cast<A_long>(value < lowest ? lowest : (value > highest ? highest : value));
}

// Truncates toward zero; NaN gives 0, values beyond the range give its nearest end.
inline A_long truncateToLong(double value) {
    if (value != value) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<A_long>::max();
    if (value <= -2147483648.0) return std::numeric_limits<A_long>::min();
    return static_cast<A_long>(value);
}
