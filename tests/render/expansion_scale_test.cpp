// Scaling of the expansion amounts to the downsampling: each truncated toward zero on its
// own, and saturated where a corrupt scale or amount would leave the 32-bit range.
#include <gtest/gtest.h>

#include <limits>

#include "output_geometry.h"
#include "render_test_util.h"

namespace {

// Amounts beyond these limits must stop at them and not wrap.
constexpr A_long kMax = std::numeric_limits<A_long>::max();
constexpr A_long kMin = std::numeric_limits<A_long>::min();

struct ScaleCase {
    const char* name;
    PF_RationalScale horizontal;
    PF_RationalScale vertical;
    ExpansionAmounts raw;
    ExpansionAmounts scaled;
};

// The first two amounts use the horizontal scale and the last two the vertical one: with 1/4
// across, 9 and 7 become 2 and 1 while the vertical 9 and 7 stay. Over a zero denominator the sign
// of the product picks the limit, so -5 times -1 gives the maximum, and a zero amount stays 0. In
// the last row 2^30 over 2^31 is one half, so 7 becomes 3; a signed denominator would turn it
// negative.
const ScaleCase kScaleCases[] = {
    {"full resolution", {1, 1}, {1, 1}, {101, 51, 21, 11}, {101, 51, 21, 11}},
    {"half resolution truncates", {1, 2}, {1, 2}, {101, 51, 21, 11}, {50, 25, 10, 5}},
    {"axes scale apart", {1, 4}, {1, 1}, {9, 7, 9, 7}, {2, 1, 9, 7}},
    {"negative toward zero", {1, 2}, {1, 2}, {-1, -51, -3, 0}, {0, -25, -1, 0}},
    {"zero denominator saturates", {1, 0}, {-1, 0}, {0, 5, -5, 5}, {0, kMax, kMax, kMin}},
    {"huge scale saturates", {3, 1}, {3, 1}, {kMin, kMax, 0, 1}, {kMin, kMax, 0, 3}},
    {"denominator is unsigned", {1 << 30, 0x80000000u}, {1, 1}, {7, 10, 0, 0}, {3, 5, 0, 0}},
};

class ExpansionScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ExpansionScale, TruncatesEachAmount) {
    const ScaleCase& c = GetParam();
    PF_InData in_data{};
    in_data.downsample_x = c.horizontal;
    in_data.downsample_y = c.vertical;

    const ExpansionAmounts scaled = scaleExpansionAmounts(c.raw, in_data);

    // Compared member by member, so a failure names the side that is wrong.
    EXPECT_EQ(scaled.left, c.scaled.left);
    EXPECT_EQ(scaled.right, c.scaled.right);
    EXPECT_EQ(scaled.up, c.scaled.up);
    EXPECT_EQ(scaled.down, c.scaled.down);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpansionScale, ::testing::ValuesIn(kScaleCases), CaseName());

}  // namespace
