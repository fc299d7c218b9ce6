// The means of pixel_blend.h on AVX2 lanes: all four channels of a pixel in one register of
// four doubles, each lane doing the same double operations in the same order as the SSE2
// means, so both give the same bits. Compiled for AVX2 function by function: callers reach
// them only from functions compiled for AVX2, on processors that have it (blend_lanes.h).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "pixel_blend.h"
#include "pixel_traits.h"

namespace blend_avx2_detail {

template <typename Pixel>
[[gnu::target("avx2")]] inline __m256d widen(const Pixel& p) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (sizeof(Channel) == 1) {
        std::int32_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bits)));
    } else if constexpr (sizeof(Channel) == 2) {
        std::int64_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_cvtsi64_si128(bits)));
    } else {
        return _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(&p)));
    }
}

// As blend_detail::store: integer depths truncate value + slack toward zero, clamped to
// 0..top by max and min in that order (a NaN becomes 0); float clamps alpha alone, in double
// before it is rounded to float, as clampAlpha does.
template <typename Pixel>
[[gnu::target("avx2")]] inline void store(__m256d mean, Pixel& out) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (sizeof(Channel) <= 2) {
        const __m256d top = _mm256_set1_pd(static_cast<double>(PixelTraits<Pixel>::kTop));
        const __m256d value = _mm256_add_pd(mean, _mm256_set1_pd(blend_detail::kTruncationSlack));
        const __m128i channels =
            _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(value, _mm256_setzero_pd()), top));
        if constexpr (sizeof(Channel) == 1) {
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
            const std::int32_t bits = _mm_cvtsi128_si32(bytes);
            std::memcpy(&out, &bits, sizeof out);
        } else {
            const std::int64_t bits = _mm_cvtsi128_si64(_mm_packus_epi32(channels, channels));
            std::memcpy(&out, &bits, sizeof out);
        }
    } else {
        constexpr int kAlphaLane = 1 << kAlphaChannel<Pixel>;
        const __m256d atOrBelowZero = _mm256_cmp_pd(mean, _mm256_setzero_pd(), _CMP_LE_OQ);
        const __m256d atOrAboveOne = _mm256_cmp_pd(mean, _mm256_set1_pd(1.0), _CMP_GE_OQ);
        __m256d alpha = _mm256_blendv_pd(mean, _mm256_setzero_pd(), atOrBelowZero);
        alpha = _mm256_blendv_pd(alpha, _mm256_set1_pd(1.0), atOrAboveOne);
        const __m256d clamped = _mm256_blend_pd(mean, alpha, kAlphaLane);
        _mm_storeu_ps(reinterpret_cast<float*>(&out), _mm256_cvtpd_ps(clamped));
    }
}

template <typename Pixel>
[[gnu::target("avx2")]] inline __m256d addZeroForFloat(__m256d sum) {
    if constexpr (kIsFloatPixel<Pixel>) return _mm256_add_pd(sum, _mm256_setzero_pd());
    return sum;
}

}  // namespace blend_avx2_detail

// Sse2Means on four lanes.
struct Avx2Means {
    template <typename Pixel>
    [[gnu::target("avx2")]] static Pixel four(const Pixel& p, const Pixel& pH, const Pixel& pV,
                                              const Pixel& pHV, double sH, double sV, double sHV,
                                              double r) {
        using namespace blend_avx2_detail;
        const __m256d sum = _mm256_add_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(widen(pH), _mm256_set1_pd(sH)), widen(p)),
                          _mm256_mul_pd(widen(pV), _mm256_set1_pd(sV))),
            _mm256_mul_pd(widen(pHV), _mm256_set1_pd(sHV)));
        Pixel out;
        store(_mm256_mul_pd(sum, _mm256_set1_pd(r)), out);
        return out;
    }

    template <typename Pixel>
    [[gnu::target("avx2")]] static Pixel across(const Pixel& p, const Pixel& pH, double sH,
                                                double reciprocal) {
        using namespace blend_avx2_detail;
        const __m256d sum = _mm256_add_pd(_mm256_mul_pd(widen(pH), _mm256_set1_pd(sH)), widen(p));
        Pixel out;
        store(_mm256_mul_pd(addZeroForFloat<Pixel>(sum), _mm256_set1_pd(reciprocal)), out);
        return out;
    }

    template <typename Pixel>
    [[gnu::target("avx2")]] static Pixel down(const Pixel& p, const Pixel& pV, double sV,
                                              double reciprocal) {
        using namespace blend_avx2_detail;
        const __m256d sum = _mm256_add_pd(addZeroForFloat<Pixel>(widen(p)),
                                          _mm256_mul_pd(widen(pV), _mm256_set1_pd(sV)));
        Pixel out;
        store(_mm256_mul_pd(sum, _mm256_set1_pd(reciprocal)), out);
        return out;
    }
};
