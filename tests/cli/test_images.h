// Image files for the tests, written and read directly with OpenImageIO so that the values in
// the file are exactly the ones given (alpha never premultiplied).
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <filesystem>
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
