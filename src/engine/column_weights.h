// The blend weights of consecutive columns of one band, four columns at a time, on SSE2 or
// AVX2 lanes: the same double operations as the per-pixel kernel's, in the same order, so the
// same values. The row renderer works them out once for each column of a row piece, where the
// kernel works them out pixel by pixel.
#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>

#include "ae_pixels.h"

// Columns k = 0, 1, ... of a band piece, the k-th at n = first + k step from its seam: the
// local column u in a near band (step 1), the distance size - u in a far band (step -1). Its
// linear weight is 1 - n invWidth.
struct ColumnBand {
    A_long first;
    A_long step;
    double invWidth;
};

// Four columns' weights.
struct ColumnWeights {
    double linear[4];      // 1 - n invWidth
    double smooth[4];      // smoothBlendWeight(linear)
    double corner[4];      // in both bands: sV smooth where above 0, else 0
    double reciprocal[4];  // 1 / (smooth + 1), or in both bands 1 / (((smooth + 1) + sV) + corner)
};

namespace column_detail {

// The n of columns k .. k + 3, wrapping where columns past the piece's end would overflow:
// their weights are worked out and never used.
inline __m128i distances(const ColumnBand& band, A_long k) {
    const auto at = [&](A_long j) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(band.first) +
                                         static_cast<std::uint32_t>(k + j) *
                                             static_cast<std::uint32_t>(band.step));
    };
    return _mm_setr_epi32(at(0), at(1), at(2), at(3));
}

}  // namespace column_detail

// Two columns a register.
struct Sse2ColumnWeights {
    // smoothBlendWeight on two lanes: 0 at or below 0, 1 at or above 1, (3 - (w + w)) (w w)
    // between, a NaN kept.
    static __m128d smooth(__m128d w) {
        const __m128d curve =
            _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(3.0), _mm_add_pd(w, w)), _mm_mul_pd(w, w));
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d atOrAboveOne = _mm_cmpge_pd(w, one);
        const __m128d belowZero = _mm_andnot_pd(_mm_cmple_pd(w, _mm_setzero_pd()), curve);
        return _mm_or_pd(_mm_andnot_pd(atOrAboveOne, belowZero), _mm_and_pd(atOrAboveOne, one));
    }

    // Linear and smooth weights of columns k .. k + 3, half by half; `rest` works out the
    // other two from the smooth ones.
    template <typename Rest>
    static void each(const ColumnBand& band, A_long k, ColumnWeights& weights, Rest&& rest) {
        const __m128i n = column_detail::distances(band, k);
        const __m128d invWidth = _mm_set1_pd(band.invWidth);
        for (int half = 0; half < 2; ++half) {
            const __m128i pair = half == 0 ? n : _mm_unpackhi_epi64(n, n);
            const __m128d linear =
                _mm_sub_pd(_mm_set1_pd(1.0), _mm_mul_pd(_mm_cvtepi32_pd(pair), invWidth));
            const __m128d smoothed = smooth(linear);
            _mm_storeu_pd(weights.linear + 2 * half, linear);
            _mm_storeu_pd(weights.smooth + 2 * half, smoothed);
            rest(smoothed, 2 * half);
        }
    }

    // In a column band alone: reciprocal = 1 / (smooth + 1).
    static void across(const ColumnBand& band, A_long k, ColumnWeights& weights) {
        each(band, k, weights, [&](__m128d s, int at) {
            _mm_storeu_pd(weights.reciprocal + at,
                          _mm_div_pd(_mm_set1_pd(1.0), _mm_add_pd(s, _mm_set1_pd(1.0))));
        });
    }

    // In both bands, with the row's smooth weight sV.
    static void corner(const ColumnBand& band, A_long k, double sV, ColumnWeights& weights) {
        const __m128d down = _mm_set1_pd(sV);
        each(band, k, weights, [&](__m128d s, int at) {
            const __m128d product = _mm_mul_pd(down, s);
            const __m128d corner = _mm_and_pd(product, _mm_cmpgt_pd(product, _mm_setzero_pd()));
            const __m128d sum =
                _mm_add_pd(_mm_add_pd(_mm_add_pd(s, _mm_set1_pd(1.0)), down), corner);
            _mm_storeu_pd(weights.corner + at, corner);
            _mm_storeu_pd(weights.reciprocal + at, _mm_div_pd(_mm_set1_pd(1.0), sum));
        });
    }
};

// Four columns a register; only for functions compiled for AVX2.
struct Avx2ColumnWeights {
    [[gnu::target("avx2")]] static __m256d smooth(__m256d w) {
        const __m256d curve = _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(3.0), _mm256_add_pd(w, w)),
                                            _mm256_mul_pd(w, w));
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d zero = _mm256_setzero_pd();
        const __m256d low = _mm256_blendv_pd(curve, zero, _mm256_cmp_pd(w, zero, _CMP_LE_OQ));
        return _mm256_blendv_pd(low, one, _mm256_cmp_pd(w, one, _CMP_GE_OQ));
    }

    [[gnu::target("avx2")]] static __m256d linear(const ColumnBand& band, A_long k,
                                                  ColumnWeights& weights) {
        const __m256d n = _mm256_cvtepi32_pd(column_detail::distances(band, k));
        const __m256d linear =
            _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(n, _mm256_set1_pd(band.invWidth)));
        _mm256_storeu_pd(weights.linear, linear);
        return linear;
    }

    [[gnu::target("avx2")]] static void across(const ColumnBand& band, A_long k,
                                               ColumnWeights& weights) {
        const __m256d s = smooth(linear(band, k, weights));
        _mm256_storeu_pd(weights.smooth, s);
        _mm256_storeu_pd(weights.reciprocal,
                         _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_add_pd(s, _mm256_set1_pd(1.0))));
    }

    [[gnu::target("avx2")]] static void corner(const ColumnBand& band, A_long k, double sV,
                                               ColumnWeights& weights) {
        const __m256d s = smooth(linear(band, k, weights));
        const __m256d down = _mm256_set1_pd(sV);
        const __m256d product = _mm256_mul_pd(down, s);
        const __m256d corner =
            _mm256_and_pd(product, _mm256_cmp_pd(product, _mm256_setzero_pd(), _CMP_GT_OQ));
        const __m256d sum =
            _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(s, _mm256_set1_pd(1.0)), down), corner);
        _mm256_storeu_pd(weights.smooth, s);
        _mm256_storeu_pd(weights.corner, corner);
        _mm256_storeu_pd(weights.reciprocal, _mm256_div_pd(_mm256_set1_pd(1.0), sum));
    }
};
