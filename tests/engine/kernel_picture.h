// The per-pixel kernel's picture, the reference of the row renderer, for every pixel type:
// the host's named kernels for the alpha-first pixels, and the same kernels on the
// alpha-first twin of the image for RGBA at 8 bits and float, whose arithmetic does not
// depend on the channels' order. 16-bit RGBA has a range of its own (0 to 65535), which no
// named kernel serves: there the reference is the engine's per-pixel function.
#pragma once

#include <cstdint>
#include <type_traits>

#include "rgba_pixels.h"
#include "tile_kernel.h"
#include "tile_pixel.h"
#include "view_image.h"

template <typename Rgba>
struct AlphaFirstTwin;
template <>
struct AlphaFirstTwin<RgbaPixel8> {
    using Pixel = PF_Pixel;
};
template <>
struct AlphaFirstTwin<RgbaPixel16> {
    using Pixel = PF_Pixel16;
};
template <>
struct AlphaFirstTwin<RgbaPixelFloat> {
    using Pixel = PF_PixelFloat;
};

template <typename Rgba>
typename AlphaFirstTwin<Rgba>::Pixel alphaFirst(const Rgba& p) {
    return {p.alpha, p.red, p.green, p.blue};
}

template <typename Rgba, typename Host>
Rgba alphaLast(const Host& p) {
    return {p.red, p.green, p.blue, p.alpha};
}

template <typename Pixel>
inline constexpr bool kIsHostPixel =
    std::is_same_v<Pixel, PF_Pixel> || std::is_same_v<Pixel, PF_Pixel16> ||
    std::is_same_v<Pixel, PF_PixelFloat>;

inline PF_Err namedKernel(void* info, A_long x, A_long y, PF_Pixel* out) {
    return tileKernel8(info, x, y, nullptr, out);
}
inline PF_Err namedKernel(void* info, A_long x, A_long y, PF_Pixel16* out) {
    return tileKernel16(info, x, y, nullptr, out);
}
inline PF_Err namedKernel(void* info, A_long x, A_long y, PF_PixelFloat* out) {
    return tileKernelFloat(info, x, y, nullptr, out);
}

// The same image with its channels in the other order.
template <typename To, typename From>
ViewImage<To> reordered(const ViewImage<From>& image, bool bottomUp) {
    ViewImage<To> result(image.width(), image.height(), bottomUp);
    for (A_long y = 0; y < image.height(); ++y) {
        for (A_long x = 0; x < image.width(); ++x) {
            if constexpr (kIsHostPixel<From>) {
                result.set(x, y, alphaLast<To>(image.at(x, y)));
            } else {
                result.set(x, y, alphaFirst(image.at(x, y)));
            }
        }
    }
    return result;
}

// width x height pixels, top-down, each the kernel's for `settings` on `source`.
template <typename Pixel>
ViewImage<Pixel> kernelPicture(const TileRenderInfo& settings, const ViewImage<Pixel>& source,
                               A_long width, A_long height) {
    ViewImage<Pixel> picture(width, height, false);
    TileRenderInfo info = settings;
    deriveKernelConstants(info);
    const PixelView<const Pixel> view = source.constView();
    if constexpr (kIsHostPixel<Pixel>) {
        // The kernel reads rows through a signed rowbytes: a bottom-up view serves as it is.
        PF_EffectWorld world{};
        world.data = reinterpret_cast<PF_PixelPtr>(const_cast<Pixel*>(view.topRow));
        world.rowbytes = static_cast<A_long>(view.rowBytes);
        world.width = view.width;
        world.height = view.height;
        info.input = &world;
        for (A_long y = 0; y < height; ++y) {
            for (A_long x = 0; x < width; ++x) {
                Pixel out;
                namedKernel(&info, x, y, &out);
                picture.set(x, y, out);
            }
        }
    } else if constexpr (std::is_same_v<Pixel, RgbaPixel16>) {
        const TileSource tiles{reinterpret_cast<const unsigned char*>(view.topRow), view.rowBytes};
        for (A_long y = 0; y < height; ++y)
            for (A_long x = 0; x < width; ++x)
                picture.set(x, y, tilePixel<Pixel>(info.mode, info, tiles, x, y));
    } else {
        using Host = typename AlphaFirstTwin<Pixel>::Pixel;
        const ViewImage<Host> twin =
            kernelPicture(settings, reordered<Host>(source, false), width, height);
        return reordered<Pixel>(twin, false);
    }
    return picture;
}
