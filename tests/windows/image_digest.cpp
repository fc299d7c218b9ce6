/*
 * Hashes an image's pixel bytes row by row; an empty image returns the starting value before its
 * world is touched.
 */
#include "image_digest.h"

#include <cstddef>

std::uint64_t imageDigest(const pqhost::Image& image) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    if (image.empty()) {
        return hash;
    }
    const PF_EffectWorld* world = image.world();
    const auto* data = reinterpret_cast<const unsigned char*>(world->data);
    // Counts pixels only: 13 pixels of 4 bytes give 52, whatever rowbytes is.
    const std::size_t rowSize =
        static_cast<std::size_t>(world->width) * pqhost::pixelSize(image.depth());
    for (A_long y = 0; y < world->height; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * world->rowbytes;
        for (std::size_t i = 0; i < rowSize; ++i) {
            hash = (hash ^ row[i]) * 0x100000001B3u;
        }
    }
    return hash;
}
