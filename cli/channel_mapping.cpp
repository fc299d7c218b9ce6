/*
 * Moves pixels between interleaved file samples and host pixels through two templates, one for
 * each direction. channelLayout() decides which sample feeds which colour, and each overload
 * supplies the conversion and the opaque value for its depth.
 */
#include "channel_mapping.h"

#include <vector>

namespace cli {
namespace {

// `opaque` is already on the host's scale and bypasses `convert`. Its decltype keeps it out of
// template deduction, so Pixel comes from `out` alone.
template <typename Sample, typename Pixel, typename Convert>
void mapToHost(const Sample* samples, const ChannelLayout& layout, std::size_t count,
               Pixel* out, decltype(Pixel::alpha) opaque, Convert convert) {
    const auto stride = static_cast<std::size_t>(layout.channels);
    const auto at = [](int channel) { return static_cast<std::size_t>(channel); };
    for (std::size_t i = 0; i < count; ++i) {
        const Sample* s = samples + i * stride;
        out[i].alpha = layout.alpha < 0 ? opaque : convert(s[at(layout.alpha)]);
        out[i].red = convert(s[at(layout.red)]);
        out[i].green = convert(s[at(layout.green)]);
        out[i].blue = convert(s[at(layout.blue)]);
    }
}

template <typename Pixel, typename Sample, typename Convert>
void mapToRgba(const Pixel* pixels, std::size_t count, Sample* rgba, Convert convert) {
    for (std::size_t i = 0; i < count; ++i) {
        rgba[4 * i + 0] = convert(pixels[i].red);
        rgba[4 * i + 1] = convert(pixels[i].green);
        rgba[4 * i + 2] = convert(pixels[i].blue);
        rgba[4 * i + 3] = convert(pixels[i].alpha);
    }
}

constexpr auto same = [](auto v) { return v; };

}  // namespace

ChannelLayout channelLayout(int channels, int alphaChannel) {
    int alpha = alphaChannel;
    // An index outside the pixel counts as unnamed. Two channels then read as gray and alpha, four
    // or more take index 3, and three have no alpha.
    if (alpha < 0 || alpha >= channels) alpha = channels == 2 ? 1 : channels >= 4 ? 3 : -1;
    if (channels == 1) alpha = -1;  // a lone channel is gray, never only alpha

    // Takes the first three channels that are not alpha: four channels with alpha at 0 give red 1,
    // green 2, blue 3. There is always at least one, as a lone channel is never alpha.
    std::vector<int> colour;
    for (int c = 0; c < channels && colour.size() < 3; ++c)
        if (c != alpha) colour.push_back(c);
    ChannelLayout layout{channels, colour[0], colour[0], colour[0], alpha};
    // With fewer than three colour channels, the first one feeds red, green and blue.
    if (colour.size() == 3) {
        layout.green = colour[1];
        layout.blue = colour[2];
    }
    return layout;
}

void samplesToHost(const std::uint8_t* samples, const ChannelLayout& layout, std::size_t count,
                   PF_Pixel8* out) {
    mapToHost(samples, layout, count, out, A_u_char{PF_MAX_CHAN8}, same);
}

void samplesToHost(const std::uint16_t* samples, const ChannelLayout& layout,
                   std::size_t count, PF_Pixel16* out) {
    // Full scale maps to full scale: 65535 becomes 32768.
    mapToHost(samples, layout, count, out, A_u_short{PF_MAX_CHAN16}, fileToHost16);
}

void samplesToHost(const float* samples, const ChannelLayout& layout, std::size_t count,
                   PF_PixelFloat* out) {
    mapToHost(samples, layout, count, out, 1.0f, same);
}

void hostToRgba(const PF_Pixel8* pixels, std::size_t count, std::uint8_t* rgba) {
    mapToRgba(pixels, count, rgba, same);
}

void hostToRgba(const PF_Pixel16* pixels, std::size_t count, std::uint16_t* rgba) {
    // Host 16384 is written as 32768, which reads back as 16384.
    mapToRgba(pixels, count, rgba, hostToFile16);
}

void hostToRgba(const PF_PixelFloat* pixels, std::size_t count, float* rgba) {
    mapToRgba(pixels, count, rgba, same);
}

}  // namespace cli
