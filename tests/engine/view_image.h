// Images of any of the engine's pixel types in a buffer of their own, stored top-down or
// bottom-up with padded rows, every byte the sentinel 0xA5 until written, and seen through the
// engine's views from their top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "row_span_render.h"

template <typename Pixel>
class ViewImage {
public:
    ViewImage(A_long width, A_long height, bool bottomUp, A_long paddingPixels = 2)
        : width_(width),
          height_(height),
          rowBytes_((std::ptrdiff_t{width} + paddingPixels) *
                    static_cast<std::ptrdiff_t>(sizeof(Pixel))),
          bytes_(static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(height), 0xA5),
          bottomUp_(bottomUp) {}

    A_long width() const { return width_; }
    A_long height() const { return height_; }

    PixelView<Pixel> view() { return {top(), stride(), width_, height_}; }
    PixelView<const Pixel> constView() const {
        return {const_cast<ViewImage*>(this)->top(), stride(), width_, height_};
    }

    Pixel at(A_long x, A_long y) const {
        Pixel pixel;
        std::memcpy(&pixel, address(x, y), sizeof pixel);
        return pixel;
    }
    void set(A_long x, A_long y, const Pixel& pixel) {
        std::memcpy(const_cast<unsigned char*>(address(x, y)), &pixel, sizeof pixel);
    }

    // Every byte of the buffer, row padding included.
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::ptrdiff_t stride() const { return bottomUp_ ? -rowBytes_ : rowBytes_; }
    Pixel* top() {
        if (bytes_.empty()) return nullptr;
        const std::ptrdiff_t first = bottomUp_ ? (std::ptrdiff_t{height_} - 1) * rowBytes_ : 0;
        return reinterpret_cast<Pixel*>(bytes_.data() + first);
    }
    const unsigned char* address(A_long x, A_long y) const {
        const A_long row = bottomUp_ ? height_ - 1 - y : y;
        return bytes_.data() + std::ptrdiff_t{row} * rowBytes_ +
               std::ptrdiff_t{x} * static_cast<std::ptrdiff_t>(sizeof(Pixel));
    }

    A_long width_;
    A_long height_;
    std::ptrdiff_t rowBytes_;
    std::vector<unsigned char> bytes_;
    bool bottomUp_;
};
