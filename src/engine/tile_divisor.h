// Floor division of a tiling-plane position by a tile size without a hardware division: the
// quotient of a 31-bit magnitude by the size is an exact multiply and shift by constants
// worked out once per render (Granlund and Montgomery, 1994). With N = 31 and
// l = ceil(log2 size), m = ceil(2^(N + l) / size) satisfies 2^(N + l) <= m size <=
// 2^(N + l) + 2^l, so floor(n / size) = floor(n m / 2^(N + l)) for every 0 <= n < 2^31.
// m <= 2^32 and n < 2^31 keep the product inside 64 bits; N + l <= 62 for every 32-bit size.
#pragma once

#include <bit>
#include <cstdint>

#include "ae_pixels.h"

struct TileDivisor {
    std::uint64_t multiplier;  // m
    std::uint32_t shift;       // N + l
    A_long size;               // the tile size, at least 1
};

// Exact for every size from 1 to INT32_MAX. A size below 1, which no render hands over,
// gives a multiplier of 0: a quotient of 0 or -1 and no fault.
constexpr TileDivisor makeTileDivisor(A_long size) {
    if (size < 1) return {0, 0, size};
    const auto l = static_cast<std::uint32_t>(std::bit_width(static_cast<std::uint32_t>(size - 1)));
    const std::uint32_t shift = 31 + l;
    const std::uint64_t multiplier =
        ((std::uint64_t{1} << shift) - 1) / static_cast<std::uint64_t>(size) + 1;
    return {multiplier, shift, size};
}

namespace tile_detail {

struct AxisSplit {
    A_long index;
    A_long local;
};

// Floor division with a non-negative remainder, by the processor's division. Neither step
// can overflow for size >= 1: |quotient * size| <= |position|, and a negative remainder
// implies size >= 2, so the quotient is then above INT32_MIN.
inline AxisSplit splitAxis(A_long position, A_long size) {
    const A_long quotient = position / size;
    const A_long remainder = position - quotient * size;
    if (remainder < 0) return {quotient - 1, remainder + size};
    return {quotient, remainder};
}

// The same split by multiply and shift. A negative position x has floor(x / size) =
// ~floor(~x / size), and ~x = -x - 1 is at most 2^31 - 1: one unsigned quotient of the
// magnitude serves both signs. The remainder, 0 <= r < size, is exact modulo 2^32.
inline AxisSplit splitAxis(A_long position, const TileDivisor& divisor) {
    const auto bits = static_cast<std::uint32_t>(position);
    const auto sign = static_cast<std::uint32_t>(position >> 31);  // all ones if negative
    const std::uint64_t magnitude = bits ^ sign;
    const auto quotient =
        static_cast<std::uint32_t>((magnitude * divisor.multiplier) >> divisor.shift) ^ sign;
    const std::uint32_t remainder = bits - quotient * static_cast<std::uint32_t>(divisor.size);
    return {static_cast<A_long>(quotient), static_cast<A_long>(remainder)};
}

}  // namespace tile_detail
