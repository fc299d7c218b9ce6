// Reproducible pseudo-random pixels, the same on every platform and compiler.
#pragma once

#include <cstdint>
#include <random>

#include "ae_pixels.h"
#include "pqhost/image.h"

// Channels drawn uniformly: 0..255 at 8 bits, 0..32768 at 16 bits, and for float
// multiples of 1/1024 in -0.5..1.5, beyond the nominal range on purpose.
class RandomPixels {
public:
    explicit RandomPixels(std::uint32_t seed) : engine_(seed) {}

    template <typename Pixel>
    Pixel next();

    // Every pixel of the image, row by row; the padding stays as it is.
    void fill(pqhost::Image& image);

private:
    // Raw engine output only: the standard distributions differ between libraries.
    std::uint32_t below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(engine_() % bound);
    }

    std::mt19937 engine_;
};

template <>
inline PF_Pixel RandomPixels::next<PF_Pixel>() {
    const auto channel = [this] { return static_cast<A_u_char>(below(256)); };
    return {channel(), channel(), channel(), channel()};
}

template <>
inline PF_Pixel16 RandomPixels::next<PF_Pixel16>() {
    const auto channel = [this] { return static_cast<A_u_short>(below(PF_MAX_CHAN16 + 1)); };
    return {channel(), channel(), channel(), channel()};
}

template <>
inline PF_PixelFloat RandomPixels::next<PF_PixelFloat>() {
    const auto channel = [this] {
        return static_cast<PF_FpShort>(static_cast<A_long>(below(2049)) - 512) / 1024.0f;
    };
    return {channel(), channel(), channel(), channel()};
}

inline void RandomPixels::fill(pqhost::Image& image) {
    pqhost::withPixelType(image.depth(), [&](auto pixel) {
        using Pixel = decltype(pixel);
        for (A_long y = 0; y < image.height(); ++y)
            for (A_long x = 0; x < image.width(); ++x) image.at<Pixel>(x, y) = next<Pixel>();
    });
}
