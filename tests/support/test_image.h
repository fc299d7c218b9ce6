// An owning image for tests, of any pixel depth, whose rows are padded beyond
// width x pixel size so that code which ignores rowbytes shows. Every byte, padding
// included, starts as the depth's sentinel, so unwritten pixels and stray writes show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "ae_pixels.h"

// The sentinel pixel of each depth: a fixed byte pattern for 8 and 16 bits (0xA5A5 is above
// the 16-bit maximum, so no 16-bit result can equal it), a quiet NaN for float.
template <typename Pixel>
Pixel sentinelPixel();
template <>
inline PF_Pixel sentinelPixel<PF_Pixel>() {
    return {0xA5, 0xA5, 0xA5, 0xA5};
}
template <>
inline PF_Pixel16 sentinelPixel<PF_Pixel16>() {
    return {0xA5A5, 0xA5A5, 0xA5A5, 0xA5A5};
}
template <>
inline PF_PixelFloat sentinelPixel<PF_PixelFloat>() {
    constexpr std::uint32_t kQuietNanBits = 0x7FE5A5A5u;
    PF_FpShort nan;
    std::memcpy(&nan, &kQuietNanBits, sizeof nan);
    return {nan, nan, nan, nan};
}

template <typename Pixel>
class TestImage {
    static_assert(std::is_same_v<Pixel, PF_Pixel> || std::is_same_v<Pixel, PF_Pixel16> ||
                  std::is_same_v<Pixel, PF_PixelFloat>);

public:
    static constexpr A_long kDefaultPaddingPixels = 3;

    // rowbytes = (width + paddingPixels) x pixel size.
    TestImage(A_long width, A_long height, A_long paddingPixels = kDefaultPaddingPixels)
        : rowPixels_(static_cast<std::size_t>(width) + static_cast<std::size_t>(paddingPixels)),
          pixels_(rowPixels_ * static_cast<std::size_t>(height), sentinelPixel<Pixel>()) {
        world_.world_flags = std::is_same_v<Pixel, PF_Pixel16> ? PF_WorldFlag_DEEP : 0;
        world_.rowbytes = static_cast<A_long>(rowPixels_ * sizeof(Pixel));
        world_.width = width;
        world_.height = height;
        world_.extent_hint = {0, 0, width, height};
        world_.origin_x = 0;
        world_.origin_y = 0;
        world_.data = reinterpret_cast<PF_PixelPtr>(pixels_.data());
    }

    // The world points into this object: moving it would leave a copy dangling.
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;
    TestImage(TestImage&& other) noexcept
        : rowPixels_(other.rowPixels_), pixels_(std::move(other.pixels_)), world_(other.world_) {
        world_.data = reinterpret_cast<PF_PixelPtr>(pixels_.data());
    }

    A_long width() const { return world_.width; }
    A_long height() const { return world_.height; }
    A_long rowbytes() const { return world_.rowbytes; }

    Pixel& at(A_long x, A_long y) { return pixels_[index(x, y)]; }
    const Pixel& at(A_long x, A_long y) const { return pixels_[index(x, y)]; }

    // The host-style view of the image, e.g. for TileRenderInfo::input or a host world.
    PF_EffectWorld& world() { return world_; }
    const PF_EffectWorld& world() const { return world_; }

    // Sets every pixel inside the image to f(x, y); the padding keeps the sentinel.
    template <typename PixelAt>
    void fillWith(PixelAt&& f) {
        for (A_long y = 0; y < height(); ++y)
            for (A_long x = 0; x < width(); ++x) at(x, y) = f(x, y);
    }

    // True when no byte of the row padding has changed since construction.
    bool paddingIntact() const {
        const Pixel sentinel = sentinelPixel<Pixel>();
        for (std::size_t row = 0; row < static_cast<std::size_t>(height()); ++row)
            for (std::size_t x = static_cast<std::size_t>(width()); x < rowPixels_; ++x)
                if (std::memcmp(&pixels_[row * rowPixels_ + x], &sentinel, sizeof sentinel) != 0)
                    return false;
        return true;
    }

private:
    std::size_t index(A_long x, A_long y) const {
        return static_cast<std::size_t>(y) * rowPixels_ + static_cast<std::size_t>(x);
    }

    std::size_t rowPixels_;
    std::vector<Pixel> pixels_;
    PF_EffectWorld world_{};
};

using TestImage8 = TestImage<PF_Pixel>;
using TestImage16 = TestImage<PF_Pixel16>;
using TestImageFloat = TestImage<PF_PixelFloat>;

// The pixel at (x, y) of any image in the host's layout, found through its rowbytes.
template <typename Pixel>
Pixel pixelAt(const PF_EffectWorld& world, A_long x, A_long y) {
    const auto* row = reinterpret_cast<const unsigned char*>(world.data) +
                      std::int64_t{y} * std::int64_t{world.rowbytes};
    Pixel pixel;
    std::memcpy(&pixel, row + std::int64_t{x} * static_cast<std::int64_t>(sizeof(Pixel)),
                sizeof pixel);
    return pixel;
}

// Sets the width x height pixels of any image in the host's layout to the sentinel, e.g. an
// output that the host library owns, before a render.
template <typename Pixel>
void fillSentinel(PF_EffectWorld& world) {
    const Pixel sentinel = sentinelPixel<Pixel>();
    auto* base = reinterpret_cast<unsigned char*>(world.data);
    for (A_long y = 0; y < world.height; ++y) {
        unsigned char* row = base + std::int64_t{y} * std::int64_t{world.rowbytes};
        for (A_long x = 0; x < world.width; ++x) {
            std::memcpy(row + std::int64_t{x} * static_cast<std::int64_t>(sizeof(Pixel)),
                        &sentinel, sizeof sentinel);
        }
    }
}
