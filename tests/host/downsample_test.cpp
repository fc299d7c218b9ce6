// The reduced-resolution layer: box filter over N x N blocks, partial blocks at the edges.
#include <gtest/gtest.h>

#include "pqhost/downsample.h"

namespace {

using pqhost::Depth;
using pqhost::Image;

// Each mean divides by the pixels the block really holds, not by factor squared: the top right
// block has two, (40 + 41) / 2 = 40.5, which rounds to 41.
TEST(Downsample, AveragesFullAndPartialBlocksRoundingToNearest) {
    // 5 x 3 red values, factor 2: blocks of 4, 4, 2 (right column), 2, 2, 1 (bottom row).
    const A_u_char red[3][5] = {
        {0, 10, 20, 30, 40}, {1, 11, 21, 31, 41}, {100, 102, 200, 201, 255}};
    Image source(Depth::k8, 5, 3);
    for (A_long y = 0; y < 3; ++y) {
        for (A_long x = 0; x < 5; ++x) {
            // Blue carries the column number, so a reduced pixel tells which source columns went
            // into it.
            source.at<PF_Pixel>(x, y) = PF_Pixel{255, red[y][x], 0, static_cast<A_u_char>(x)};
        }
    }
    const Image reduced = pqhost::downsample(source, 2);
    ASSERT_EQ(reduced.width(), 3);
    ASSERT_EQ(reduced.height(), 2);
    const A_u_char expected[2][3] = {{6, 26, 41},       // (0+10+1+11)/4 = 5.5, 25.5, 40.5 round up
                                     {101, 201, 255}};  // 101, 200.5, 255
    for (A_long y = 0; y < 2; ++y) {
        for (A_long x = 0; x < 3; ++x) {
            EXPECT_EQ(reduced.at<PF_Pixel>(x, y).red, expected[y][x]) << x << "," << y;
            EXPECT_EQ(reduced.at<PF_Pixel>(x, y).alpha, 255);
        }
    }
    EXPECT_EQ(reduced.at<PF_Pixel>(2, 0).blue, 4);  // the partial column holds x = 4 only
}

// Here a factor of 3 meets a single row, so the divisor is 3 and not 9: alpha is (1 + 0 + 0.5) / 3
// = 0.5. The red values are exact in binary, so their sum 1.75 is exact too.
TEST(Downsample, FloatAndSixteenBitChannelsAndTheSizeOfEachFactor) {
    Image source(Depth::kFloat, 3, 1);
    source.at<PF_PixelFloat>(0, 0) = PF_PixelFloat{1.0f, 0.25f, 0.0f, 0.0f};
    source.at<PF_PixelFloat>(1, 0) = PF_PixelFloat{0.0f, 0.5f, 0.0f, 0.0f};
    source.at<PF_PixelFloat>(2, 0) = PF_PixelFloat{0.5f, 1.0f, 0.0f, 0.0f};
    const Image reduced = pqhost::downsample(source, 3);
    ASSERT_EQ(reduced.width(), 1);
    EXPECT_EQ(reduced.at<PF_PixelFloat>(0, 0).alpha, 0.5f);
    EXPECT_EQ(reduced.at<PF_PixelFloat>(0, 0).red, static_cast<float>(1.75 / 3.0));

    Image deep(Depth::k16, 2, 1);
    deep.at<PF_Pixel16>(0, 0) = PF_Pixel16{32768, 1, 0, 0};
    deep.at<PF_Pixel16>(1, 0) = PF_Pixel16{32767, 2, 0, 0};
    const Image halved = pqhost::downsample(deep, 2);
    EXPECT_EQ(halved.at<PF_Pixel16>(0, 0).alpha, 32768);  // 32767.5 rounds up
    EXPECT_EQ(halved.at<PF_Pixel16>(0, 0).red, 2);        // 1.5 rounds up

    const Image big(Depth::k8, 1920, 1081);
    // Sizes round up so that the edge pixels keep a block: 1081 / 2 = 540.5 gives 541, and 1920 /
    // 7 = 274.3 gives 275.
    for (const auto& [n, w, h] : {std::tuple{1, 1920, 1081}, std::tuple{2, 960, 541},
                                  std::tuple{3, 640, 361}, std::tuple{7, 275, 155}}) {
        const Image r = pqhost::downsample(big, n);
        EXPECT_EQ(r.width(), w) << n;
        EXPECT_EQ(r.height(), h) << n;
    }
    // An empty layer is accepted and its other side is still reduced, 4 / 2 = 2, while a factor of
    // 0 throws.
    EXPECT_EQ(pqhost::downsample(Image(Depth::k8, 0, 4), 2).height(), 2);
    EXPECT_THROW(pqhost::downsample(big, 0), std::invalid_argument);
}

// The origin rounds down, -5 / 2 = -2.5 to -3, where plain integer division would give -2. The
// hint grows to whole blocks: left 1 / 2 goes down to 0, right 7 / 2 up to 4 and bottom 9 / 2 up
// to 5.
TEST(Downsample, OriginAndExtentHintScaleOutwards) {
    Image source(Depth::k8, 9, 9);
    source.setOrigin(-5, 4);
    source.setExtentHint(PF_LRect{1, 2, 7, 9});
    const Image reduced = pqhost::downsample(source, 2);
    EXPECT_EQ(reduced.world()->origin_x, -3);
    EXPECT_EQ(reduced.world()->origin_y, 2);
    const PF_LRect hint = reduced.world()->extent_hint;
    EXPECT_EQ(hint.left, 0);
    EXPECT_EQ(hint.top, 1);
    EXPECT_EQ(hint.right, 4);
    EXPECT_EQ(hint.bottom, 5);
}

}  // namespace
