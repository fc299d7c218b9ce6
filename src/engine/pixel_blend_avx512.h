// The means of pixel_blend_avx2.h two pixels at a time, on AVX-512 lanes: each register holds
// two pixels' four channels as eight doubles, every lane doing the same double operations in
// the same order as the other widths. The row renderer's chunks use them; a single pixel
// takes the AVX2 means. Only for functions compiled for AVX-512 (and AVX2).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "pixel_blend.h"
#include "pixel_blend_avx2.h"
#include "pixel_traits.h"

// GCC 12's AVX-512 intrinsics start many results from an undefined register, which it then
// takes for a use of an uninitialised value wherever they are inlined.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace blend_avx512_detail {

#define PARQUELL_AVX512 gnu::target("avx2,avx512f")

// Pixels k and k + 1 at `at`.
template <typename Pixel>
[[PARQUELL_AVX512]] inline __m512d widenTwo(const void* at) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (sizeof(Channel) == 1) {
        return _mm512_maskz_cvtepi32_pd(
            0xFF, _mm256_cvtepu8_epi32(_mm_loadl_epi64(static_cast<const __m128i*>(at))));
    } else if constexpr (sizeof(Channel) == 2) {
        return _mm512_maskz_cvtepi32_pd(
            0xFF, _mm256_cvtepu16_epi32(_mm_loadu_si128(static_cast<const __m128i*>(at))));
    } else {
        return _mm512_cvtps_pd(_mm256_loadu_ps(static_cast<const float*>(at)));
    }
}

// weights[0] in the first pixel's lanes, weights[1] in the second's.
[[PARQUELL_AVX512]] inline __m512d spread(const double* weights) {
    const __m512i pick = _mm512_setr_epi64(0, 0, 0, 0, 1, 1, 1, 1);
    return _mm512_permutexvar_pd(pick, _mm512_castpd128_pd512(_mm_loadu_pd(weights)));
}

// As blend_avx2_detail::store, for two pixels.
template <typename Pixel>
[[PARQUELL_AVX512]] inline void storeTwo(__m512d mean, void* at) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    if constexpr (sizeof(Channel) <= 2) {
        const __m512d top = _mm512_set1_pd(static_cast<double>(PixelTraits<Pixel>::kTop));
        const __m512d value = _mm512_add_pd(mean, _mm512_set1_pd(blend_detail::kTruncationSlack));
        const __m256i channels = _mm512_maskz_cvttpd_epi32(
            0xFF, _mm512_min_pd(_mm512_max_pd(value, _mm512_setzero_pd()), top));
        const __m512i wide = _mm512_castsi256_si512(channels);
        if constexpr (sizeof(Channel) == 1) {
            _mm_storel_epi64(static_cast<__m128i*>(at), _mm512_cvtepi32_epi8(wide));
        } else {
            _mm_storeu_si128(static_cast<__m128i*>(at),
                             _mm256_castsi256_si128(_mm512_cvtepi32_epi16(wide)));
        }
    } else {
        constexpr __mmask8 kAlphaLanes = (1u << kAlphaChannel<Pixel>)*0x11u;
        const __mmask8 atOrBelowZero =
            _mm512_cmp_pd_mask(mean, _mm512_setzero_pd(), _CMP_LE_OQ) & kAlphaLanes;
        const __mmask8 atOrAboveOne =
            _mm512_cmp_pd_mask(mean, _mm512_set1_pd(1.0), _CMP_GE_OQ) & kAlphaLanes;
        __m512d clamped = _mm512_mask_mov_pd(mean, atOrBelowZero, _mm512_setzero_pd());
        clamped = _mm512_mask_mov_pd(clamped, atOrAboveOne, _mm512_set1_pd(1.0));
        _mm256_storeu_ps(static_cast<float*>(at), _mm512_cvtpd_ps(clamped));
    }
}

template <typename Pixel>
[[PARQUELL_AVX512]] inline __m512d addZeroForFloat(__m512d sum) {
    if constexpr (kIsFloatPixel<Pixel>) return _mm512_add_pd(sum, _mm512_setzero_pd());
    return sum;
}

}  // namespace blend_avx512_detail

// Avx2Means for single pixels; pairs of neighbouring pixels, written back in place, with
// the weights of each from arrays of two.
struct Avx512Means : Avx2Means {
    static constexpr bool kTwoAtOnce = true;

    template <typename Pixel>
    [[PARQUELL_AVX512]] static void fourTwo(unsigned char* at, const Pixel* pH, const Pixel* pV,
                                            const Pixel* pHV, const double* sH, double sV,
                                            const double* sHV, const double* r) {
        using namespace blend_avx512_detail;
        const __m512d sum = _mm512_add_pd(
            _mm512_add_pd(
                _mm512_add_pd(_mm512_mul_pd(widenTwo<Pixel>(pH), spread(sH)), widenTwo<Pixel>(at)),
                _mm512_mul_pd(widenTwo<Pixel>(pV), _mm512_set1_pd(sV))),
            _mm512_mul_pd(widenTwo<Pixel>(pHV), spread(sHV)));
        storeTwo<Pixel>(_mm512_mul_pd(sum, spread(r)), at);
    }

    template <typename Pixel>
    [[PARQUELL_AVX512]] static void acrossTwo(unsigned char* at, const Pixel* pH, const double* sH,
                                              const double* reciprocal) {
        using namespace blend_avx512_detail;
        const __m512d sum =
            _mm512_add_pd(_mm512_mul_pd(widenTwo<Pixel>(pH), spread(sH)), widenTwo<Pixel>(at));
        storeTwo<Pixel>(_mm512_mul_pd(addZeroForFloat<Pixel>(sum), spread(reciprocal)), at);
    }

    template <typename Pixel>
    [[PARQUELL_AVX512]] static void downTwo(unsigned char* at, const Pixel* pV, double sV,
                                            double reciprocal) {
        using namespace blend_avx512_detail;
        const __m512d sum = _mm512_add_pd(addZeroForFloat<Pixel>(widenTwo<Pixel>(at)),
                                          _mm512_mul_pd(widenTwo<Pixel>(pV), _mm512_set1_pd(sV)));
        storeTwo<Pixel>(_mm512_mul_pd(sum, _mm512_set1_pd(reciprocal)), at);
    }
};

#undef PARQUELL_AVX512

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
