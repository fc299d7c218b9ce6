/*
 * Reads an image's data and display windows from its header as rectangles in one coordinate
 * system, compares them, and copies pixels between them. layerWindow picks the rectangle to tile;
 * hasOverscan tells whether the display window would cut pixels off, which overscanWarning puts
 * into words; placeInLayer does the cutting and padding. Right and bottom edges are exclusive
 * throughout.
 */
#include "files/layer_window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/cli_error.h"

namespace cli {

PixelRect dataWindow(const OIIO::ImageSpec& spec) {
    return {spec.x, spec.y, spec.width, spec.height};
}

PixelRect displayWindow(const OIIO::ImageSpec& spec) {
    return {spec.full_x, spec.full_y, spec.full_width, spec.full_height};
}

PixelRect layerWindow(const OIIO::ImageSpec& spec, LayerWindow window) {
    return window == LayerWindow::kDisplay ? displayWindow(spec) : dataWindow(spec);
}

bool hasOverscan(const OIIO::ImageSpec& spec) {
    const PixelRect data = dataWindow(spec);
    const PixelRect frame = displayWindow(spec);
    // Edges that only touch are no overscan: data 1920 wide in a frame 1920 wide at the same x
    // passes. The sums are 64-bit, since x + width of two ints may overflow.
    return data.x < frame.x || data.y < frame.y ||
           std::int64_t{data.x} + data.width > std::int64_t{frame.x} + frame.width ||
           std::int64_t{data.y} + data.height > std::int64_t{frame.y} + frame.height;
}

std::string overscanWarning(const std::filesystem::path& input, const OIIO::ImageSpec& spec) {
    const auto size = [](const PixelRect& r) {
        return std::to_string(r.width) + "x" + std::to_string(r.height);
    };
    return quotedPath(input) + " has data outside its " + size(displayWindow(spec)) +
           " display window (overscan), which the tiles leave out: --window data tiles all " +
           size(dataWindow(spec)) + " of its data window";
}

std::vector<pqhost::Image> placeInLayer(std::span<const pqhost::Image> images, PixelRect data,
                                        PixelRect layer) {
    // The part of the data window inside the layer, in the file's coordinates; 64-bit, since
    // a damaged header's windows may lie anywhere.
    const std::int64_t left = std::max(data.x, layer.x);
    const std::int64_t top = std::max(data.y, layer.y);
    const std::int64_t right =
        std::min(std::int64_t{data.x} + data.width, std::int64_t{layer.x} + layer.width);
    const std::int64_t bottom =
        std::min(std::int64_t{data.y} + data.height, std::int64_t{layer.y} + layer.height);
    std::vector<pqhost::Image> placed;
    for (const pqhost::Image& image : images) {
        pqhost::Image& out =
            placed.emplace_back(packedImage(image.depth(), layer.width, layer.height));
        // The output image is already in `placed`, so an input with no pixels in the layer still
        // yields one, and the result keeps the input's count and order.
        if (left >= right || top >= bottom) continue;
        const auto pixel = pqhost::pixelSize(image.depth());
        const auto bytes = static_cast<std::size_t>(right - left) * pixel;
        const auto* from = reinterpret_cast<const char*>(image.world()->data);
        auto* to = reinterpret_cast<char*>(out.world()->data);
        // With data at x -64, 2048 wide, and a layer at x 0, 1920 wide, left is 0 and right 1920:
        // each row copies 1920 pixels from column 64 of the data to column 0 of the layer.
        for (std::int64_t y = top; y < bottom; ++y)
            std::memcpy(to + (y - layer.y) * out.rowbytes() +
                            static_cast<std::size_t>(left - layer.x) * pixel,
                        from + (y - data.y) * image.rowbytes() +
                            static_cast<std::size_t>(left - data.x) * pixel,
                        bytes);
    }
    return placed;
}

}  // namespace cli
