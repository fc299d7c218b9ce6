/*
 * Holds the pixels of one image, with rows stored bottom-up or top-down and optional padding after
 * each. Rows are numbered from the bottom whatever the storage; rowStart alone maps a row to
 * memory, and data and rowBytes describe the same layout as an address and a signed stride.
 * fillSentinel writes known values over pixels and padding, and paddingIntact later checks that
 * the padding still holds them.
 */
#include "pqofx/host_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace pqofx {

HostImage::HostImage(PixelDepth depth, Components components, OfxRectI bounds, RowOrder order,
                     int rowPadding)
    : depth_(depth), components_(components), bounds_(bounds), order_(order) {
    if (bounds.x2 < bounds.x1 || bounds.y2 < bounds.y1) {
        throw std::invalid_argument("image bounds with x2 < x1 or y2 < y1");
    }
    if (rowPadding < 0) {
        throw std::invalid_argument("negative row padding");
    }
    rowPadding_ = static_cast<std::size_t>(rowPadding);
    // A row of 100 pixels of 4 bytes with 8 bytes of padding takes 408.
    const std::size_t rowSize = static_cast<std::size_t>(width()) * pixelBytes() + rowPadding_;
    // The properties carry the stride as an int, and rows are addressed by int offsets.
    if (rowSize > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        static_cast<std::size_t>(height()) > std::numeric_limits<std::size_t>::max() / rowSize) {
        throw std::length_error("image too large to address");
    }
    if (width() > 0 && height() > 0) {
        bytes_.resize(rowSize * static_cast<std::size_t>(height()));
    }
}

std::size_t HostImage::stride() const {
    return static_cast<std::size_t>(width()) * pixelBytes() + rowPadding_;
}

// `y` counts from the lower edge of the bounds, not in image coordinates. With a height of 4
// stored top-down, row 0 is memory row 3.
const std::byte* HostImage::rowStart(int y) const {
    const std::size_t memoryRow = order_ == RowOrder::kBottomUp
                                      ? static_cast<std::size_t>(y)
                                      : static_cast<std::size_t>(height() - 1 - y);
    return bytes_.data() + memoryRow * stride();
}

// The address of the bottom row, which is the last one in memory for a top-down image. The
// const_cast lets a plug-in write through it.
void* HostImage::data() const {
    if (bytes_.empty()) {
        return nullptr;
    }
    return const_cast<std::byte*>(rowStart(0));
}

// Adding this to a row's address gives the row above. With 4 top-down rows of 408 bytes, row 0
// starts at 1224 and row 1 at 816, hence -408. The constructor's limit on the row size makes the
// cast fit.
int HostImage::rowBytes() const {
    const int size = static_cast<int>(stride());
    return order_ == RowOrder::kBottomUp ? size : -size;
}

// The upper bounds are exclusive, and coordinates may be negative: with x1 = -2, x = 0 is the
// third column.
const std::byte* HostImage::pixelAddress(int x, int y) const {
    if (x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2) {
        throw std::out_of_range("pixel outside the image's bounds");
    }
    return rowStart(y - bounds_.y1) + static_cast<std::size_t>(x - bounds_.x1) * pixelBytes();
}

// as_const selects the const overload; without it this would call itself forever.
std::byte* HostImage::pixelAddress(int x, int y) {
    return const_cast<std::byte*>(std::as_const(*this).pixelAddress(x, y));
}

void HostImage::fillSentinel() {
    std::fill(bytes_.begin(), bytes_.end(), kSentinelByte);
    if (depth_ != PixelDepth::kFloat) {
        return;
    }
    // Only the pixels get the float pattern, so the padding keeps the byte that paddingIntact
    // looks for.
    const std::size_t channels = static_cast<std::size_t>(width()) * channelCount(components_);
    for (int y = 0; y < height(); ++y) {
        auto* row = const_cast<std::byte*>(rowStart(y));
        for (std::size_t c = 0; c < channels; ++c) {
            // Padding of any length can leave a row unaligned for float, so the bits are copied
            // bytewise.
            std::memcpy(row + c * sizeof kFloatSentinelBits, &kFloatSentinelBits,
                        sizeof kFloatSentinelBits);
        }
    }
}

// Needs an earlier fillSentinel. A stray write of the sentinel byte itself goes unnoticed, and
// without padding there is nothing to fail.
bool HostImage::paddingIntact() const {
    const std::size_t pixels = static_cast<std::size_t>(width()) * pixelBytes();
    for (int y = 0; y < height(); ++y) {
        const std::byte* padding = rowStart(y) + pixels;
        if (!std::all_of(padding, padding + rowPadding_,
                         [](std::byte b) { return b == kSentinelByte; })) {
            return false;
        }
    }
    return true;
}

// Compares row by row through rowStart, so images that differ only in row order or padding count
// as the same. Float pixels are compared by their bits: 0.0 and -0.0 differ, while identical NaNs
// match.
bool HostImage::samePixels(const HostImage& other) const {
    if (depth_ != other.depth_ || components_ != other.components_ ||
        std::memcmp(&bounds_, &other.bounds_, sizeof bounds_) != 0) {
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(width()) * pixelBytes();
    for (int y = 0; y < height(); ++y) {
        if (std::memcmp(rowStart(y), other.rowStart(y), pixels) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace pqofx
