/*
 * Builds an input image from a hash of position alone: the depth picks the pixel struct and the
 * conversion from hash to channel, and one template fills the rows.
 */
#include "synthetic_input.h"

#include <cstdint>

#include "channel_hash.h"

namespace {

// Pixel must be the struct that matches the image's depth, since row<Pixel> sets the stride of
// row[x].
template <class Pixel, class Channel>
void fillHashed(pqhost::Image& image, Channel channelValue) {
    for (A_long y = 0; y < image.height(); ++y) {
        Pixel* row = image.row<Pixel>(y);
        for (A_long x = 0; x < image.width(); ++x) {
            row[x].alpha = channelValue(channelHash(x, y, 0));
            row[x].red = channelValue(channelHash(x, y, 1));
            row[x].green = channelValue(channelHash(x, y, 2));
            row[x].blue = channelValue(channelHash(x, y, 3));
        }
    }
}

}  // namespace

pqhost::Image syntheticInput(pqhost::Depth depth, A_long width, A_long height) {
    pqhost::Image image(depth, width, height);
    switch (depth) {
        case pqhost::Depth::k8:
            fillHashed<PF_Pixel>(image,
                                 [](std::uint32_t h) { return static_cast<A_u_char>(h >> 24); });
            break;
        case pqhost::Depth::k16:
            fillHashed<PF_Pixel16>(image, [](std::uint32_t h) {
                // The modulus keeps values within 0 to 32768, the 16-bit white; the + 1 makes
                // white itself reachable.
                return static_cast<A_u_short>(h % (PF_MAX_CHAN16 + 1));
            });
            break;
        case pqhost::Depth::kFloat:
            // Steps of 1/1000: exactly the same float on every platform.
            fillHashed<PF_PixelFloat>(image, [](std::uint32_t h) {
                // The remainder runs from 0 to 1500, so 250 gives 0.0 and 1500 gives 1.25.
                return static_cast<float>(h % 1501u) / 1000.0f - 0.25f;
            });
            break;
    }
    return image;
}
