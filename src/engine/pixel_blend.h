// Weighted means of a pixel and its mirror samples across the tile seams, at three depths.
// All arithmetic is double precision in a fixed order, so every build gives the same bits
// (the engine is compiled without floating-point contraction).
#pragma once

#include "ae_pixels.h"

// Smoothstep of a linear weight: 0 at or below 0, 1 at or above 1, (3 - 2w) w^2 between.
inline double smoothBlendWeight(double w) {
    if (w <= 0.0) return 0.0;
    if (w >= 1.0) return 1.0;
    return (3.0 - (w + w)) * (w * w);
}

namespace blend_detail {

// Clamped to 0..top, then truncated toward zero. Written as !(value > 0) so that a NaN
// also becomes 0 instead of reaching an undefined conversion.
template <typename Channel, A_long kTop>
inline Channel clampTruncate(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= static_cast<double>(kTop)) return static_cast<Channel>(kTop);
    return static_cast<Channel>(value);
}

// How a blended channel value is stored at each depth: integer depths clamp every
// channel; float clamps alpha only, so over-bright and negative colours survive.
template <typename Pixel>
struct ChannelStore;

template <>
struct ChannelStore<PF_Pixel> {
    static A_u_char alpha(double value) { return clampTruncate<A_u_char, PF_MAX_CHAN8>(value); }
    static A_u_char color(double value) { return alpha(value); }
};

template <>
struct ChannelStore<PF_Pixel16> {
    static A_u_short alpha(double value) {
        return clampTruncate<A_u_short, PF_MAX_CHAN16>(value);
    }
    static A_u_short color(double value) { return alpha(value); }
};

template <>
struct ChannelStore<PF_PixelFloat> {
    static PF_FpShort alpha(double value) {
        if (value <= 0.0) return 0.0f;
        if (value >= 1.0) return 1.0f;
        return static_cast<PF_FpShort>(value);
    }
    static PF_FpShort color(double value) { return static_cast<PF_FpShort>(value); }
};

}  // namespace blend_detail

// The centre p weighs 1, pH sH, pV sV and the corner pHV sHV. One reciprocal per pixel,
// and each channel summed in exactly this order.
template <typename Pixel>
inline Pixel blendPixel(const Pixel& p, const Pixel& pH, const Pixel& pV, const Pixel& pHV,
                        double sH, double sV, double sHV) {
    const double r = 1.0 / (((sH + 1.0) + sV) + sHV);
    const auto mean = [&]<typename Channel>(Channel Pixel::*channel) {
        return ((((static_cast<double>(pH.*channel) * sH) + static_cast<double>(p.*channel)) +
                 static_cast<double>(pV.*channel) * sV) +
                static_cast<double>(pHV.*channel) * sHV) *
               r;
    };
    using Store = blend_detail::ChannelStore<Pixel>;
    return {Store::alpha(mean(&Pixel::alpha)), Store::color(mean(&Pixel::red)),
            Store::color(mean(&Pixel::green)), Store::color(mean(&Pixel::blue))};
}

inline PF_Pixel blendPixel8(const PF_Pixel& p, const PF_Pixel& pH, const PF_Pixel& pV,
                            const PF_Pixel& pHV, double sH, double sV, double sHV) {
    return blendPixel(p, pH, pV, pHV, sH, sV, sHV);
}

inline PF_Pixel16 blendPixel16(const PF_Pixel16& p, const PF_Pixel16& pH, const PF_Pixel16& pV,
                               const PF_Pixel16& pHV, double sH, double sV, double sHV) {
    return blendPixel(p, pH, pV, pHV, sH, sV, sHV);
}

inline PF_PixelFloat blendPixelFloat(const PF_PixelFloat& p, const PF_PixelFloat& pH,
                                     const PF_PixelFloat& pV, const PF_PixelFloat& pHV,
                                     double sH, double sV, double sHV) {
    return blendPixel(p, pH, pV, pHV, sH, sV, sHV);
}
