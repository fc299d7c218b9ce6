// Between a file's interleaved channels and the host's ARGB pixels. The colour channels and
// alpha render as one host image; any further channels (depth, masks, other layers) render
// three to a host image, in its red, green and blue, so that they are tiled exactly as the
// colour is. Values pass as the file stores them (no premultiplying either way); only 16-bit
// samples change scale, since files hold 0 to 65535 and the host 0 to 32768.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pqhost/image.h"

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

// A channel of a host pixel, in the pixel's memory order.
enum class PixelChannel { kAlpha, kRed, kGreen, kBlue };

// Where one file channel goes: which of a frame's host images, and which channel of it.
struct ChannelPlace {
    int image = 0;
    PixelChannel channel = PixelChannel::kRed;
};

// Where each file channel goes, and what the colour image takes from the file.
struct ChannelPlan {
    int red = 0;  // file channels of the colour image; all three the same for grey
    int green = 0;
    int blue = 0;
    int alpha = -1;  // -1: none, the colour image is opaque
    bool grey = false;
    std::vector<int> extras;           // the further channels, in file order
    std::vector<ChannelPlace> places;  // one per file channel

    int channels() const { return static_cast<int>(places.size()); }
    // The host images a frame needs: the colour image and one per three further channels.
    int images() const { return 1 + static_cast<int>((extras.size() + 2) / 3); }
};

// The plan for a file's channels, by their names where they say (R, G, B and Y, also after a
// layer name as in "diffuse.R"), else by position: three or more channels besides alpha are
// colour, fewer grey. `alphaChannel` is the file's own (-1 when it names none: then a channel
// named A or alpha, or for unnamed channels the second of two or the fourth of four or more).
ChannelPlan planChannels(int channels, std::span<const std::string> names, int alphaChannel);

// `count` pixels of interleaved file samples into row `row` of each of `images`, which have
// the plan's number of host images at one depth. Samples are the host image's type (16-bit
// at the file's scale). Channels no file channel feeds are zero, alpha opaque.
void samplesToHost(const std::uint8_t* samples, const ChannelPlan& plan, std::size_t count,
                   std::span<pqhost::Image> images, A_long row);
void samplesToHost(const std::uint16_t* samples, const ChannelPlan& plan, std::size_t count,
                   std::span<pqhost::Image> images, A_long row);
void samplesToHost(const float* samples, const ChannelPlan& plan, std::size_t count,
                   std::span<pqhost::Image> images, A_long row);

// The reverse: row `row` of the host images to `count` pixels of interleaved samples, one
// per place (a plan's places give back the file's own channels).
void hostToSamples(std::span<const pqhost::Image> images, A_long row,
                   std::span<const ChannelPlace> places, std::size_t count, std::uint8_t* samples);
void hostToSamples(std::span<const pqhost::Image> images, A_long row,
                   std::span<const ChannelPlace> places, std::size_t count, std::uint16_t* samples);
void hostToSamples(std::span<const pqhost::Image> images, A_long row,
                   std::span<const ChannelPlace> places, std::size_t count, float* samples);

}  // namespace cli
