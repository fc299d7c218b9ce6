/*
 * Checks the arithmetic that decides how large the output is and whether a render is needed at
 * all. The first half runs a table of sources through expandRegionOfDefinition(), which turns the
 * amounts into whole render pixels, grows the source by them and caps the result at 30000 pixels a
 * side. The second half checks showsSourceUnchanged() against a table written by hand, then
 * against mapTileCoordinate() itself, so that the shortcut cannot drift from the tiling it stands
 * in for.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "ofx_geometry.h"
#include "tile_coordinate.h"
#include "tiling_options.h"

namespace {

// Regions are in canonical units with y up, before and after the growth.
struct RegionCase {
    const char* name;
    OfxRectD source;
    // Counted in full-resolution pixels: each is multiplied by the render scale, truncated, and
    // scaled back. At quarter scale {7, 3, 5, 1} become 1, 0, 1 and 0 pixels, so the right side
    // grows by 4 units, the bottom by 4, and the others not at all.
    ExpansionAmounts amounts;  // {right, left, down, up}
    // Widens only the horizontal sides: at 2.0 an amount of 10 to the right adds 20 units, while 2
    // down adds 2.
    double pixelAspect;
    OfxPointD scale;
    OfxRectD expected;
    // Set only when the cap cut something off. A width of 30000 is still allowed; 1920 + 14041 +
    // 14040 = 30001 loses its last column on the right.
    bool capped;
};

// y is up: "Expand Down" grows the region below y1, "Expand Up" above y2.
constexpr std::array<RegionCase, 15> kRegionCases{{
    {"full resolution",
     {0, 0, 1920, 1080},
     {100, 50, 20, 10},
     1.0,
     {1, 1},
     {-50, -20, 2020, 1090},
     false},
    {"source off the origin",
     {-7, 13, 93, 63},
     {5, 3, 2, 4},
     1.0,
     {1, 1},
     {-10, 11, 98, 67},
     false},
    {"pixel aspect 2 widens the horizontal sides",
     {0, 0, 200, 100},
     {10, 5, 2, 3},
     2.0,
     {1, 1},
     {-10, -2, 220, 103},
     false},
    // 101 * 0.5 = 50.5 truncates to 50 render pixels, 100 full-resolution ones.
    {"half scale truncates each side",
     {0, 0, 1920, 1080},
     {101, 51, 21, 11},
     1.0,
     {0.5, 0.5},
     {-50, -20, 2020, 1090},
     false},
    {"quarter scale",
     {0, 0, 1920, 1080},
     {7, 3, 5, 1},
     1.0,
     {0.25, 0.25},
     {0, -4, 1924, 1080},
     false},
    {"exactly the largest width",
     {0, 0, 1920, 100},
     {14040, 14040, 0, 0},
     1.0,
     {1, 1},
     {-14040, 0, 15960, 100},
     false},
    {"one column over keeps the left edge",
     {0, 0, 1920, 100},
     {14041, 14040, 0, 0},
     1.0,
     {1, 1},
     {-14040, 0, 15960, 100},
     true},
    // The top edge (y2) stays; the bottom one moves up.
    {"too tall keeps the top edge",
     {0, 0, 100, 1080},
     {0, 0, 20000, 20000},
     1.0,
     {1, 1},
     {0, 21080 - 30000, 100, 21080},
     true},
    {"the cap counts pixels, not canonical units",
     {0, 0, 1000, 10},
     {14500, 0, 0, 0},
     2.0,
     {1, 1},
     {0, 0, 30000, 10},
     false},
    // 13 pixels are 4.33 at 1/3, which cover 5; the amounts' 2 and 1 pixels are 6 and 3.
    {"a source edge inside a pixel at third scale",
     {0, 0, 13, 9},
     {6, 3, 0, 0},
     1.0,
     {1.0 / 3, 1.0 / 3},
     {-3, 0, 19, 9},
     false},
    // 5 + 6666 + 6666 pixels of the render, though 40013 at full resolution.
    {"the cap counts the pixels of a reduced render",
     {0, 0, 13, 9},
     {20000, 20000, 0, 0},
     1.0,
     {1.0 / 3, 1.0 / 3},
     {-19998, 0, 20011, 9},
     false},
    {"over the cap at half scale keeps the left edge",
     {0, 0, 30000, 10},
     {20000, 20000, 0, 0},
     1.0,
     {0.5, 0.5},
     {-20000, 0, 40000, 10},
     true},
    // The top, 70003 / 3, covers pixel 23334; 30000 pixels down from there.
    {"too tall at third scale counts from the top pixel",
     {0, 0, 10, 50005},
     {0, 0, 20000, 20000},
     1.0,
     {1.0 / 3, 1.0 / 3},
     {0, -19995, 10, 70003},
     true},
    {"an empty source is not grown",
     {5, 5, 5, 9},
     {10, 10, 10, 10},
     1.0,
     {1, 1},
     {5, 5, 5, 9},
     false},
    {"an infinite source is not grown",
     {-2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0},
     {10, 10, 10, 10},
     1.0,
     {1, 1},
     {-2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0},
     false},
}};

TEST(RegionOfDefinition, GrowsTheSourceByTheAmounts) {
    for (const RegionCase& c : kRegionCases) {
        SCOPED_TRACE(c.name);
        const auto expanded = expandRegionOfDefinition(c.source, c.amounts, c.pixelAspect, c.scale);
        // Sources that are not grown, the empty and the infinite one, still give a region, equal
        // to the source; no value at all is kept for unusable scales and aspects.
        ASSERT_TRUE(expanded.has_value());
        // Compared exactly, at a scale of 1/3 too: there an amount of 3 is one pixel and must come
        // back as 3 units, not as a neighbouring double.
        EXPECT_EQ(expanded->region.x1, c.expected.x1);
        EXPECT_EQ(expanded->region.y1, c.expected.y1);
        EXPECT_EQ(expanded->region.x2, c.expected.x2);
        EXPECT_EQ(expanded->region.y2, c.expected.y2);
        EXPECT_EQ(expanded->capped, c.capped);
    }
}

TEST(RegionOfDefinition, RefusesUnusableScalesAndAspects) {
    const OfxRectD source{0, 0, 10, 10};
    const ExpansionAmounts amounts{1, 1, 1, 1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each bad value stands alone beside valid ones, so the aspect and both scales need their own
    // check. NaN compares false with everything, so a test for "not above zero" catches it where
    // "zero or below" does not.
    for (const double bad : {0.0, -1.0, nan, infinity}) {
        EXPECT_FALSE(expandRegionOfDefinition(source, amounts, bad, {1, 1})) << bad;
        EXPECT_FALSE(expandRegionOfDefinition(source, amounts, 1.0, {bad, 1})) << bad;
        EXPECT_FALSE(expandRegionOfDefinition(source, amounts, 1.0, {1, bad})) << bad;
    }
}

struct IdentityCase {
    TilingMode mode;
    double blend;
    // Handed over without a scale beside them, so these are the amounts as the render will use
    // them.
    ExpansionAmounts scaled;
    int width;
    int height;
    bool identity;
};

constexpr ExpansionAmounts kNone{0, 0, 0, 0};

// Identity needs all of these at once: a source with pixels, no growth on any side, no blend in a
// mode that has seams, and a tile zero that shows the whole source in place.
constexpr std::array<IdentityCase, 14> kIdentityCases{{
    {TILING_REPEAT, 0.0, kNone, 64, 48, true},
    {TILING_REPEAT, 0.0, {0, 0, 0, 1}, 64, 48, false},
    {TILING_REPEAT, 0.25, kNone, 64, 48, false},  // the seams blend inside the source too
    {TILING_UNFOLD, 0.25, kNone, 64, 48, true},   // no seams to blend
    {TILING_SLIDE, 1.0, kNone, 64, 48, true},
    {TILING_NONE, 1.0, kNone, 64, 48, true},
    {TILING_BRICK, 0.0, kNone, 64, 48, true},
    {TILING_CHECKER_FLIP_H, 0.0, kNone, 64, 48, true},
    {TILING_TURN_CW, 0.0, kNone, 48, 48, true},
    {TILING_TURN_CW, 0.0, kNone, 64, 48, false},  // tiles of the top-left square only
    {TILING_NONE, 0.0, kNone, 0, 48, false},
    {TILING_SEPARATOR, 0.0, kNone, 64, 64, true},  // tiles as Repeat
    {TILING_CHECKER_90_CW, 0.0, kNone, 1, 1, true},
    {TILING_ROSETTE, 0.0, kNone, 32, 32, true},
}};

TEST(Identity, OnlyWhereTheOutputIsTheSource) {
    for (const IdentityCase& c : kIdentityCases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(showsSourceUnchanged(c.mode, c.blend, c.scaled, c.width, c.height), c.identity);
    }
}

// Random turns tile (0, 0) too, by its hash: the answer must come from the mapping itself.
TEST(Identity, FollowsTheMappingOfTileZero) {
    for (const TilingMode mode : kTilingOptions) {
        // Square sizes, so that modes tiling only a square still cover the whole source. At size 1
        // a turn or flip moves nothing, so a mode may be an identity there and not at size 2.
        for (const int size : {1, 2, 5, 16}) {
            bool unchanged = true;
            for (A_long y = 0; y < size; ++y) {
                for (A_long x = 0; x < size; ++x) {
                    // Goes in as the output position and comes back as the source pixel shown
                    // there; the other output is not needed here.
                    TilePoint position{x, y};
                    TilePoint local;
                    mapTileCoordinate(mode, position, local, size, size);
                    // One moved pixel is enough to rule identity out.
                    unchanged = unchanged && position == TilePoint{x, y};
                }
            }
            // With no blend and no growth, the mapping alone decides the answer.
            EXPECT_EQ(showsSourceUnchanged(mode, 0.0, kNone, size, size), unchanged)
                << "mode " << mode << " size " << size;
        }
    }
}

}  // namespace
