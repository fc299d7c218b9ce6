// The blend bands' integer limits against the double tests that define the bands.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <random>
#include <vector>

#include "tile_render_info.h"

namespace {

// Near is the band at the tile's start, Far the one at its end, None the stretch between.
enum class Band { Near, Far, None };

// Both tests are strict: with size 100 and width 25, positions 0 to 24 are Near, 76 to 99 Far, and
// 25 and 75 None. Near is tried first and wins where wide bands overlap. A NaN width fails both
// tests and gives None.
Band byDoubles(A_long u, A_long size, double width) {
    const double position = static_cast<double>(u);
    if (position < width) return Band::Near;
    if (position > static_cast<double>(size) - width) return Band::Far;
    return Band::None;
}

// nearEnd is exclusive and farStart inclusive, so the example above needs the limits 25 and 76.
Band byLimits(A_long u, BandLimits limits) {
    if (u < limits.nearEnd) return Band::Near;
    if (u >= limits.farStart) return Band::Far;
    return Band::None;
}

std::vector<double> widthsFor(A_long size, std::mt19937& rng) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> widths{
        0.0, -1.0, nan, inf, 1e-300, 0.25, size * 0.25, static_cast<double>(size), size + 0.5};
    // Sixteenths of the quarter tile, then random fractions of it; dividing by 2 to the 32nd keeps
    // those below 1.
    for (int k = 1; k <= 16; ++k) widths.push_back(size * 0.25 * k / 16.0);
    for (int n = 0; n < 8; ++n)
        widths.push_back(size * 0.25 * static_cast<double>(rng()) / 4294967296.0);
    return widths;
}

TEST(BandLimits, SortEveryPositionOfSmallTilesAsTheDoubleTestsDo) {
    std::mt19937 rng(5);
    for (A_long size = 1; size <= 300; ++size) {
        for (const double width : widthsFor(size, rng)) {
            const BandLimits limits = makeBandLimits(size, width);
            for (A_long u = 0; u < size; ++u) {
                // ASSERT stops at the first mismatch, so one wrong limit does not flood the log.
                ASSERT_EQ(byLimits(u, limits), byDoubles(u, size, width))
                    << "u " << u << ", size " << size << ", width " << width;
            }
        }
    }
}

// Large tiles: the positions on either side of each limit and at the tile's ends.
TEST(BandLimits, SortThePositionsAroundTheLimitsOfLargeTilesAsTheDoubleTestsDo) {
    std::mt19937 rng(6);
    for (const A_long size : {30000, 65536, 1 << 24, INT_MAX - 1, INT_MAX}) {
        for (const double width : widthsFor(size, rng)) {
            const BandLimits limits = makeBandLimits(size, width);
            for (const A_long centre : {0, limits.nearEnd, limits.farStart, size - 1}) {
                for (A_long delta = -2; delta <= 2; ++delta) {
                    // Widened to 64 bits because INT_MAX - 1 plus 2 would overflow an int.
                    // Positions outside the tile are then skipped.
                    const std::int64_t u = std::int64_t{centre} + delta;
                    if (u < 0 || u >= size) continue;
                    const auto position = static_cast<A_long>(u);
                    ASSERT_EQ(byLimits(position, limits), byDoubles(position, size, width))
                        << "u " << u << ", size " << size << ", width " << width;
                }
            }
        }
    }
}

}  // namespace
