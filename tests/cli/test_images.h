// Image files for the tests, written and read directly with OpenImageIO so that the values in
// the file are exactly the ones given (alpha never premultiplied).
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <typename Sample>
OIIO::TypeDesc typeOf() {
    if constexpr (std::is_same_v<Sample, std::uint8_t>)
        return OIIO::TypeDesc::UINT8;
    else if constexpr (std::is_same_v<Sample, std::uint16_t>)
        return OIIO::TypeDesc::UINT16;
    else
        return OIIO::TypeDesc::FLOAT;
}

// Writes interleaved samples; the file stores them as `stored` (default: the sample type).
template <typename Sample>
void writeRaw(const std::filesystem::path& path, int width, int height, int channels,
              const std::vector<Sample>& samples, OIIO::TypeDesc stored = typeOf<Sample>()) {
    auto out = OIIO::ImageOutput::create(path.string());
    if (!out) throw std::runtime_error(OIIO::geterror());
    OIIO::ImageSpec spec(width, height, channels, stored);
    spec.attribute("oiio:UnassociatedAlpha", 1);
    if (!out->open(path.string(), spec) || !out->write_image(typeOf<Sample>(), samples.data()) ||
        !out->close())
        throw std::runtime_error(out->geterror());
}

// Writes the subimages `specs` describe, each sized width x height here, every sample the
// value `sampleOf` gives for (subimage's spec, subimage, index of the sample in its image);
// returns each subimage's samples as written.
inline std::vector<std::vector<float>> writeSubimages(
    const std::filesystem::path& path, std::vector<OIIO::ImageSpec> specs, int width, int height,
    const std::function<float(const OIIO::ImageSpec&, std::size_t, std::size_t)>& sampleOf) {
    auto out = OIIO::ImageOutput::create(path.string());
    if (!out) throw std::runtime_error(OIIO::geterror());
    for (OIIO::ImageSpec& spec : specs) {
        spec.width = spec.full_width = width;
        spec.height = spec.full_height = height;
        spec.attribute("oiio:UnassociatedAlpha", 1);
    }
    if (!out->open(path.string(), static_cast<int>(specs.size()), specs.data()))
        throw std::runtime_error(out->geterror());
    std::vector<std::vector<float>> samples;
    for (std::size_t s = 0; s < specs.size(); ++s) {
        std::vector<float> image(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) *
                                 static_cast<std::size_t>(specs[s].nchannels));
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = sampleOf(specs[s], s, i);
        if ((s > 0 && !out->open(path.string(), specs[s], OIIO::ImageOutput::AppendSubimage)) ||
            !out->write_image(OIIO::TypeDesc::FLOAT, image.data()))
            throw std::runtime_error(out->geterror());
        samples.push_back(std::move(image));
    }
    if (!out->close()) throw std::runtime_error(out->geterror());
    return samples;
}

template <typename Sample>
struct RawImage {
    OIIO::ImageSpec spec;  // as the file describes itself
    std::vector<Sample> samples;
};

template <typename Sample>
RawImage<Sample> readRaw(const std::filesystem::path& path) {
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto in = OIIO::ImageInput::open(path.string(), &config);
    if (!in) throw std::runtime_error(OIIO::geterror());
    RawImage<Sample> image{in->spec(), {}};
    image.samples.resize(static_cast<std::size_t>(image.spec.image_pixels()) *
                         static_cast<std::size_t>(image.spec.nchannels));
    if (!in->read_image(0, 0, 0, image.spec.nchannels, typeOf<Sample>(), image.samples.data()))
        throw std::runtime_error(in->geterror());
    return image;
}
