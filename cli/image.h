// An image as the host holds it: rows packed, channels alpha, red, green, blue, at one of the
// three depths the effect renders.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "ae_pixels.h"

namespace cli {

enum class Depth { Bits8 = 8, Bits16 = 16, Float32 = 32 };

constexpr int bitsOf(Depth depth) { return static_cast<int>(depth); }
std::string_view depthName(Depth depth);  // "8-bit", "16-bit", "32-bit float"

struct Image {
    A_long width = 0;
    A_long height = 0;
    std::variant<std::vector<PF_Pixel8>, std::vector<PF_Pixel16>, std::vector<PF_PixelFloat>>
        pixels;

    Depth depth() const;
};

// An image of the given size and depth, every pixel zero (transparent black).
Image makeImage(A_long width, A_long height, Depth depth);

// The pixel vector of a known depth; the image must hold that depth.
template <typename Pixel>
std::vector<Pixel>& pixelsOf(Image& image) {
    return std::get<std::vector<Pixel>>(image.pixels);
}
template <typename Pixel>
const std::vector<Pixel>& pixelsOf(const Image& image) {
    return std::get<std::vector<Pixel>>(image.pixels);
}

}  // namespace cli
