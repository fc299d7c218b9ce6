// The smoothed weights and the weighted mean with its per-depth store.
#include <gtest/gtest.h>

#include <limits>

#include "pixel_blend.h"
#include "pixel_compare.h"

namespace {

TEST(SmoothBlendWeight, FollowsTheSmoothstepAndClampsOutsideZeroToOne) {
    const struct {
        double w, expected;
    } cases[] = {{-1.0, 0.0}, {0.0, 0.0}, {0.25, 0.15625}, {0.5, 0.5},
                 {0.75, 0.84375}, {1.0, 1.0}, {7.0, 1.0}};
    for (const auto& c : cases) EXPECT_EQ(smoothBlendWeight(c.w), c.expected) << c.w;
}

TEST(BlendPixel8, TruncatesTowardZeroAndClampsEveryChannel) {
    const PF_Pixel zero{0, 0, 0, 0};
    // 100 and 201 at equal weight: 150.5, stored as 150.
    EXPECT_EQ(blendPixel8({100, 100, 100, 100}, {201, 201, 201, 201}, zero, zero, 1.0, 0.0, 0.0),
              (PF_Pixel{150, 150, 150, 150}));
    // The plain mean of four samples at the corner of a tile.
    EXPECT_EQ(blendPixel8({0, 0, 255, 1}, {70, 0, 255, 2}, {7, 0, 255, 3}, {77, 0, 255, 4}, 1.0,
                          1.0, 1.0),
              (PF_Pixel{38, 0, 255, 2}));
}

TEST(BlendPixel16, ReachesButNeverPassesTheTop) {
    const PF_Pixel16 top{32768, 32768, 32768, 32768};
    EXPECT_EQ(blendPixel16(top, top, top, top, 1.0, 1.0, 1.0), top);
    EXPECT_EQ(blendPixel16({100, 1, 0, 32768}, {201, 2, 0, 32767}, {}, {}, 1.0, 0.0, 0.0),
              (PF_Pixel16{150, 1, 0, 32767}));
}

TEST(BlendPixelFloat, ClampsAlphaOnly) {
    const PF_PixelFloat zero{0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(blendPixelFloat({1.5f, 2.0f, -1.0f, 0.5f}, {1.5f, 4.0f, -3.0f, 0.0f}, zero, zero,
                              1.0, 0.0, 0.0),
              (PF_PixelFloat{1.0f, 3.0f, -2.0f, 0.25f}));
    EXPECT_EQ(blendPixelFloat({-0.5f, 0.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f, 0.0f}, zero, zero,
                              1.0, 0.0, 0.0).alpha,
              0.0f);
}

// A NaN reaching an integer store must not be converted (undefined); it stores as 0.
TEST(BlendPixel8, StoresANanWeightAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PF_Pixel grey{9, 9, 9, 9};
    EXPECT_EQ(blendPixel8(grey, grey, grey, grey, nan, 0.0, 0.0), (PF_Pixel{0, 0, 0, 0}));
}

}  // namespace
