// Weighted means of a pixel and its mirror samples across the tile seams, for every pixel type.
// All arithmetic is double precision in a fixed order, so every build gives the same bits
// (the engine is compiled without floating-point contraction).
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ae_pixels.h"
#include "pixel_traits.h"

// Smoothstep of a linear weight: 0 at or below 0, 1 at or above 1, (3 - 2w) w^2 between.
inline double smoothBlendWeight(double w) {
    if (w <= 0.0) return 0.0;
    if (w >= 1.0) return 1.0;
    return (3.0 - (w + w)) * (w * w);
}

namespace blend_detail {

// The four channels of a pixel in their order in memory as two pairs of doubles, (first,
// second) and (third, fourth), so that each step of the mean works on two channels at once.
// SSE2 is part of every x86-64 processor; each lane does exactly the scalar double arithmetic,
// so the means do not depend on the order of the channels, only the float store's clamp does.
struct ChannelPairs {
    __m128d first;
    __m128d second;
};

inline ChannelPairs widenInts(__m128i channels) {
    return {_mm_cvtepi32_pd(channels), _mm_cvtepi32_pd(_mm_shuffle_epi32(channels, 0xEE))};
}

template <typename Pixel>
inline ChannelPairs widen(const Pixel& p) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (sizeof(Channel) == 1) {
        std::int32_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128(bits);
        return widenInts(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    } else if constexpr (sizeof(Channel) == 2) {
        std::int64_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        return widenInts(_mm_unpacklo_epi16(_mm_cvtsi64_si128(bits), _mm_setzero_si128()));
    } else {
        // The first channel starts the record: the pointer to it is the pixel's own.
        const __m128 channels = _mm_loadu_ps(reinterpret_cast<const float*>(&p));
        return {_mm_cvtps_pd(channels), _mm_cvtps_pd(_mm_movehl_ps(channels, channels))};
    }
}

// A mean of equal samples can come out a hair below them (127.99999999999997 for 128), and
// truncation would then store one level less: a flat colour would change along every seam.
// The mean's own rounding error stays far below 2^-40 of the value, so truncating value +
// 2^-20 keeps every true fraction (150.5 still stores as 150) and no error crosses an integer.
inline constexpr double kTruncationSlack = 0x1p-20;

// How a blended pixel is stored at each depth: integer depths truncate value + slack toward
// zero, clamped to 0..top (max(value, 0) makes a NaN 0 as well); float clamps alpha only, so
// over-bright and negative colours survive, and rounds to the nearest float.
template <A_long kTop>
inline __m128i clampTruncate(const ChannelPairs& m) {
    const __m128d slack = _mm_set1_pd(kTruncationSlack);
    const __m128d zero = _mm_setzero_pd();
    const __m128d top = _mm_set1_pd(static_cast<double>(kTop));
    const auto store = [&](__m128d value) {
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(value, slack), zero), top));
    };
    return _mm_unpacklo_epi64(store(m.first), store(m.second));
}

inline PF_FpShort clampAlpha(double value) {
    if (value <= 0.0) return 0.0f;
    if (value >= 1.0) return 1.0f;
    return static_cast<PF_FpShort>(value);
}

// The mean of channel `index` (0 to 3, in memory order).
template <std::size_t index>
inline double channelMean(const ChannelPairs& m) {
    const __m128d pair = index < 2 ? m.first : m.second;
    return _mm_cvtsd_f64(index % 2 == 0 ? pair : _mm_unpackhi_pd(pair, pair));
}

template <typename Pixel>
inline void store(const ChannelPairs& m, Pixel& out) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (sizeof(Channel) == 1) {
        const __m128i channels = clampTruncate<PixelTraits<Pixel>::kTop>(m);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
        const std::int32_t bits = _mm_cvtsi128_si32(bytes);
        std::memcpy(&out, &bits, sizeof out);
    } else if constexpr (sizeof(Channel) == 2) {
        // 32768 and up do not survive a signed 16-bit pack: keep the low half of each lane.
        const __m128i channels = clampTruncate<PixelTraits<Pixel>::kTop>(m);
        const __m128i lows = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0x08), 0x08);
        const std::int64_t bits = _mm_cvtsi128_si64(_mm_shuffle_epi32(lows, 0x08));
        std::memcpy(&out, &bits, sizeof out);
    } else {
        _mm_storeu_ps(reinterpret_cast<float*>(&out),
                      _mm_movelh_ps(_mm_cvtpd_ps(m.first), _mm_cvtpd_ps(m.second)));
        out.alpha = clampAlpha(channelMean<kAlphaChannel<Pixel>>(m));
    }
}

}  // namespace blend_detail

// A pixel in one band alone takes the mean of the centre and one sample: the mean of four
// with the two samples that were not fetched as zero pixels at weight 0, bit for bit, without
// their terms. Those terms add +0.0,
// which changes nothing at the integer depths, whose sums are never -0.0, and turns a float
// -0.0 into +0.0: the float sums keep that addition.
namespace blend_detail {

template <typename Pixel>
inline __m128d addZeroForFloat(__m128d sum) {
    if constexpr (kIsFloatPixel<Pixel>) return _mm_add_pd(sum, _mm_setzero_pd());
    return sum;
}

}  // namespace blend_detail

// The means on SSE2 lanes, two channels a register, each given the reciprocal of its weights'
// sum: the per-pixel kernels work it out pixel by pixel, the row renderer for many at once.
struct Sse2Means {
    // The centre p weighs 1, pH sH, pV sV and the corner pHV sHV; r = 1 / (((sH + 1) + sV) +
    // sHV), and each channel summed in exactly this order.
    template <typename Pixel>
    static Pixel four(const Pixel& p, const Pixel& pH, const Pixel& pV, const Pixel& pHV, double sH,
                      double sV, double sHV, double r) {
        using namespace blend_detail;
        const __m128d weightH = _mm_set1_pd(sH);
        const __m128d weightV = _mm_set1_pd(sV);
        const __m128d weightHV = _mm_set1_pd(sHV);
        const __m128d reciprocal = _mm_set1_pd(r);
        const auto mean = [&](__m128d c, __m128d cH, __m128d cV, __m128d cHV) {
            const __m128d sum = _mm_add_pd(
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(cH, weightH), c), _mm_mul_pd(cV, weightV)),
                _mm_mul_pd(cHV, weightHV));
            return _mm_mul_pd(sum, reciprocal);
        };
        const ChannelPairs c = widen(p);
        const ChannelPairs cH = widen(pH);
        const ChannelPairs cV = widen(pV);
        const ChannelPairs cHV = widen(pHV);
        Pixel out;
        store({mean(c.first, cH.first, cV.first, cHV.first),
               mean(c.second, cH.second, cV.second, cHV.second)},
              out);
        return out;
    }

    // The centre and the horizontal sample: (pH sH + p + 0) reciprocal, reciprocal =
    // 1 / (sH + 1).
    template <typename Pixel>
    static Pixel across(const Pixel& p, const Pixel& pH, double sH, double reciprocal) {
        using namespace blend_detail;
        const __m128d weight = _mm_set1_pd(sH);
        const __m128d scale = _mm_set1_pd(reciprocal);
        const auto mean = [&](__m128d c, __m128d cH) {
            return _mm_mul_pd(addZeroForFloat<Pixel>(_mm_add_pd(_mm_mul_pd(cH, weight), c)), scale);
        };
        const ChannelPairs c = widen(p);
        const ChannelPairs cH = widen(pH);
        Pixel out;
        store({mean(c.first, cH.first), mean(c.second, cH.second)}, out);
        return out;
    }

    // The centre and the vertical sample: ((0 + p) + pV sV + 0) reciprocal, reciprocal =
    // 1 / (1 + sV).
    template <typename Pixel>
    static Pixel down(const Pixel& p, const Pixel& pV, double sV, double reciprocal) {
        using namespace blend_detail;
        const __m128d weight = _mm_set1_pd(sV);
        const __m128d scale = _mm_set1_pd(reciprocal);
        const auto mean = [&](__m128d c, __m128d cV) {
            return _mm_mul_pd(_mm_add_pd(addZeroForFloat<Pixel>(c), _mm_mul_pd(cV, weight)), scale);
        };
        const ChannelPairs c = widen(p);
        const ChannelPairs cV = widen(pV);
        Pixel out;
        store({mean(c.first, cV.first), mean(c.second, cV.second)}, out);
        return out;
    }
};

// The weighted mean of a pixel and its three mirror samples. One reciprocal per pixel.
template <typename Pixel>
inline Pixel blendPixel(const Pixel& p, const Pixel& pH, const Pixel& pV, const Pixel& pHV,
                        double sH, double sV, double sHV) {
    return Sse2Means::four(p, pH, pV, pHV, sH, sV, sHV, 1.0 / (((sH + 1.0) + sV) + sHV));
}

// The means of a pixel in one band alone: blendPixel with the two samples that were not
// fetched as zero pixels at weight 0, bit for bit, without their terms (see addZeroForFloat).
template <typename Pixel>
inline Pixel blendAcross(const Pixel& p, const Pixel& pH, double sH) {
    return Sse2Means::across(p, pH, sH, 1.0 / (sH + 1.0));
}

template <typename Pixel>
inline Pixel blendDown(const Pixel& p, const Pixel& pV, double sV) {
    return Sse2Means::down(p, pV, sV, 1.0 / (1.0 + sV));
}
