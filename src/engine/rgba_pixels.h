// Pixels with their channels in the order red, green, blue, alpha: the layout of the OpenFX
// hosts' RGBA images, whose 16-bit channels span 0 to 65535. The engine's own declarations,
// beside the After Effects host's alpha-first pixels, so that one kernel serves both.
#pragma once

#include <cstddef>
#include <cstdint>

struct RgbaPixel8 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

struct RgbaPixel16 {
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
    std::uint16_t alpha;
};

struct RgbaPixelFloat {
    float red;
    float green;
    float blue;
    float alpha;
};

// The hosts hand these as raw memory: four packed channels, alpha last.
#define PARQUELL_PIN_RGBA(Pixel, channelSize)                                                 \
    static_assert(sizeof(Pixel) == 4 * (channelSize) && alignof(Pixel) == (channelSize) &&    \
                      offsetof(Pixel, red) == 0 && offsetof(Pixel, green) == (channelSize) && \
                      offsetof(Pixel, blue) == 2 * (channelSize) &&                           \
                      offsetof(Pixel, alpha) == 3 * (channelSize),                            \
                  #Pixel " is not four packed channels in the order R, G, B, A")
PARQUELL_PIN_RGBA(RgbaPixel8, 1);
PARQUELL_PIN_RGBA(RgbaPixel16, 2);
PARQUELL_PIN_RGBA(RgbaPixelFloat, 4);
#undef PARQUELL_PIN_RGBA
