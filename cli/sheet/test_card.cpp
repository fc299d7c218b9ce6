/*
 * Fills a square with a gradient computed from each pixel's position, then draws the letter over
 * it.
 */
#include "sheet/test_card.h"

#include "sheet/bitmap_font.h"

namespace cli {

pqhost::Image makeTestCard(A_long size) {
    pqhost::Image card = packedImage(pqhost::Depth::k8, size, size);
    const A_long last = size - 1;
    for (A_long y = 0; y < size; ++y)
        for (A_long x = 0; x < size; ++x)
            card.at<PF_Pixel>(x, y) = PF_Pixel{255, static_cast<A_u_char>(40 + 215 * x / last), 60,
                                               static_cast<A_u_char>(40 + 215 * y / last)};
    // Rounded down to whole font pixels: size 64 gives 42 / 7 = 6, size 16 gives 1.
    const A_long scale = size * 2 / 3 / kCapHeight;
    drawText(card, size / 8, size / 8, "F", PF_Pixel{255, 255, 255, 255}, scale);
    return card;
}

}  // namespace cli
