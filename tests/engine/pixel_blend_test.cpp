// The smoothed weights and the weighted mean with its per-depth store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel_test_pixels.h"
#include "pixel_blend.h"
#include "pixel_compare.h"
#include "random_pixels.h"

namespace {

TEST(SmoothBlendWeight, FollowsTheSmoothstepAndClampsOutsideZeroToOne) {
    const struct {
        double w, expected;
    } cases[] = {{-1.0, 0.0},     {0.0, 0.0}, {0.25, 0.15625}, {0.5, 0.5},
                 {0.75, 0.84375}, {1.0, 1.0}, {7.0, 1.0}};
    for (const auto& c : cases) EXPECT_EQ(smoothBlendWeight(c.w), c.expected) << c.w;
}

TEST(BlendPixel8, TruncatesTowardZeroAndClampsEveryChannel) {
    const PF_Pixel zero{0, 0, 0, 0};
    // 100 and 201 at equal weight: 150.5, stored as 150.
    EXPECT_EQ(
        blendPixel<PF_Pixel>({100, 100, 100, 100}, {201, 201, 201, 201}, zero, zero, 1.0, 0.0, 0.0),
        (PF_Pixel{150, 150, 150, 150}));
    // The plain mean of four samples at the corner of a tile.
    EXPECT_EQ(blendPixel<PF_Pixel>({0, 0, 255, 1}, {70, 0, 255, 2}, {7, 0, 255, 3}, {77, 0, 255, 4},
                                   1.0, 1.0, 1.0),
              (PF_Pixel{38, 0, 255, 2}));
}

TEST(BlendPixel16, ReachesButNeverPassesTheTop) {
    const PF_Pixel16 top{32768, 32768, 32768, 32768};
    EXPECT_EQ(blendPixel<PF_Pixel16>(top, top, top, top, 1.0, 1.0, 1.0), top);
    EXPECT_EQ(blendPixel<PF_Pixel16>({100, 1, 0, 32768}, {201, 2, 0, 32767}, {}, {}, 1.0, 0.0, 0.0),
              (PF_Pixel16{150, 1, 0, 32767}));
}

TEST(BlendPixelFloat, ClampsAlphaOnly) {
    const PF_PixelFloat zero{0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(blendPixel<PF_PixelFloat>({1.5f, 2.0f, -1.0f, 0.5f}, {1.5f, 4.0f, -3.0f, 0.0f}, zero,
                                        zero, 1.0, 0.0, 0.0),
              (PF_PixelFloat{1.0f, 3.0f, -2.0f, 0.25f}));
    EXPECT_EQ(blendPixel<PF_PixelFloat>({-0.5f, 0.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f, 0.0f}, zero,
                                        zero, 1.0, 0.0, 0.0)
                  .alpha,
              0.0f);
}

// A NaN reaching an integer store must not be converted (undefined); it stores as 0.
TEST(BlendPixel8, StoresANanWeightAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PF_Pixel grey{9, 9, 9, 9};
    EXPECT_EQ(blendPixel<PF_Pixel>(grey, grey, grey, grey, nan, 0.0, 0.0), (PF_Pixel{0, 0, 0, 0}));
}

template <typename Pixel>
class SingleBandBlend : public ::testing::Test {};
using Depths = ::testing::Types<PF_Pixel, PF_Pixel16, PF_PixelFloat>;
TYPED_TEST_SUITE(SingleBandBlend, Depths);

// Float samples that an addition of +0.0 or a product with 0 would give away: signed zeros,
// infinities, NaN, a denormal; the integer depths take their ends.
template <typename Pixel>
std::vector<Pixel> specialPixels() {
    if constexpr (kIsFloat<Pixel>) {
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float tiny = std::numeric_limits<float>::denorm_min();
        return {{-0.0f, -0.0f, 0.0f, -0.0f}, {inf, -inf, nan, tiny}, {-1.0f, 2.5f, -0.0f, 1.0f}};
    } else {
        const double top = sizeof(Pixel) == 4 ? 255.0 : 32768.0;
        return {makePixel<Pixel>(0, 0, 0, 0), makePixel<Pixel>(top, top, top, top),
                makePixel<Pixel>(0, top, 1, top - 1)};
    }
}

// The mean of a pixel in one band alone is the four-sample mean with the two samples that
// were not fetched as zero pixels at weight 0, bit for bit, for any samples and weights.
TYPED_TEST(SingleBandBlend, EqualsTheFourSampleMeanWithZeroSamples) {
    using Pixel = TypeParam;
    RandomPixels random(31);
    std::mt19937 rng(7);
    std::vector<Pixel> pixels = specialPixels<Pixel>();
    for (int n = 0; n < 200; ++n) pixels.push_back(random.next<Pixel>());
    const Pixel zero{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Pixel& p = pixels[i];
        const Pixel& sample = pixels[(i * 7 + 3) % pixels.size()];
        std::vector<double> weights{0.0, 1.0, 0.5, 0.15625};
        for (int n = 0; n < 4; ++n) {
            weights.push_back(smoothBlendWeight(static_cast<double>(rng()) / 4294967296.0));
        }
        for (const double w : weights) {
            EXPECT_EQ(blendAcross(p, sample, w), blendPixel(p, sample, zero, zero, w, 0.0, 0.0))
                << ::testing::PrintToString(p) << " " << ::testing::PrintToString(sample) << " "
                << w;
            EXPECT_EQ(blendDown(p, sample, w), blendPixel(p, zero, sample, zero, 0.0, w, 0.0))
                << ::testing::PrintToString(p) << " " << ::testing::PrintToString(sample) << " "
                << w;
        }
    }
}

}  // namespace
