#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tiling_options.h"

namespace {

// Projects store the option's index: each index names its mode for good. Written out by hand
// so that no change to the mode table can move an option unnoticed.
struct OptionCase {
    int index;
    TilingMode mode;
    std::string_view label;
};

constexpr std::array<OptionCase, 16> kPinnedOptions{{
    {0, TILING_REPEAT, "Repeat"},
    {1, TILING_CHECKER_FLIP_H, "Checker Flip H"},
    {2, TILING_CHECKER_FLIP_V, "Checker Flip V"},
    {3, TILING_UNFOLD, "Unfold"},
    {4, TILING_CHECKER_180, "Checker 180 deg"},
    {5, TILING_CHECKER_FLIP_45, "Checker Flip 45 deg"},
    {6, TILING_CHECKER_90_CCW, "Checker 90 deg CCW"},
    {7, TILING_CHECKER_90_CW, "Checker 90 deg CW"},
    {8, TILING_ROSETTE, "Rosette"},
    {9, TILING_RANDOM, "Random"},
    {10, TILING_NONE, "None"},
    {11, TILING_TURN_CW, "Turn CW"},
    {12, TILING_TURN_CCW, "Turn CCW"},
    {13, TILING_TWIST, "Twist"},
    {14, TILING_SLIDE, "Slide"},
    {15, TILING_BRICK, "Brick"},
}};

TEST(TilingOptions, EveryIndexNamesItsModeForGood) {
    ASSERT_EQ(kTilingOptionCount, kPinnedOptions.size());
    for (const OptionCase& option : kPinnedOptions) {
        SCOPED_TRACE(option.index);
        EXPECT_EQ(tilingModeOfOption(option.index), option.mode);
        EXPECT_EQ(tilingOptionLabel(static_cast<std::size_t>(option.index)), option.label);
    }
}

TEST(TilingOptions, IndicesOfADamagedProjectTileAsRepeat) {
    for (const int index : {-1, 16, 17, 1000, -2147483647 - 1}) {
        EXPECT_EQ(tilingModeOfOption(index), TILING_REPEAT) << index;
    }
}

// The other host greys the control out for the values whose bit is set in 0x10810.
TEST(TilingOptions, BlendBordersAppliesWhereTheOtherHostEnablesIt) {
    for (TilingMode mode = TILING_REPEAT; mode <= TILING_BRICK; ++mode) {
        const bool greyedThere = ((0x10810u >> mode) & 1u) != 0;
        EXPECT_EQ(blendBordersApplies(mode), !greyedThere) << mode;
    }
}

}  // namespace
