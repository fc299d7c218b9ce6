// An image that our OpenFX host owns and hands to a plug-in: rows bottom-up with y up, as the
// standard lays them out, at any bounds (a region need not start at the origin), with rows
// stored in either order in memory (a negative row stride for the top row first) and padded
// beyond their pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ofx_core.h"
#include "pqofx/pixels.h"

namespace pqofx {

// The order of the rows in memory. kBottomUp: each row lies above the previous one in
// memory, the row stride is positive. kTopDown: the top row comes first, the stride is
// negative and the data pointer, at the bottom row, lies near the end of the buffer.
enum class RowOrder { kBottomUp, kTopDown };

// The sentinel that fillSentinel writes: 0xA5 in every byte of byte and short pixels and in
// the padding, and in float channels a quiet NaN with a payload that arithmetic never makes.
inline constexpr std::uint32_t kFloatSentinelBits = 0x7FE5A5A5u;
inline constexpr std::byte kSentinelByte{0xA5};

class HostImage {
public:
    // Extra bytes after every row by default; not a multiple of any pixel size.
    static constexpr int kDefaultRowPadding = 12;

    // Throws std::invalid_argument for bounds with x2 < x1 or y2 < y1 or a negative padding,
    // std::length_error for an image too large to address.
    HostImage(PixelDepth depth, Components components, OfxRectI bounds,
              RowOrder order = RowOrder::kBottomUp, int rowPadding = kDefaultRowPadding);

    PixelDepth depth() const { return depth_; }
    Components components() const { return components_; }
    const OfxRectI& bounds() const { return bounds_; }
    int width() const { return bounds_.x2 - bounds_.x1; }
    int height() const { return bounds_.y2 - bounds_.y1; }
    RowOrder order() const { return order_; }
    std::size_t pixelBytes() const { return channelSize(depth_) * channelCount(components_); }

    // What the image's properties carry: the address of pixel (x1, y1), the bottom-left one,
    // and the signed distance in bytes from a row to the row above it. Null when empty.
    void* data() const;
    int rowBytes() const;

    // The first channel of the pixel at (x, y) in the image's own coordinates, y up.
    // Throws std::out_of_range outside the bounds.
    std::byte* pixelAddress(int x, int y);
    const std::byte* pixelAddress(int x, int y) const;
    template <class Channel>
    Channel* pixel(int x, int y) {
        return reinterpret_cast<Channel*>(pixelAddress(x, y));
    }
    template <class Channel>
    const Channel* pixel(int x, int y) const {
        return reinterpret_cast<const Channel*>(pixelAddress(x, y));
    }

    // Every pixel and every padding byte the sentinel.
    void fillSentinel();
    // True when every padding byte still holds kSentinelByte.
    bool paddingIntact() const;
    // Same depth, components, bounds and pixel bytes; padding is not compared.
    bool samePixels(const HostImage& other) const;

private:
    std::size_t stride() const;
    const std::byte* rowStart(int y) const;  // y counted from the bottom row, 0-based

    PixelDepth depth_;
    Components components_;
    OfxRectI bounds_;
    RowOrder order_;
    std::size_t rowPadding_;
    std::vector<std::byte> bytes_;
};

}  // namespace pqofx
