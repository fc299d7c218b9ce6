#include "test_card.h"

#include "bitmap_font.h"

namespace cli {

Image makeTestCard(A_long size) {
    Image card = makeImage(size, size, Depth::Bits8);
    std::vector<PF_Pixel8>& pixels = pixelsOf<PF_Pixel8>(card);
    const A_long last = size - 1;
    for (A_long y = 0; y < size; ++y)
        for (A_long x = 0; x < size; ++x)
            pixels[static_cast<std::size_t>(y * size + x)] = PF_Pixel8{
                255, static_cast<A_u_char>(40 + 215 * x / last), 60,
                static_cast<A_u_char>(40 + 215 * y / last)};
    // The letter fills about two thirds of the card's height, a little off the top-left corner.
    const A_long scale = size * 2 / 3 / kCapHeight;
    drawText(card, size / 8, size / 8, "F", PF_Pixel8{255, 255, 255, 255}, scale);
    return card;
}

}  // namespace cli
