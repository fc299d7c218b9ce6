// Pixel depths that the host renders at, and what each means in the host's records.
#pragma once

#include <cstddef>
#include <type_traits>

#include "ae_effect.h"

namespace pqhost {

enum class Depth { k8, k16, kFloat };

// Bytes of one pixel: 4, 8 or 16.
constexpr std::size_t pixelSize(Depth depth) {
    switch (depth) {
        case Depth::k8: return sizeof(PF_Pixel);
        case Depth::k16: return sizeof(PF_Pixel16);
        case Depth::kFloat: return sizeof(PF_PixelFloat);
    }
    return 0;
}

// Bits per channel as the smart records' `bitdepth` carries them: 8, 16 or 32.
constexpr A_short bitsPerChannel(Depth depth) {
    switch (depth) {
        case Depth::k8: return 8;
        case Depth::k16: return 16;
        case Depth::kFloat: return 32;
    }
    return 0;
}

// The format that "PF World Suite" reports for an image of this depth.
constexpr PF_PixelFormat pixelFormat(Depth depth) {
    switch (depth) {
        case Depth::k8: return PF_PixelFormat_ARGB32;
        case Depth::k16: return PF_PixelFormat_ARGB64;
        case Depth::kFloat: return PF_PixelFormat_ARGB128;
    }
    return PF_PixelFormat_INVALID;
}

// "8", "16" or "float".
const char* depthName(Depth depth);

// The pixel type of each depth, and the depth of each pixel type.
template <Depth D>
struct DepthPixel;
template <>
struct DepthPixel<Depth::k8> {
    using type = PF_Pixel;
};
template <>
struct DepthPixel<Depth::k16> {
    using type = PF_Pixel16;
};
template <>
struct DepthPixel<Depth::kFloat> {
    using type = PF_PixelFloat;
};
template <Depth D>
using PixelOf = typename DepthPixel<D>::type;

// Calls f with a value of the depth's pixel type, to pick a template's instance at run time.
template <class F>
decltype(auto) withPixelType(Depth depth, F&& f) {
    switch (depth) {
        case Depth::k16: return f(PF_Pixel16{});
        case Depth::kFloat: return f(PF_PixelFloat{});
        default: return f(PF_Pixel{});
    }
}

template <class Pixel>
constexpr Depth depthOf() {
    if constexpr (std::is_same_v<Pixel, PF_Pixel>) {
        return Depth::k8;
    } else if constexpr (std::is_same_v<Pixel, PF_Pixel16>) {
        return Depth::k16;
    } else {
        static_assert(std::is_same_v<Pixel, PF_PixelFloat>, "not a host pixel type");
        return Depth::kFloat;
    }
}

}  // namespace pqhost
