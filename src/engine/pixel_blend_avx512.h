// The means of pixel_blend_avx2.h two pixels at a time, on AVX-512 lanes: each register holds
// two pixels' four channels as eight doubles, every lane doing the same double operations in
// the same order as the other widths; and the column weights of column_weights.h eight
// columns at a time. The row renderer's chunks use them; a single pixel takes the AVX2 means.
// Only for functions compiled for AVX-512 (and AVX2).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "column_weights.h"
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

// Avx2ColumnWeights for two groups of four columns at once, k .. k + 7: a division costs the
// same on eight lanes as on four.
struct Avx512ColumnWeights {
    static constexpr bool kEightAtOnce = true;

    [[PARQUELL_AVX512]] static __m512d smooth(__m512d w) {
        const __m512d curve = _mm512_mul_pd(_mm512_sub_pd(_mm512_set1_pd(3.0), _mm512_add_pd(w, w)),
                                            _mm512_mul_pd(w, w));
        const __m512d one = _mm512_set1_pd(1.0);
        const __m512d zero = _mm512_setzero_pd();
        const __m512d low =
            _mm512_mask_mov_pd(curve, _mm512_cmp_pd_mask(w, zero, _CMP_LE_OQ), zero);
        return _mm512_mask_mov_pd(low, _mm512_cmp_pd_mask(w, one, _CMP_GE_OQ), one);
    }

    // The low four lanes into the first group's field, the high four into the second's.
    [[PARQUELL_AVX512]] static void put(double* first, double* second, __m512d values) {
        _mm256_storeu_pd(first, _mm512_castpd512_pd256(values));
        _mm256_storeu_pd(second, _mm512_extractf64x4_pd(values, 1));
    }

    [[PARQUELL_AVX512]] static __m512d linear(const ColumnBand& band, A_long k,
                                              ColumnWeights* groups) {
        const __m256i n = _mm256_setr_m128i(column_detail::distances(band, k),
                                            column_detail::distances(band, k + 4));
        const __m512d linear =
            _mm512_sub_pd(_mm512_set1_pd(1.0),
                          _mm512_mul_pd(_mm512_cvtepi32_pd(n), _mm512_set1_pd(band.invWidth)));
        put(groups[0].linear, groups[1].linear, linear);
        return linear;
    }

    [[PARQUELL_AVX512]] static void across(const ColumnBand& band, A_long k,
                                           ColumnWeights* groups) {
        const __m512d s = smooth(linear(band, k, groups));
        put(groups[0].smooth, groups[1].smooth, s);
        put(groups[0].reciprocal, groups[1].reciprocal,
            _mm512_div_pd(_mm512_set1_pd(1.0), _mm512_add_pd(s, _mm512_set1_pd(1.0))));
    }

    [[PARQUELL_AVX512]] static void corner(const ColumnBand& band, A_long k, double sV,
                                           ColumnWeights* groups) {
        const __m512d s = smooth(linear(band, k, groups));
        const __m512d down = _mm512_set1_pd(sV);
        const __m512d product = _mm512_mul_pd(down, s);
        const __m512d corner = _mm512_maskz_mov_pd(
            _mm512_cmp_pd_mask(product, _mm512_setzero_pd(), _CMP_GT_OQ), product);
        const __m512d sum =
            _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(s, _mm512_set1_pd(1.0)), down), corner);
        put(groups[0].smooth, groups[1].smooth, s);
        put(groups[0].corner, groups[1].corner, corner);
        put(groups[0].reciprocal, groups[1].reciprocal, _mm512_div_pd(_mm512_set1_pd(1.0), sum));
    }
};

#undef PARQUELL_AVX512

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
