/*
 * Decides where each channel of a file lives among a frame's host images, then moves rows of
 * samples both ways by that decision. planChannels works out a ChannelPlan from names or
 * positions; the samplesToHost overloads follow the whole plan to fill one row of every image,
 * while hostToSamples needs only a list of places to rebuild the interleaved order. Each overload
 * just picks a pixel type and a sample conversion for one of two shared templates. Nothing is kept
 * between calls, so rows can be handled in any order.
 */
#include "files/channel_mapping.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace cli {
namespace {

// A channel name's last part, after any layer name, in lower case: "diffuse.R" -> "r".
std::string suffixOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    std::string suffix = dot == std::string::npos ? name : name.substr(dot + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a non-ASCII name can be as plain char.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix;
}

// Splits at the last dot, as suffixOf does, so "a.b.R" is channel "r" of layer "a.b"; a name
// without a dot is in the empty layer.
std::string layerOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// The first channel other than `alpha` whose name ends in one of `suffixes`, in `layer`
// unless that is null; -1 if none does.
int findNamed(std::span<const std::string> names, int alpha, const std::string* layer,
              std::initializer_list<std::string_view> suffixes) {
    for (std::size_t c = 0; c < names.size(); ++c) {
        // An `alpha` of -1 equals no index, so nothing is skipped then. Layers are compared with
        // case, unlike suffixes.
        if (static_cast<int>(c) == alpha || (layer && layerOf(names[c]) != *layer)) continue;
        const std::string suffix = suffixOf(names[c]);
        if (std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end())
            return static_cast<int>(c);
    }
    return -1;
}

// The order must follow PixelChannel's enumerators, since member() uses their values as indexes.
template <typename Pixel>
constexpr auto kMembers = std::array{&Pixel::alpha, &Pixel::red, &Pixel::green, &Pixel::blue};

template <typename Pixel>
constexpr auto member(PixelChannel channel) {
    return kMembers<Pixel>[static_cast<std::size_t>(channel)];
}

constexpr auto same = [](auto v) { return v; };
constexpr auto toFile16 = [](A_u_short v) { return hostToFile16(v); };
constexpr auto toHost16 = [](std::uint16_t v) { return fileToHost16(v); };

// `images` must hold at least plan.images() images whose pixels are of type Pixel. `opaque` is
// already at the host's scale and is stored without `convert`. For grey, the plan's red, green and
// blue name the same channel, so its sample lands in all three.
template <typename Pixel, typename Sample, typename Convert>
void mapToHost(const Sample* samples, const ChannelPlan& plan, std::size_t count,
               std::span<pqhost::Image> images, A_long row, decltype(Pixel::alpha) opaque,
               Convert convert) {
    const auto stride = static_cast<std::size_t>(plan.channels());
    const auto at = [](int channel) { return static_cast<std::size_t>(channel); };
    Pixel* colour = images[0].row<Pixel>(row);
    for (std::size_t i = 0; i < count; ++i) {
        const Sample* s = samples + i * stride;
        colour[i].alpha = plan.alpha < 0 ? opaque : convert(s[at(plan.alpha)]);
        colour[i].red = convert(s[at(plan.red)]);
        colour[i].green = convert(s[at(plan.green)]);
        colour[i].blue = convert(s[at(plan.blue)]);
    }
    // Every pixel of the further images is filled first, because the last image may be fed fewer
    // than three channels: with four extras, image 2 gets only its red from the file, and its
    // green, blue and alpha keep these values.
    for (std::size_t image = 1; image < images.size(); ++image) {
        Pixel* out = images[image].row<Pixel>(row);
        std::fill_n(out, count, Pixel{opaque, 0, 0, 0});
    }
    for (const int channel : plan.extras) {
        const ChannelPlace place = plan.places[at(channel)];
        Pixel* out = images[static_cast<std::size_t>(place.image)].row<Pixel>(row);
        const auto m = member<Pixel>(place.channel);
        for (std::size_t i = 0; i < count; ++i)
            out[i].*m = convert(samples[i * stride + at(channel)]);
    }
}

// The number of places sets the sample stride, so `samples` must have room for count *
// places.size() values. With four places, channel 1 of pixel 2 goes to index 2 * 4 + 1 = 9.
template <typename Pixel, typename Sample, typename Convert>
void mapToSamples(std::span<const pqhost::Image> images, A_long row,
                  std::span<const ChannelPlace> places, std::size_t count, Sample* samples,
                  Convert convert) {
    const std::size_t stride = places.size();
    for (std::size_t c = 0; c < stride; ++c) {
        const ChannelPlace place = places[c];
        const Pixel* in = images[static_cast<std::size_t>(place.image)].row<Pixel>(row);
        const auto m = member<Pixel>(place.channel);
        for (std::size_t i = 0; i < count; ++i) samples[i * stride + c] = convert(in[i].*m);
    }
}

}  // namespace

// `channels` must be at least 1: the grey fallback reads others[0], which exists because a lone
// channel is never alpha and at most one of several is.
ChannelPlan planChannels(int channels, std::span<const std::string> names, int alphaChannel) {
    // Surplus names are dropped, so that no index found by name can lie beyond the file's channels
    // and so outside `places`.
    const std::span<const std::string> named =
        names.first(std::min(names.size(), static_cast<std::size_t>(channels)));
    int alpha = alphaChannel;
    // An index out of range counts as none given. Position decides only when there are no names at
    // all: four unnamed channels take channel 3 as alpha, but R, G, B and Z have none.
    if (alpha < 0 || alpha >= channels)
        alpha = !named.empty()  ? findNamed(named, -1, nullptr, {"a", "alpha"})
                : channels == 2 ? 1
                : channels >= 4 ? 3
                                : -1;
    if (channels == 1) alpha = -1;  // a lone channel is grey, never only alpha

    ChannelPlan plan;
    plan.alpha = alpha;
    const int red = findNamed(named, alpha, nullptr, {"r", "red"});
    // Green and blue must come from the layer of the first red found, so that "diffuse.R" is never
    // combined with "specular.G".
    const std::string layer =
        red < 0 ? std::string() : layerOf(named[static_cast<std::size_t>(red)]);
    const int green = red < 0 ? -1 : findNamed(named, alpha, &layer, {"g", "green"});
    const int blue = red < 0 ? -1 : findNamed(named, alpha, &layer, {"b", "blue"});
    const int grey = findNamed(named, alpha, nullptr, {"y"});
    std::vector<int> others;
    for (int c = 0; c < channels; ++c)
        if (c != alpha) others.push_back(c);

    // A complete named RGB wins over a Y, and a Y wins over position. Channels C, M, Y and K
    // without alpha thus make a grey image of Y, with C, M and K as extras. An incomplete RGB
    // counts for nothing: R and G alone give grey from the first of them, and the other becomes an
    // extra.
    if (red >= 0 && green >= 0 && blue >= 0) {
        plan.red = red;
        plan.green = green;
        plan.blue = blue;
    } else if (grey >= 0 || others.size() < 3) {
        plan.grey = true;
        plan.red = plan.green = plan.blue = grey >= 0 ? grey : others[0];
    } else {
        plan.red = others[0];
        plan.green = others[1];
        plan.blue = others[2];
    }

    plan.places.resize(static_cast<std::size_t>(channels));
    const auto place = [&](int channel, ChannelPlace where) {
        plan.places[static_cast<std::size_t>(channel)] = where;
    };
    // Grey has one place, the red of image 0; the copies in green and blue are not read on the way
    // back.
    place(plan.red, {0, PixelChannel::kRed});
    if (!plan.grey) {
        place(plan.green, {0, PixelChannel::kGreen});
        place(plan.blue, {0, PixelChannel::kBlue});
    }
    if (alpha >= 0) place(alpha, {0, PixelChannel::kAlpha});
    constexpr PixelChannel kExtraChannels[] = {PixelChannel::kRed, PixelChannel::kGreen,
                                               PixelChannel::kBlue};
    // Extras fill red, green and blue of image 1, then of image 2 and so on: the fourth has k = 3
    // and goes to image 1 + 3 / 3 = 2, red. ChannelPlan::images() counts by the same rule, so the
    // two must change together.
    for (const int c : others) {
        if (c == plan.red || c == plan.green || c == plan.blue) continue;
        const auto k = static_cast<int>(plan.extras.size());
        plan.extras.push_back(c);
        place(c, {1 + k / 3, kExtraChannels[k % 3]});
    }
    return plan;
}

void samplesToHost(const std::uint8_t* samples, const ChannelPlan& plan, std::size_t count,
                   std::span<pqhost::Image> images, A_long row) {
    mapToHost<PF_Pixel8>(samples, plan, count, images, row, A_u_char{PF_MAX_CHAN8}, same);
}

void samplesToHost(const std::uint16_t* samples, const ChannelPlan& plan, std::size_t count,
                   std::span<pqhost::Image> images, A_long row) {
    mapToHost<PF_Pixel16>(samples, plan, count, images, row, A_u_short{PF_MAX_CHAN16}, toHost16);
}

void samplesToHost(const float* samples, const ChannelPlan& plan, std::size_t count,
                   std::span<pqhost::Image> images, A_long row) {
    // Floats are copied unchanged, including values below 0 or above 1.
    mapToHost<PF_PixelFloat>(samples, plan, count, images, row, 1.0f, same);
}

void hostToSamples(std::span<const pqhost::Image> images, A_long row,
                   std::span<const ChannelPlace> places, std::size_t count, std::uint8_t* samples) {
    mapToSamples<PF_Pixel8>(images, row, places, count, samples, same);
}

void hostToSamples(std::span<const pqhost::Image> images, A_long row,
                   std::span<const ChannelPlace> places, std::size_t count,
                   std::uint16_t* samples) {
    mapToSamples<PF_Pixel16>(images, row, places, count, samples, toFile16);
}

void hostToSamples(std::span<const pqhost::Image> images, A_long row,
                   std::span<const ChannelPlace> places, std::size_t count, float* samples) {
    mapToSamples<PF_PixelFloat>(images, row, places, count, samples, same);
}

}  // namespace cli
