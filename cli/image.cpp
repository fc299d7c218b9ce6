/*
 * Creates zeroed pixel buffers at a chosen depth and tells an image's depth back from the buffer
 * it holds.
 */
#include "image.h"

namespace cli {

std::string_view depthName(Depth depth) {
    switch (depth) {
        case Depth::Bits8: return "8-bit";
        case Depth::Bits16: return "16-bit";
        case Depth::Float32: return "32-bit float";
    }
    return "?";
}

Depth Image::depth() const {
    // The index follows the order of the alternatives in the variant, so reordering them there
    // means changing these cases.
    switch (pixels.index()) {
        case 0: return Depth::Bits8;
        case 1: return Depth::Bits16;
        default: return Depth::Float32;
    }
}

Image makeImage(A_long width, A_long height, Depth depth) {
    // Widened before multiplying, so that the product is not bound to A_long's range.
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Image image{width, height, {}};
    switch (depth) {
        case Depth::Bits8: image.pixels = std::vector<PF_Pixel8>(count, PF_Pixel8{}); break;
        case Depth::Bits16: image.pixels = std::vector<PF_Pixel16>(count, PF_Pixel16{}); break;
        case Depth::Float32:
            image.pixels = std::vector<PF_PixelFloat>(count, PF_PixelFloat{});
            break;
    }
    return image;
}

}  // namespace cli
