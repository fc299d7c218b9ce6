// The per-frame settings record: tile size, blend bands and their reciprocals, offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "render_test_util.h"
#include "tile_settings.h"

namespace {

// One row of the table: blend and mode go into makeTileRenderInfo, and the fields after them are
// what the record must then hold.
struct SettingsCase {
    const char* name;
    double blend;
    TilingMode mode;
    // Four known modes and the unknown 18 expect a square with the shorter side, so 200 x 100
    // becomes 100 x 100.
    A_long tileWidth;
    A_long tileHeight;
    // Not implied by the widths: the unfold, none and slide rows expect 0 here while their bands
    // keep a width.
    A_short blendEnabled;
    // At blend 1.0 a band is a quarter of the tile, 50 and 25 for 200 x 100; at 0.5 it is 25 and
    // 12.5, with one axis dropped to 0 by the flip H and flip V rows.
    double blendWidthX;
    double blendWidthY;
    // The reciprocal of the band, 1 / 50 = 0.02. A dropped axis keeps the reciprocal it had
    // before: flip H expects width 0 but 0.04, which is 1 / 25. With no blend at all it is 1.0.
    double invBlendWidthX;
    double invBlendWidthY;
};

// Input 200 x 100 throughout.
const SettingsCase kSettingsCases[] = {
    {"blend 0", 0.0, TILING_REPEAT, 200, 100, 0, 0.0, 0.0, 1.0, 1.0},
    {"repeat at 100%", 1.0, TILING_REPEAT, 200, 100, 1, 50.0, 25.0, 0.02, 0.04},
    {"brick keeps the full tile", 1.0, TILING_BRICK, 200, 100, 1, 50.0, 25.0, 0.02, 0.04},
    {"flip 45 squares the tile", 1.0, TILING_CHECKER_FLIP_45, 100, 100, 1, 25.0, 25.0, 0.04, 0.04},
    {"twist squares the tile", 1.0, TILING_TWIST, 100, 100, 1, 25.0, 25.0, 0.04, 0.04},
    {"separator squares the tile", 1.0, TILING_SEPARATOR, 100, 100, 1, 25.0, 25.0, 0.04, 0.04},
    {"unknown above 17 squares", 1.0, 18, 100, 100, 1, 25.0, 25.0, 0.04, 0.04},
    {"unread mode 0 tiles full", 1.0, 0, 200, 100, 1, 50.0, 25.0, 0.02, 0.04},
    {"flip H drops vertical seams", 0.5, TILING_CHECKER_FLIP_H, 200, 100, 1, 0.0, 12.5, 0.04, 0.08},
    {"flip V drops horizontal seams", 0.5, TILING_CHECKER_FLIP_V, 200, 100, 1, 25.0, 0.0, 0.04,
     0.08},
    {"unfold never blends", 1.0, TILING_UNFOLD, 200, 100, 0, 50.0, 25.0, 0.02, 0.04},
    {"none never blends", 1.0, TILING_NONE, 100, 100, 0, 25.0, 25.0, 0.04, 0.04},
    {"slide never blends", 1.0, TILING_SLIDE, 200, 100, 0, 50.0, 25.0, 0.02, 0.04},
    {"over 100% holds to a quarter", 3.0, TILING_REPEAT, 200, 100, 1, 50.0, 25.0, 0.02, 0.04},
    {"negative blends nothing", -0.5, TILING_REPEAT, 200, 100, 0, 0.0, 0.0, 1.0, 1.0},
};

class TileSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(TileSettings, FollowModeAndBlend) {
    const SettingsCase& c = GetParam();
    PF_EffectWorld input{};
    input.width = 200;
    input.height = 100;

    const TileRenderInfo info = makeTileRenderInfo(c.blend, c.mode, input, 0, 0);

    EXPECT_EQ(info.tileWidth, c.tileWidth);
    EXPECT_EQ(info.tileHeight, c.tileHeight);
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.blendEnabled, c.blendEnabled);
    EXPECT_EQ(info.blendWidthX, c.blendWidthX);
    EXPECT_EQ(info.blendWidthY, c.blendWidthY);
    EXPECT_EQ(info.invBlendWidthX, c.invBlendWidthX);
    EXPECT_EQ(info.invBlendWidthY, c.invBlendWidthY);
    // The record points at the caller's world, not at a copy, so the world has to outlive the
    // record's use.
    EXPECT_EQ(info.input, &input);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileSettings, ::testing::ValuesIn(kSettingsCases), CaseName());

TEST(TileSettingsOffsets, ShiftOutputOntoTheInput) {
    PF_EffectWorld input{};
    input.width = 7;
    input.height = 3;
    const TileRenderInfo info = makeTileRenderInfo(0.0, TILING_REPEAT, input, 25, -5);
    EXPECT_EQ(info.offsetX, -25);
    EXPECT_EQ(info.offsetY, 5);
}

TEST(TileSettingsOffsets, SaturateBeyondTheHostRange) {
    PF_EffectWorld input{};
    input.width = 7;
    input.height = 3;
    // Held in 64 bits because neither 3 * lowest nor the negated minimum fits A_long: -lowest is
    // one more than its maximum, the smallest overshoot that has to saturate.
    constexpr std::int64_t lowest = std::numeric_limits<A_long>::min();
    const TileRenderInfo info = makeTileRenderInfo(0.0, TILING_REPEAT, input, lowest, 3 * lowest);
    EXPECT_EQ(info.offsetX, std::numeric_limits<A_long>::max());
    EXPECT_EQ(info.offsetY, std::numeric_limits<A_long>::max());
}

}  // namespace
