// Pixels of every depth built from channel values, for the kernel tests.
#pragma once

#include <type_traits>

#include "ae_pixels.h"

template <typename Pixel>
Pixel makePixel(double alpha, double red, double green, double blue) {
    using Channel = decltype(Pixel::alpha);
    return {static_cast<Channel>(alpha), static_cast<Channel>(red), static_cast<Channel>(green),
            static_cast<Channel>(blue)};
}

template <typename Pixel>
Pixel redPixel(double red) {
    return makePixel<Pixel>(0.0, red, 0.0, 0.0);
}

template <typename Pixel>
constexpr bool kIsFloat = std::is_same_v<Pixel, PF_PixelFloat>;
