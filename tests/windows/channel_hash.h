// The value of one channel of the check programs' inputs: a hash of its position, so that any
// misplaced, mirrored or turned pixel changes the picture.
#pragma once

#include <cstdint>

inline std::uint32_t channelHash(std::int32_t x, std::int32_t y, std::uint32_t channel) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                      static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ channel * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
