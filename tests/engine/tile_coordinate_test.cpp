// Worked values of the tile coordinate mapping, mode by mode.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tile_coordinate.h"

namespace {

// One row of the mapping tables: the arguments of a mapTileCoordinate call and the two results it
// must give. The tables fill the fields by position, so a field added in the middle would shift
// the values in every row.
struct MappingCase {
    TilingMode mode;
    A_long tileWidth;
    A_long tileHeight;
    // The place in the plane before mapping. It may lie left of, above or far past the input, as
    // the rows with (-1, -1) and INT_MAX do.
    TilePoint position;
    // The input pixel to read. It differs from local where a mode flips, turns or clamps: in
    // TILING_UNFOLD with width 4, position (4, 0) has local (0, 0) but reads (3, 0).
    TilePoint source;
    // The place inside the tile, counted as if the tile were not flipped or turned: x = -3 at
    // width 4 is column 1 of tile -1.
    TilePoint local;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MappingCase. It prints the inputs only; the failed comparisons show the expected values.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", tile " << c.tileWidth << " x " << c.tileHeight << ", ("
        << c.position.x << ", " << c.position.y << ")";
}

struct Mapped {
    TilePoint source;
    TilePoint local;
};

// mapTileCoordinate returns the source through the argument that brought the position, so the call
// works on a copy. The tile sides must be above 0, and equal for a mode such as TILING_TURN_CW, or
// the mapping asserts in debug builds.
Mapped map(TilingMode mode, TilePoint position, A_long tileWidth, A_long tileHeight) {
    TilePoint pos = position;
    TilePoint local{-99, -99};  // written only: whatever it holds must not matter
    mapTileCoordinate(mode, pos, local, tileWidth, tileHeight);
    return {pos, local};
}

class MappingTable : public ::testing::TestWithParam<MappingCase> {};

// Compares the coordinates one by one with EXPECT, so a single run shows whether one axis or both
// went wrong, and in which result.
TEST_P(MappingTable, GivesSourceAndLocalPosition) {
    const MappingCase& c = GetParam();
    const Mapped got = map(c.mode, c.position, c.tileWidth, c.tileHeight);
    EXPECT_EQ(got.source.x, c.source.x);
    EXPECT_EQ(got.source.y, c.source.y);
    EXPECT_EQ(got.local.x, c.local.x);
    EXPECT_EQ(got.local.y, c.local.y);
}

// Full tiles, W = 4, H = 3, around and outside the input.
INSTANTIATE_TEST_SUITE_P(
    FullTiles, MappingTable,
    ::testing::Values(MappingCase{TILING_REPEAT, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                      MappingCase{TILING_REPEAT, 4, 3, {7, 5}, {3, 2}, {3, 2}},
                      MappingCase{TILING_CHECKER_FLIP_H, 4, 3, {5, 0}, {2, 0}, {1, 0}},
                      MappingCase{TILING_CHECKER_FLIP_H, 4, 3, {5, 3}, {1, 0}, {1, 0}},
                      MappingCase{TILING_CHECKER_FLIP_H, 4, 3, {-3, 0}, {2, 0}, {1, 0}},
                      MappingCase{TILING_CHECKER_FLIP_V, 4, 3, {5, 0}, {1, 2}, {1, 0}},
                      MappingCase{TILING_CHECKER_FLIP_V, 4, 3, {-7, -3}, {1, 2}, {1, 0}},
                      MappingCase{TILING_UNFOLD, 4, 3, {-1, -1}, {0, 0}, {3, 2}},
                      MappingCase{TILING_UNFOLD, 4, 3, {4, 0}, {3, 0}, {0, 0}},
                      MappingCase{TILING_UNFOLD, 4, 3, {8, 7}, {0, 1}, {0, 1}},
                      MappingCase{TILING_CHECKER_180, 4, 3, {4, 0}, {3, 2}, {0, 0}},
                      MappingCase{TILING_CHECKER_180, 4, 3, {4, 3}, {0, 0}, {0, 0}}));

// Square tiles, W = H = 8 unless the case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    SquareTiles, MappingTable,
    ::testing::Values(MappingCase{TILING_CHECKER_90_CW, 8, 8, {9, 0}, {0, 6}, {1, 0}},
                      MappingCase{TILING_CHECKER_90_CCW, 8, 8, {9, 0}, {7, 1}, {1, 0}},
                      MappingCase{TILING_CHECKER_90_CW, 8, 8, {9, 8}, {1, 0}, {1, 0}},
                      MappingCase{TILING_CHECKER_FLIP_45, 8, 8, {9, 2}, {2, 1}, {1, 2}},
                      MappingCase{TILING_CHECKER_FLIP_45, 8, 8, {1, -6}, {2, 1}, {1, 2}},
                      MappingCase{TILING_ROSETTE, 4, 4, {0, 0}, {0, 0}, {0, 0}},
                      MappingCase{TILING_ROSETTE, 4, 4, {4, 1}, {1, 3}, {0, 1}},
                      MappingCase{TILING_ROSETTE, 4, 4, {5, 5}, {2, 2}, {1, 1}},
                      MappingCase{TILING_ROSETTE, 4, 4, {1, 4}, {3, 1}, {1, 0}},
                      MappingCase{TILING_ROSETTE, 4, 4, {-3, 0}, {0, 2}, {1, 0}},
                      MappingCase{TILING_TURN_CW, 8, 8, {9, 2}, {2, 6}, {1, 2}},
                      MappingCase{TILING_TURN_CCW, 8, 8, {9, 2}, {5, 1}, {1, 2}},
                      MappingCase{TILING_TURN_CW, 8, 8, {-7, 2}, {5, 1}, {1, 2}},
                      MappingCase{TILING_TURN_CCW, 8, 8, {-7, 2}, {2, 6}, {1, 2}},
                      MappingCase{TILING_TURN_CW, 8, 8, {9, 10}, {6, 5}, {1, 2}},
                      MappingCase{TILING_TURN_CCW, 8, 8, {9, 10}, {6, 5}, {1, 2}},
                      MappingCase{TILING_TWIST, 8, 8, {9, 2}, {5, 1}, {1, 2}},
                      MappingCase{TILING_TWIST, 8, 8, {1, 10}, {2, 6}, {1, 2}},
                      MappingCase{TILING_TWIST, 8, 8, {9, 10}, {6, 5}, {1, 2}},
                      MappingCase{TILING_TWIST, 8, 8, {17, 2}, {2, 6}, {1, 2}},
                      MappingCase{TILING_TWIST, 8, 8, {25, 2}, {6, 5}, {1, 2}}));

// Positions beyond the input stop at its nearest edge pixel, while local keeps counting through
// the repeating tiles. With 8 x 6 tiles, (-5, 20) reads (0, 5), yet -5 is column 3 of tile -1 and
// 20 is row 2 of tile 3, so local is (3, 2).
INSTANTIATE_TEST_SUITE_P(
    Slide, MappingTable,
    ::testing::Values(MappingCase{TILING_SLIDE, 8, 6, {-5, 20}, {0, 5}, {3, 2}},
                      MappingCase{TILING_SLIDE, 8, 6, {3, 2}, {3, 2}, {3, 2}},
                      MappingCase{TILING_SLIDE, 8, 6, {100, 2}, {7, 2}, {4, 2}},
                      MappingCase{TILING_SLIDE, 8, 6, {-1, -1}, {0, 0}, {7, 5}},
                      MappingCase{TILING_SLIDE, 8, 6, {INT_MAX, INT_MIN}, {7, 0}, {7, 4}}));

// Every mode without a layout of its own tiles as Repeat.
INSTANTIATE_TEST_SUITE_P(OtherModes, MappingTable,
                         ::testing::Values(MappingCase{0, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{-1, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{TILING_NONE, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{
                                               TILING_SEPARATOR, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{18, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{1000, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{INT_MIN, 4, 3, {-1, -1}, {3, 2}, {3, 2}},
                                           MappingCase{INT_MAX, 4, 3, {-1, -1}, {3, 2}, {3, 2}}));

// The rule is position = index * size + local with 0 <= local < size. C++ division truncates
// toward zero and would give -1 / 4 = 0, remainder -1; the split must give index -1, local 3. An
// exact multiple such as -4 must not be lowered a second time.
TEST(SplitAxis, IsFloorDivisionWithNonNegativeRemainder) {
    struct Case {
        A_long position, size, index, local;
    };
    // The extreme rows guard against overflow on the way to a result that itself fits. INT_MIN / 3
    // has index -715827883, and that times 3 is -2147483649, one below the 32-bit range, before
    // local 1 brings it back.
    const Case cases[] = {
        {7, 4, 1, 3},
        {-1, 4, -1, 3},
        {-4, 4, -1, 0},
        {-5, 4, -2, 3},
        {0, 4, 0, 0},
        {3, 4, 0, 3},
        {INT_MIN, 1, INT_MIN, 0},
        {INT_MAX, 1, INT_MAX, 0},
        {INT_MIN, 3, -715827883, 1},
        {INT_MIN, INT_MAX, -2, 2147483646},
        {INT_MAX, INT_MAX, 1, 0},
        {-1, INT_MAX, -1, 2147483646},
    };
    for (const Case& c : cases) {
        const tile_detail::AxisSplit split = tile_detail::splitAxis(c.position, c.size);
        EXPECT_EQ(split.index, c.index) << c.position << " / " << c.size;
        EXPECT_EQ(split.local, c.local) << c.position << " / " << c.size;
    }
}

// r for tiles i = -2..3, j = -2..2, each naming the orientation in the order identity,
// mirror X, mirror Y, half turn, quarter turn CW, quarter turn CCW.
TEST(RandomMapping, OrientsEachTileByItsHash) {
    // Indexed [j + 2][i + 2]. The input's own tile (0, 0) is at [2][2] and holds 2, a mirror in Y,
    // so even that tile is not shown upright.
    const int expectedR[5][6] = {
        {1, 0, 0, 0, 0, 0}, {2, 5, 1, 2, 0, 1}, {4, 3, 2, 1, 0, 4},
        {4, 1, 3, 3, 5, 1}, {1, 4, 4, 1, 5, 4},
    };
    // Local position (1, 2) in an 8 x 8 tile under each orientation.
    const TilePoint sourceForR[6] = {{1, 2}, {6, 2}, {1, 5}, {6, 5}, {2, 6}, {5, 1}};
    for (A_long j = -2; j <= 2; ++j) {
        for (A_long i = -2; i <= 3; ++i) {
            // Builds the position from the tile index, so negative tiles are covered as well: i =
            // -2 gives x = -15, which is column 1 of tile -2.
            const Mapped got = map(TILING_RANDOM, {i * 8 + 1, j * 8 + 2}, 8, 8);
            const TilePoint want = sourceForR[expectedR[j + 2][i + 2]];
            EXPECT_EQ(got.source, want) << "tile (" << i << ", " << j << ")";
            // The orientation changes the source alone; local stays (1, 2) in each tile.
            EXPECT_EQ(got.local, (TilePoint{1, 2}));
        }
    }
}

// Odd rows of bricks show the picture moved (W-1)/2 columns left, wrapping in the tile;
// local.x follows the shifted column.
TEST(BrickMapping, ShiftsOddRowsByHalfTheWidthLessOne) {
    struct Case {
        A_long tileWidth;
        // Entry u is the source column shown at column u of an odd row, so the list needs
        // tileWidth entries. For width 10 the shift is 4 and entry 6 wraps to 0; for widths 2 and
        // 1 it is 0 and odd rows look like even ones.
        std::vector<A_long> oddRowColumns;
    };
    const Case cases[] = {
        {10, {4, 5, 6, 7, 8, 9, 0, 1, 2, 3}},
        {9, {4, 5, 6, 7, 8, 0, 1, 2, 3}},
        {3, {1, 2, 0}},
        {2, {0, 1}},
        {1, {0}},
    };
    constexpr A_long kTileHeight = 4;
    for (const Case& c : cases) {
        for (A_long y = -2 * kTileHeight; y < 3 * kTileHeight; ++y) {
            // Adding two whole tile heights makes the dividend non-negative without changing the
            // parity of the row. y = -4 gives 4 / 4 = 1, so the row of tiles just above the input
            // is odd.
            const bool oddRow = ((y + 2 * kTileHeight) / kTileHeight) % 2 == 1;
            const A_long v = (y + 2 * kTileHeight) % kTileHeight;
            // Two tiles, one left of the input and the input's own.
            for (A_long x = -c.tileWidth; x < c.tileWidth; ++x) {
                // Adding one width keeps % away from negative operands: x = -1 at width 10 is
                // column 9, which reads column 3 in an odd row.
                const A_long u = (x + c.tileWidth) % c.tileWidth;
                const A_long column = oddRow ? c.oddRowColumns[static_cast<std::size_t>(u)] : u;
                const Mapped got = map(TILING_BRICK, {x, y}, c.tileWidth, kTileHeight);
                EXPECT_EQ(got.source, (TilePoint{column, v}))
                    << "W " << c.tileWidth << ", (" << x << ", " << y << ")";
                EXPECT_EQ(got.local, (TilePoint{column, v}))
                    << "W " << c.tileWidth << ", (" << x << ", " << y << ")";
            }
        }
    }
}

#ifndef NDEBUG
// EXPECT_DEATH runs its statement in a child process, so pos and local keep their values here for
// the second call. The first call breaks the rule of sides above 0, the second the rule of square
// tiles for a turning mode.
TEST(MappingPreconditionsDeathTest, AreAssertedInDebugBuilds) {
    TilePoint pos{0, 0};
    TilePoint local{};
    EXPECT_DEATH(mapTileCoordinate(TILING_REPEAT, pos, local, 0, 4), "");
    EXPECT_DEATH(mapTileCoordinate(TILING_TURN_CW, pos, local, 4, 3), "");
}
#endif

}  // namespace
