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
