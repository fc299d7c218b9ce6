// Runs of the tiling plane along a row: consecutive positions of one plane row, walked to the
// right or to the left and cut where the picture stops following a straight line through the
// input (at tile edges, the wrap of Brick's odd rows and the ends of the 32-bit plane). Each
// run is thus a plain or reversed copy of part of an input row, a walk down or up an input
// column, or one input pixel over and over.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tile_coordinate.h"
#include "tile_point.h"
#include "tile_render_info.h"
#include "tile_sample.h"

struct PlaneRun {
    A_long start;               // the run's first position, counted from the walk's first
    A_long count;               // its positions, at least 1
    const unsigned char* from;  // the input pixel shown at its first position
    std::int64_t step;          // bytes from the input pixel of one position to the next one's
    A_long local;               // the local column of its first position, as the mapping says
};

// Hands `onRun` the runs of `count` positions of the plane row split as `row`, from column x
// to the right, or to the left when `leftward`. The record's derived constants must be filled
// and its tiles must fit the input.
template <typename Pixel, typename OnRun>
[[gnu::always_inline]] inline void forEachPlaneRun(const TileRenderInfo& info,
                                                   const TileSource& source,
                                                   tile_detail::AxisSplit row, A_long x,
                                                   bool leftward, A_long count, OnRun&& onRun) {
    using namespace tile_detail;
    const A_long tileWidth = info.tileWidth;
    const A_long pieceBreak = rowPieceBreak(info.mode, row.index, tileWidth);
    for (A_long done = 0; done < count;) {
        const AxisSplit column = splitAxis(x, info.columnDivisor);
        const A_long u = column.local;
        // Positions left in this piece of the tile row, and before the end of the plane.
        std::int64_t length;
        if (leftward) {
            length = std::min<std::int64_t>(u - (u < pieceBreak ? 0 : pieceBreak) + 1,
                                            std::int64_t{x} - INT32_MIN + 1);
        } else {
            length = std::min<std::int64_t>((u < pieceBreak ? pieceBreak : tileWidth) - u,
                                            std::int64_t{INT32_MAX} - x + 1);
        }
        const auto n = static_cast<A_long>(std::min<std::int64_t>(length, count - done));

        TilePoint first;
        TilePoint local;
        mapSplitPosition(info.mode, column, row, first, local, tileWidth, info.tileHeight);
        std::int64_t step = 0;
        if (n > 1) {
            TilePoint second;
            TilePoint ignored;
            mapSplitPosition(info.mode, {column.index, leftward ? u - 1 : u + 1}, row, second,
                             ignored, tileWidth, info.tileHeight);
            step = std::int64_t{second.y - first.y} * source.rowBytes +
                   std::int64_t{second.x - first.x} * static_cast<std::int64_t>(sizeof(Pixel));
        }
        const std::int64_t offset =
            std::int64_t{first.y} * source.rowBytes +
            std::int64_t{first.x} * static_cast<std::int64_t>(sizeof(Pixel));
        onRun(PlaneRun{done, n, source.top + offset, step, local.x});
        x = wrappingAdd(x, leftward ? -n : n);
        done += n;
    }
}

namespace run_detail {

// The run's pixels from the last back to the first: 32 bytes at a time, each half turned
// around in a register, where a pixel is smaller than 16 bytes.
template <typename Pixel>
inline void copyReversed(unsigned char* to, const unsigned char* from, A_long count) {
    constexpr A_long kSize = sizeof(Pixel);
    constexpr A_long kPerBlock = 16 / kSize;
    const auto turned = [&](A_long k) {
        const __m128i block = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(from - std::ptrdiff_t{k + kPerBlock - 1} * kSize));
        return kPerBlock == 4 ? _mm_shuffle_epi32(block, 0x1B) : _mm_shuffle_epi32(block, 0x4E);
    };
    A_long k = 0;
    if constexpr (kPerBlock > 1) {
        for (; k + 2 * kPerBlock <= count; k += 2 * kPerBlock) {
            const __m128i first = turned(k);
            const __m128i second = turned(k + kPerBlock);
            auto* at = to + std::ptrdiff_t{k} * kSize;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), second);
        }
    }
    for (; k < count; ++k) {
        std::memcpy(to + std::ptrdiff_t{k} * kSize, from - std::ptrdiff_t{k} * kSize, kSize);
    }
}

template <typename Pixel>
inline void fillRepeated(unsigned char* to, const unsigned char* from, A_long count) {
    constexpr A_long kSize = sizeof(Pixel);
    __m128i block;
    if constexpr (kSize == 4) {
        std::int32_t bits;
        std::memcpy(&bits, from, sizeof bits);
        block = _mm_set1_epi32(bits);
    } else if constexpr (kSize == 8) {
        std::int64_t bits;
        std::memcpy(&bits, from, sizeof bits);
        block = _mm_set1_epi64x(bits);
    } else {
        block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    }
    const std::ptrdiff_t bytes = std::ptrdiff_t{count} * kSize;
    std::ptrdiff_t done = 0;
    for (; done + 16 <= bytes; done += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), block);
    }
    for (; done < bytes; done += kSize) std::memcpy(to + done, from, kSize);
}

}  // namespace run_detail

namespace run_detail {

// Two 16-byte blocks of the four rows' pixels, lanes in memory order, turned into the rows.
inline void storeTurned4x4(unsigned char* const to[4], std::ptrdiff_t at, __m128i a, __m128i b,
                           __m128i c, __m128i d, bool upward) {
    const __m128i ab0 = _mm_unpacklo_epi32(a, b);
    const __m128i cd0 = _mm_unpacklo_epi32(c, d);
    const __m128i ab1 = _mm_unpackhi_epi32(a, b);
    const __m128i cd1 = _mm_unpackhi_epi32(c, d);
    const __m128i lanes[4] = {_mm_unpacklo_epi64(ab0, cd0), _mm_unpackhi_epi64(ab0, cd0),
                              _mm_unpacklo_epi64(ab1, cd1), _mm_unpackhi_epi64(ab1, cd1)};
    for (int r = 0; r < 4; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to[r] + at), lanes[upward ? 3 - r : r]);
    }
}

}  // namespace run_detail

// Pixel types that copyFourColumns serves: four or two of them fill 16 bytes.
template <typename Pixel>
inline constexpr bool kFourColumnsAtOnce = sizeof(Pixel) == 4 || sizeof(Pixel) == 8;

// The runs of four output rows that walk four neighbouring input columns with the same step:
// row r's k-th pixel is at from + k step + r across, across = +-sizeof(Pixel). Each input row
// holds the four rows' pixels side by side, so each is read once for all four and the blocks
// are turned into rows in registers.
template <typename Pixel>
inline void copyFourColumns(unsigned char* const to[4], const unsigned char* from,
                            std::int64_t step, std::ptrdiff_t across, A_long count) {
    static_assert(kFourColumnsAtOnce<Pixel>);
    constexpr std::ptrdiff_t kSize = sizeof(Pixel);
    const bool upward = across < 0;  // row 0 holds the pixel at the highest address
    const unsigned char* lowest = upward ? from - 3 * kSize : from;
    const auto block = [&](A_long k, std::ptrdiff_t offset) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowest + k * step + offset));
    };
    A_long k = 0;
    if constexpr (kSize == 4) {
        for (; k + 4 <= count; k += 4) {
            run_detail::storeTurned4x4(to, std::ptrdiff_t{k} * kSize, block(k, 0), block(k + 1, 0),
                                       block(k + 2, 0), block(k + 3, 0), upward);
        }
    } else {
        for (; k + 2 <= count; k += 2) {
            // The low and high halves of the four rows, two pixels at a time.
            const __m128i low0 = block(k, 0);
            const __m128i high0 = block(k, 16);
            const __m128i low1 = block(k + 1, 0);
            const __m128i high1 = block(k + 1, 16);
            const __m128i lanes[4] = {
                _mm_unpacklo_epi64(low0, low1), _mm_unpackhi_epi64(low0, low1),
                _mm_unpacklo_epi64(high0, high1), _mm_unpackhi_epi64(high0, high1)};
            for (int r = 0; r < 4; ++r) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to[r] + std::ptrdiff_t{k} * kSize),
                                 lanes[upward ? 3 - r : r]);
            }
        }
    }
    for (; k < count; ++k) {
        for (int r = 0; r < 4; ++r) {
            std::memcpy(to[r] + std::ptrdiff_t{k} * kSize, from + k * step + r * across, kSize);
        }
    }
}

// Writes the run's input pixels to `to`, one after the other. `to` must not overlap the input.
template <typename Pixel>
inline void copyRun(unsigned char* to, const PlaneRun& run) {
    constexpr std::int64_t kSize = sizeof(Pixel);
    if (run.step == kSize) {
        std::memcpy(to, run.from, static_cast<std::size_t>(run.count) * sizeof(Pixel));
    } else if (run.step == -kSize) {
        run_detail::copyReversed<Pixel>(to, run.from, run.count);
    } else if (run.step == 0) {
        run_detail::fillRepeated<Pixel>(to, run.from, run.count);
    } else {
        for (A_long k = 0; k < run.count; ++k) {
            std::memcpy(to + std::int64_t{k} * kSize, run.from + std::int64_t{k} * run.step, kSize);
        }
    }
}
