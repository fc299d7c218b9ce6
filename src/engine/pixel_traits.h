// What the engine needs to know of a pixel type beyond its four channels: the channel type,
// which of the four is alpha (the one the float store clamps), and the top of an integer
// channel's range (the clamp of a blended integer channel), which is the host's: 32768 for
// the After Effects host's 16-bit pixels, 65535 for the OpenFX hosts'.
#pragma once

#include <cstddef>
#include <type_traits>

#include "ae_pixels.h"
#include "rgba_pixels.h"

template <typename Pixel>
struct PixelTraits;

template <>
struct PixelTraits<PF_Pixel> {
    using Channel = A_u_char;
    static constexpr A_long kTop = PF_MAX_CHAN8;
};

template <>
struct PixelTraits<PF_Pixel16> {
    using Channel = A_u_short;
    static constexpr A_long kTop = PF_MAX_CHAN16;
};

template <>
struct PixelTraits<PF_PixelFloat> {
    using Channel = PF_FpShort;
};

template <>
struct PixelTraits<RgbaPixel8> {
    using Channel = std::uint8_t;
    static constexpr A_long kTop = 255;
};

template <>
struct PixelTraits<RgbaPixel16> {
    using Channel = std::uint16_t;
    static constexpr A_long kTop = 65535;
};

template <>
struct PixelTraits<RgbaPixelFloat> {
    using Channel = float;
};

// The position of alpha among the four channels, counted from the first in memory.
template <typename Pixel>
inline constexpr std::size_t kAlphaChannel = offsetof(Pixel, alpha) /
                                             sizeof(typename PixelTraits<Pixel>::Channel);

template <typename Pixel>
inline constexpr bool kIsFloatPixel =
    std::is_floating_point_v<typename PixelTraits<Pixel>::Channel>;

static_assert(kAlphaChannel<PF_Pixel> == 0 && kAlphaChannel<PF_Pixel16> == 0 &&
              kAlphaChannel<PF_PixelFloat> == 0);
static_assert(kAlphaChannel<RgbaPixel8> == 3 && kAlphaChannel<RgbaPixel16> == 3 &&
              kAlphaChannel<RgbaPixelFloat> == 3);
