// An image that the host owns and hands to the effect as a PF_EffectWorld.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "pqhost/depth.h"

namespace pqhost {

// What fillSentinel writes, a value that no render writes by chance: 0xA5 in every byte of
// an 8-bit pixel, 0xA5A5 (above PF_MAX_CHAN16) in every 16-bit channel, and a quiet NaN with
// a payload of its own, unlike the NaN that arithmetic makes, in every float channel.
template <class Pixel>
Pixel sentinelPixel() {
    if constexpr (depthOf<Pixel>() == Depth::k8) {
        return {0xA5, 0xA5, 0xA5, 0xA5};
    } else if constexpr (depthOf<Pixel>() == Depth::k16) {
        return {0xA5A5, 0xA5A5, 0xA5A5, 0xA5A5};
    } else {
        const auto nan = std::bit_cast<PF_FpShort>(std::uint32_t{0x7FE5A5A5});
        return {nan, nan, nan, nan};
    }
}

// The byte that fillSentinel writes into the row padding.
constexpr std::byte kPaddingSentinel{0xA5};

// The pixels of an image could not be allocated. what() names the image and the bytes it
// needed, which std::bad_alloc does not.
class ImageAllocationFailure : public std::bad_alloc {
public:
    ImageAllocationFailure(A_long width, A_long height, Depth depth, std::size_t bytes);
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Owns its pixels. Rows are `rowbytes` apart, padded beyond width x pixel size so that an
// effect which assumes tightly packed rows shows its fault. Zero-sized images (width or
// height 0) are valid: they own no pixels and their world's `data` is null.
//
// The world: `world_flags` has PF_WorldFlag_DEEP for 16 bits only, `extent_hint` starts as
// the whole image, origins start at (0, 0). Copies are deep; a moved-from image is 0 x 0.
class Image {
public:
    // Extra bytes at the end of every row by default. Not a multiple of every pixel size.
    static constexpr A_long kDefaultRowPadding = 20;

    Image();  // 0 x 0, 8 bits
    // Throws std::invalid_argument for a negative size or a padding that is negative or not
    // a multiple of 4, std::length_error when a row or the image is too large to address, and
    // ImageAllocationFailure when there is no memory for it.
    Image(Depth depth, A_long width, A_long height, A_long rowPadding = kDefaultRowPadding);

    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    Depth depth() const { return depth_; }
    A_long width() const { return world_.width; }
    A_long height() const { return world_.height; }
    A_long rowbytes() const { return world_.rowbytes; }
    A_long rowPadding() const { return rowPadding_; }
    bool empty() const { return world_.width == 0 || world_.height == 0; }

    // The record handed to the effect; valid while the image lives and is not reassigned.
    PF_EffectWorld* world() { return &world_; }
    const PF_EffectWorld* world() const { return &world_; }

    void setOrigin(A_long x, A_long y);
    void setExtentHint(const PF_LRect& rect);

    // Typed access. Throws std::logic_error when Pixel is not this image's pixel type and
    // std::out_of_range outside the image.
    template <class Pixel>
    Pixel& at(A_long x, A_long y);
    template <class Pixel>
    const Pixel& at(A_long x, A_long y) const;
    template <class Pixel>
    Pixel* row(A_long y);
    template <class Pixel>
    const Pixel* row(A_long y) const;

    // Every pixel set to `value` (padding untouched).
    template <class Pixel>
    void fill(const Pixel& value);
    // Every pixel set to sentinelPixel and every byte of row padding to kPaddingSentinel, so
    // that unwritten pixels and writes beyond a row's end show.
    void fillSentinel();
    // True when every byte of row padding still holds kPaddingSentinel.
    bool paddingIntact() const;

    // Same depth, size and pixel bytes (NaN equals NaN bit for bit). Padding, origins and
    // extent hints are not compared.
    bool samePixels(const Image& other) const;

    // The pixels of `rect` (image coordinates, clipped to the image) as a new image with the
    // same depth and padding; its origin is this image's origin moved by the rect's corner.
    Image crop(const PF_LRect& rect) const;

private:
    template <class Pixel>
    void checkPixelType() const;
    std::byte* rowBytes(A_long y) const;
    void rebind();
    void makeEmpty() noexcept;

    // Pixels from calloc: the zero pages of a large image come lazily, and a failed allocation
    // returns null under every allocator (the sanitizers' operator new ends the process).
    struct FreeBytes {
        void operator()(std::byte* bytes) const;
    };
    using Storage = std::unique_ptr<std::byte[], FreeBytes>;
    static Storage allocate(A_long width, A_long height, Depth depth, std::size_t bytes);

    Depth depth_ = Depth::k8;
    A_long rowPadding_ = kDefaultRowPadding;
    Storage storage_;
    std::size_t storageBytes_ = 0;
    PF_EffectWorld world_{};
};

template <class Pixel>
void Image::checkPixelType() const {
    if (depthOf<Pixel>() != depth_) {
        throw std::logic_error("pixel type does not match the image's depth");
    }
}

template <class Pixel>
Pixel* Image::row(A_long y) {
    checkPixelType<Pixel>();
    if (y < 0 || y >= world_.height) {
        throw std::out_of_range("row outside the image");
    }
    return reinterpret_cast<Pixel*>(rowBytes(y));
}

template <class Pixel>
const Pixel* Image::row(A_long y) const {
    return const_cast<Image*>(this)->row<Pixel>(y);
}

template <class Pixel>
Pixel& Image::at(A_long x, A_long y) {
    Pixel* pixels = row<Pixel>(y);
    if (x < 0 || x >= world_.width) {
        throw std::out_of_range("column outside the image");
    }
    return pixels[x];
}

template <class Pixel>
const Pixel& Image::at(A_long x, A_long y) const {
    return const_cast<Image*>(this)->at<Pixel>(x, y);
}

template <class Pixel>
void Image::fill(const Pixel& value) {
    checkPixelType<Pixel>();
    for (A_long y = 0; y < world_.height; ++y) {
        Pixel* pixels = reinterpret_cast<Pixel*>(rowBytes(y));
        for (A_long x = 0; x < world_.width; ++x) {
            pixels[x] = value;
        }
    }
}

}  // namespace pqhost
