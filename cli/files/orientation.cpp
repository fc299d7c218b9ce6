/*
 * Reads a subimage's orientation, turns its stored pixels into the image a viewer shows, and words
 * the notes about both cases. orientationOf brings the value into 1 to 8, which the turning
 * functions rely on, while invalidOrientationOf keeps the raw number for the note. swapsSides
 * decides the size of the shown image, and storedPoint then tells where each of its pixels comes
 * from.
 */
#include "files/orientation.h"

#include <cstring>

#include "base/cli_error.h"

namespace cli {
namespace {

// The stored pixel that shows at (x, y), for a stored image of `width` x `height`.
struct StoredPoint {
    A_long x;
    A_long y;
};

// Maps backwards, from shown to stored, with the stored sides. For orientation 6 and a stored
// image of 4 x 3, shown (0, 0) comes from stored (0, 2), the bottom left corner, and shown (2, 0)
// from stored (0, 0).
StoredPoint storedPoint(int orientation, A_long x, A_long y, A_long width, A_long height) {
    switch (orientation) {
        case 2: return {width - 1 - x, y};               // mirrored left to right
        case 3: return {width - 1 - x, height - 1 - y};  // turned half round
        case 4: return {x, height - 1 - y};              // mirrored top to bottom
        case 5: return {y, x};                           // transposed
        case 6: return {y, height - 1 - x};              // turned a quarter clockwise
        case 7: return {width - 1 - y, height - 1 - x};  // transposed the other way
        case 8: return {width - 1 - y, x};               // turned a quarter anticlockwise
        default: return {x, y};
    }
}

}  // namespace

int orientationOf(const OIIO::ImageSpec& spec) {
    const int orientation = spec.get_int_attribute("Orientation", 1);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::optional<int> invalidOrientationOf(const OIIO::ImageSpec& spec) {
    if (spec.find_attribute("Orientation") == nullptr) return std::nullopt;
    const int orientation = spec.get_int_attribute("Orientation", 1);
    if (orientation >= 1 && orientation <= 8) return std::nullopt;
    return orientation;
}

std::string invalidOrientationNote(const std::filesystem::path& input, int orientation) {
    return quotedPath(input) + " names Orientation " + std::to_string(orientation) +
           ", which is none of 1 to 8: it is tiled as stored and written as Orientation 1";
}

// Expects 1 to 8: a 9 would count as swapping here, yet storedPoint would leave it unturned.
bool swapsSides(int orientation) { return orientation >= 5; }

// Only the sides swap; the corner stays where the stored layer has it.
PixelRect shownLayer(const PixelRect& layer, int orientation) {
    if (!swapsSides(orientation)) return layer;
    return {layer.x, layer.y, layer.height, layer.width};
}

pqhost::Image shownImage(const pqhost::Image& stored, int orientation) {
    const bool swapped = swapsSides(orientation);
    const A_long width = swapped ? stored.height() : stored.width();
    const A_long height = swapped ? stored.width() : stored.height();
    pqhost::Image shown = packedImage(stored.depth(), width, height);
    const std::size_t pixel = pqhost::pixelSize(stored.depth());
    const auto* from = reinterpret_cast<const char*>(stored.world()->data);
    auto* to = reinterpret_cast<char*>(shown.world()->data);
    for (A_long y = 0; y < height; ++y)
        for (A_long x = 0; x < width; ++x) {
            // Walking the shown image fills every one of its pixels exactly once. Whole pixels are
            // copied as bytes, so one loop serves every depth. Each image is stepped by its own
            // rowbytes, and rows are widened before multiplying so that large offsets do not
            // overflow A_long.
            const StoredPoint p = storedPoint(orientation, x, y, stored.width(), stored.height());
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * shown.rowbytes() +
                            static_cast<std::size_t>(x) * pixel,
                        from + static_cast<std::ptrdiff_t>(p.y) * stored.rowbytes() +
                            static_cast<std::size_t>(p.x) * pixel,
                        pixel);
        }
    return shown;
}

std::string storedOrientationNote(const std::filesystem::path& input, int orientation) {
    return quotedPath(input) + " is shown turned or flipped (Orientation " +
           std::to_string(orientation) +
           "): the sides and squares are those of the stored image; --auto-orient tiles it as "
           "shown";
}

}  // namespace cli
