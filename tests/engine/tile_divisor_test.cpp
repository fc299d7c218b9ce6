// The multiply-and-shift split against the processor's division: the same tile index and
// local position for every 32-bit position and every tile size.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "tile_divisor.h"

namespace {

using tile_detail::AxisSplit;
using tile_detail::splitAxis;

// Every size up to the largest side a layer can have, and beyond it for a damaged host.
constexpr A_long kLargestLayerSide = 30000;

::testing::AssertionResult splitsAlike(A_long position, A_long size) {
    const AxisSplit plain = splitAxis(position, size);
    const AxisSplit fast = splitAxis(position, makeTileDivisor(size));
    if (fast.index == plain.index && fast.local == plain.local)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << position << " / " << size << ": (" << fast.index << ", " << fast.local
           << ") instead of (" << plain.index << ", " << plain.local << ")";
}

// Where a quotient changes and where the magnitude's range ends: the ends of the plane,
// zero, the multiples of the size nearest each end and next to zero, and one either side.
std::vector<A_long> edgePositions(A_long size) {
    std::vector<std::int64_t> centres{INT_MIN, INT_MAX, 0, size, -std::int64_t{size}};
    centres.push_back(std::int64_t{INT_MAX} / size * size);
    centres.push_back(std::int64_t{INT_MIN} / size * size);
    std::vector<A_long> positions;
    for (const std::int64_t centre : centres) {
        for (std::int64_t delta = -2; delta <= 2; ++delta) {
            const std::int64_t p = centre + delta;
            if (p >= INT_MIN && p <= INT_MAX) positions.push_back(static_cast<A_long>(p));
        }
    }
    return positions;
}

// What makes the split exact for every position below 2^31: with l = ceil(log2 size) and
// shift = 31 + l, 2^shift <= m size <= 2^shift + 2^l, and m small enough that the largest
// magnitude times m stays inside 64 bits.
::testing::AssertionResult meetsExactnessCondition(A_long size) {
    const TileDivisor divisor = makeTileDivisor(size);
    const auto wide = static_cast<std::uint64_t>(size);
    const std::uint32_t l = divisor.shift - 31;
    const bool ceilLog = l <= 31 && (std::uint64_t{1} << l) >= wide &&
                         (l == 0 || (std::uint64_t{1} << (l - 1)) < wide);
    const std::uint64_t product = divisor.multiplier * wide;
    const std::uint64_t power = std::uint64_t{1} << divisor.shift;
    if (ceilLog && product >= power && product - power <= (std::uint64_t{1} << l) &&
        divisor.multiplier <= (std::uint64_t{1} << 32) && divisor.size == size) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "size " << size << ": multiplier " << divisor.multiplier
                                         << ", shift " << divisor.shift;
}

TEST(TileDivisor, MeetsTheConditionOfExactnessForEveryLayerSize) {
    for (A_long size = 1; size <= kLargestLayerSide; ++size) {
        ASSERT_TRUE(meetsExactnessCondition(size));
    }
}

TEST(TileDivisor, SplitsEveryPositionOfSmallTilesLikeDivision) {
    // Every position within three tiles of zero and of either end of the plane.
    for (A_long size = 1; size <= 256; ++size) {
        for (A_long k = 0; k < 3 * size; ++k) {
            ASSERT_TRUE(splitsAlike(k, size));
            ASSERT_TRUE(splitsAlike(-1 - k, size));
            ASSERT_TRUE(splitsAlike(INT_MAX - k, size));
            ASSERT_TRUE(splitsAlike(INT_MIN + k, size));
        }
    }
}

TEST(TileDivisor, SplitsTheEdgesAndRandomPositionsOfEveryLayerSizeLikeDivision) {
    std::mt19937 rng(12);
    for (A_long size = 1; size <= kLargestLayerSide; ++size) {
        for (const A_long position : edgePositions(size)) ASSERT_TRUE(splitsAlike(position, size));
        for (int n = 0; n < 16; ++n) ASSERT_TRUE(splitsAlike(static_cast<A_long>(rng()), size));
    }
}

// Sizes a damaged host could send: powers of two and their neighbours, the largest, and
// random sizes of every magnitude, with the edges and random positions.
TEST(TileDivisor, StaysExactForEverySizeUpToTheLargest) {
    std::vector<A_long> sizes{INT_MAX, INT_MAX - 1, INT_MAX / 2, INT_MAX / 3};
    for (int bit = 15; bit <= 30; ++bit) {
        const std::int64_t power = std::int64_t{1} << bit;
        for (const std::int64_t size : {power - 1, power, power + 1}) {
            sizes.push_back(static_cast<A_long>(size));
        }
    }
    std::mt19937 rng(2026);
    for (int n = 0; n < 20000; ++n) {
        const auto bitsWide = 15 + rng() % 17;  // 15 to 31 bits
        sizes.push_back(static_cast<A_long>(1 + rng() % ((std::uint32_t{1} << bitsWide) - 1)));
    }
    for (const A_long size : sizes) {
        ASSERT_TRUE(meetsExactnessCondition(size));
        for (const A_long position : edgePositions(size)) ASSERT_TRUE(splitsAlike(position, size));
        for (int n = 0; n < 16; ++n) ASSERT_TRUE(splitsAlike(static_cast<A_long>(rng()), size));
    }
}

// Every multiple of a large size across the whole plane, and the positions either side.
TEST(TileDivisor, SplitsEveryTileEdgeOfLargeTilesLikeDivision) {
    for (const A_long size : {65537, 1 << 20, 1000003, 1 << 30, INT_MAX}) {
        for (std::int64_t edge = std::int64_t{INT_MIN} / size * size; edge <= INT_MAX;
             edge += size) {
            for (std::int64_t delta = -1; delta <= 1; ++delta) {
                const std::int64_t p = edge + delta;
                if (p >= INT_MIN && p <= INT_MAX) {
                    ASSERT_TRUE(splitsAlike(static_cast<A_long>(p), size));
                }
            }
        }
    }
}

// No render hands over an empty tile; a divisor made of one must still split without fault.
TEST(TileDivisor, SplitsWithoutFaultForSizesBelowOne) {
    for (const A_long size : {0, -1, INT_MIN}) {
        const TileDivisor divisor = makeTileDivisor(size);
        EXPECT_EQ(divisor.multiplier, 0u);
        for (const A_long position : {INT_MIN, -1, 0, 1, INT_MAX}) {
            const AxisSplit split = splitAxis(position, divisor);
            EXPECT_EQ(split.index, position < 0 ? -1 : 0) << position << " / " << size;
        }
    }
}

}  // namespace
