// Between a file's interleaved samples and the host's pixels. Values pass as the file stores
// them (no premultiplying either way); only 16-bit samples change scale, since files hold
// 0 to 65535 and the host 0 to 32768.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ae_pixels.h"

namespace cli {

// Rounds to the nearest host value; every host value survives hostToFile16 and back exactly.
constexpr A_u_short fileToHost16(std::uint16_t v) {
    return static_cast<A_u_short>((std::uint32_t{v} * 32768u + 32767u) / 65535u);
}
// Host values above PF_MAX_CHAN16 are held to it.
constexpr std::uint16_t hostToFile16(A_u_short h) {
    const std::uint32_t held = h > PF_MAX_CHAN16 ? std::uint32_t{PF_MAX_CHAN16} : h;
    return static_cast<std::uint16_t>((held * 65535u + 16384u) / 32768u);
}

// Where the colour and alpha samples sit in a file's pixel. Gray files read one channel into
// red, green and blue alike; files without alpha read as opaque.
struct ChannelLayout {
    int channels = 4;  // samples per pixel in the file
    int red = 0;
    int green = 1;
    int blue = 2;
    int alpha = 3;     // -1: no alpha channel
};

// The layout of a file with `channels` (at least 1) samples and its alpha channel at `alphaChannel`
// (-1 when the file names none; two- and four-channel files then take their last or fourth
// channel as alpha).
ChannelLayout channelLayout(int channels, int alphaChannel);

// `count` pixels of interleaved file samples to host pixels. The 8-bit and float versions copy;
// the 16-bit version rescales.
void samplesToHost(const std::uint8_t* samples, const ChannelLayout& layout, std::size_t count,
                   PF_Pixel8* out);
void samplesToHost(const std::uint16_t* samples, const ChannelLayout& layout,
                   std::size_t count, PF_Pixel16* out);
void samplesToHost(const float* samples, const ChannelLayout& layout, std::size_t count,
                   PF_PixelFloat* out);

// `count` host pixels to interleaved RGBA samples.
void hostToRgba(const PF_Pixel8* pixels, std::size_t count, std::uint8_t* rgba);
void hostToRgba(const PF_Pixel16* pixels, std::size_t count, std::uint16_t* rgba);
void hostToRgba(const PF_PixelFloat* pixels, std::size_t count, float* rgba);

}  // namespace cli
