// Scaling of the expansion amounts to the downsampling: each truncated toward zero on its
// own, and saturated where a corrupt scale or amount would leave the 32-bit range.
#include <gtest/gtest.h>

#include <limits>

#include "expansion.h"
#include "render_test_util.h"

namespace {

constexpr A_long kMax = std::numeric_limits<A_long>::max();
constexpr A_long kMin = std::numeric_limits<A_long>::min();

struct ScaleCase {
    const char* name;
    PF_RationalScale horizontal;
    PF_RationalScale vertical;
    ExpansionAmounts raw;
    ExpansionAmounts scaled;
};

const ScaleCase kScaleCases[] = {
    {"full resolution", {1, 1}, {1, 1}, {51, 101, 11, 21}, {51, 101, 11, 21}},
    {"half resolution truncates", {1, 2}, {1, 2}, {51, 101, 11, 21}, {25, 50, 5, 10}},
    {"axes scale apart", {1, 4}, {1, 1}, {7, 9, 7, 9}, {1, 2, 7, 9}},
    {"negative toward zero", {1, 2}, {1, 2}, {-51, -1, 0, -3}, {-25, 0, 0, -1}},
    {"zero denominator saturates", {1, 0}, {-1, 0}, {5, 0, 5, -5}, {kMax, 0, kMin, kMax}},
    {"huge scale saturates", {3, 1}, {3, 1}, {kMax, kMin, 1, 0}, {kMax, kMin, 3, 0}},
    {"denominator is unsigned", {1 << 30, 0x80000000u}, {1, 1}, {10, 7, 0, 0}, {5, 3, 0, 0}},
};

class ExpansionScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ExpansionScale, TruncatesEachAmount) {
    const ScaleCase& c = GetParam();
    PF_InData in_data{};
    in_data.downsample_x = c.horizontal;
    in_data.downsample_y = c.vertical;

    const ExpansionAmounts scaled = scaleExpansionAmounts(c.raw, in_data);

    EXPECT_EQ(scaled.left, c.scaled.left);
    EXPECT_EQ(scaled.right, c.scaled.right);
    EXPECT_EQ(scaled.up, c.scaled.up);
    EXPECT_EQ(scaled.down, c.scaled.down);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpansionScale, ::testing::ValuesIn(kScaleCases), CaseName());

}  // namespace
