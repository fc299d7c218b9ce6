// The blend of a chunk of one output row whose pixels hold their plain samples and lie in the
// same part of their tiles, with their mirror samples fetched beside them: the row renderer's
// counterpart of blendWithMirrors, pixel for pixel the same bits, its weights worked out
// four columns at a time. Written once for every lane width: `Means` and `Weights` are
// Sse2Means and Sse2ColumnWeights, or the AVX2 pair within a function compiled for AVX2, or
// Avx512Means and Avx512ColumnWeights within one compiled for AVX-512.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "band_sample.h"
#include "column_weights.h"
#include "pixel_blend.h"

// The most pixels that a chunk holds.
inline constexpr A_long kMaxBlendChunk = 256;

template <typename Pixel>
struct BlendChunk {
    unsigned char* out;         // `count` pixels, each its plain sample
    const Pixel* across;        // the horizontal mirror samples, in a column band
    const Pixel* down;          // the vertical ones, in a row band
    const Pixel* corner;        // the corner ones, in both
    A_long count;               // at most kMaxBlendChunk
    const ColumnBand* columns;  // the column band's weights, or null in the middle of a tile
    BandSample row;             // where the row lies in the row bands
};

namespace row_blend_detail {

// Means that blend two neighbouring pixels at once (Avx512Means).
template <typename Means>
inline constexpr bool kTwoAtOnce = requires {
    Means::kTwoAtOnce;
};

// Weights that fill two groups of four columns at once (Avx512ColumnWeights).
template <typename Weights>
inline constexpr bool kEightAtOnce = requires {
    Weights::kEightAtOnce;
};

template <typename Pixel>
[[gnu::always_inline]] inline Pixel load(const unsigned char* at) {
    Pixel pixel;
    std::memcpy(&pixel, at, sizeof pixel);
    return pixel;
}

template <typename Pixel>
[[gnu::always_inline]] inline void put(unsigned char* at, const Pixel& pixel) {
    std::memcpy(at, &pixel, sizeof pixel);
}

}  // namespace row_blend_detail

// As blendWithMirrors for each pixel: a pixel whose linear weights are both 0 keeps its plain
// sample; in one band alone it takes the two-sample mean; in both, the corner sample counts
// only where its weight is above 0. Groups of four columns where none of that applies, as good
// as all of them, go without a test per pixel.
template <typename Means, typename Weights, typename Pixel>
[[gnu::always_inline]] inline void blendChunk(const BlendChunk<Pixel>& chunk) {
    using namespace row_blend_detail;
    constexpr std::ptrdiff_t kSize = sizeof(Pixel);
    unsigned char* const out = chunk.out;
    const Pixel* const acrossSamples = chunk.across;
    const Pixel* const downSamples = chunk.down;
    const Pixel* const cornerSamples = chunk.corner;
    const A_long count = chunk.count;
    const BandSample row = chunk.row;
    const double sV = smoothBlendWeight(row.weight);
    if (chunk.columns == nullptr) {
        if (row.weight == 0.0) return;
        const double reciprocal = 1.0 / (1.0 + sV);
        A_long k = 0;
        if constexpr (kTwoAtOnce<Means>) {
            for (; k + 2 <= count; k += 2) {
                Means::downTwo(out + std::ptrdiff_t{k} * kSize, downSamples + k, sV, reciprocal);
            }
        }
        for (; k < count; ++k) {
            unsigned char* at = out + std::ptrdiff_t{k} * kSize;
            put(at, Means::down(load<Pixel>(at), downSamples[k], sV, reciprocal));
        }
        return;
    }
    // Every group's weights first, read back a chunk later: loaded straight after their wide
    // stores, at other widths, they would wait for the stores to reach the cache.
    const ColumnBand columns = *chunk.columns;
    ColumnWeights chunkWeights[kMaxBlendChunk / 4];
    if constexpr (kEightAtOnce<Weights>) {
        for (A_long k = 0; k < count; k += 8) {
            if (row.inBand) {
                Weights::corner(columns, k, sV, chunkWeights + k / 4);
            } else {
                Weights::across(columns, k, chunkWeights + k / 4);
            }
        }
    } else {
        for (A_long k = 0; k < count; k += 4) {
            if (row.inBand) {
                Weights::corner(columns, k, sV, chunkWeights[k / 4]);
            } else {
                Weights::across(columns, k, chunkWeights[k / 4]);
            }
        }
    }
    const ColumnWeights* weightsOf = chunkWeights;
    const auto across = [&](A_long k, int j) __attribute__((always_inline)) {
        const ColumnWeights& weights = weightsOf[k / 4];
        unsigned char* at = out + std::ptrdiff_t{k + j} * kSize;
        put(at, Means::across(load<Pixel>(at), acrossSamples[k + j], weights.smooth[j],
                              weights.reciprocal[j]));
    };
    const auto both = [&](A_long k, int j, const Pixel& corner) __attribute__((always_inline)) {
        const ColumnWeights& weights = weightsOf[k / 4];
        unsigned char* at = out + std::ptrdiff_t{k + j} * kSize;
        put(at, Means::four(load<Pixel>(at), acrossSamples[k + j], downSamples[k + j], corner,
                            weights.smooth[j], sV, weights.corner[j], weights.reciprocal[j]));
    };
    for (A_long k = 0; k < count; k += 4) {
        const int group = static_cast<int>(std::min<A_long>(4, count - k));
        unsigned char* const groupOut = out + std::ptrdiff_t{k} * kSize;
        const ColumnWeights& weights = weightsOf[k / 4];
        if (!row.inBand) {
            if (group == 4 && weights.linear[0] != 0.0 && weights.linear[1] != 0.0 &&
                weights.linear[2] != 0.0 && weights.linear[3] != 0.0) {
                if constexpr (kTwoAtOnce<Means>) {
                    Means::acrossTwo(groupOut, acrossSamples + k, weights.smooth,
                                     weights.reciprocal);
                    Means::acrossTwo(groupOut + 2 * kSize, acrossSamples + k + 2,
                                     weights.smooth + 2, weights.reciprocal + 2);
                } else {
#pragma GCC unroll 4
                    for (int j = 0; j < 4; ++j) across(k, j);
                }
                continue;
            }
            for (int j = 0; j < group; ++j) {
                if (weights.linear[j] != 0.0) across(k, j);
            }
            continue;
        }
        if (group == 4 && weights.corner[0] > 0.0 && weights.corner[1] > 0.0 &&
            weights.corner[2] > 0.0 && weights.corner[3] > 0.0) {
            // Every weight above 0, so every linear weight too.
            if constexpr (kTwoAtOnce<Means>) {
                for (int j = 0; j < 4; j += 2) {
                    Means::fourTwo(groupOut + j * kSize, acrossSamples + k + j, downSamples + k + j,
                                   cornerSamples + k + j, weights.smooth + j, sV,
                                   weights.corner + j, weights.reciprocal + j);
                }
            } else {
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) both(k, j, cornerSamples[k + j]);
            }
            continue;
        }
        for (int j = 0; j < group; ++j) {
            if (weights.linear[j] == 0.0 && row.weight == 0.0) continue;
            both(k, j, weights.corner[j] > 0.0 ? cornerSamples[k + j] : Pixel{});
        }
    }
}
