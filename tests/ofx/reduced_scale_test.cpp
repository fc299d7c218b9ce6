// At each render scale 1/N that the tool offers, on sources of every width and height from 1 to
// 20, most of them no multiple of N: the OpenFX frame over the pixels that its region covers
// is the After Effects module's frame at that downsampling, of the same size and origin and
// with the same pixels, in every family of layouts.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "effect_pair.h"
#include "pixel_compare.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;
using pqofx::RowOrder;

constexpr int kFactors[] = {1, 2, 3, 4, 5, 7, 16};
// {right, left, down, up}: none, each side its own, and amounts below N on some sides.
constexpr int kAmounts[][4] = {{0, 0, 0, 0}, {5, 4, 8, 13}, {1, 2, 3, 0}};
// Repeat (plain), Checker Flip 45 deg (a square's), Turn CW (turned squares), Unfold (no
// blending) and Brick (shifted rows).
constexpr int kOptions[] = {0, 5, 11, 3, 15};
constexpr PixelDepth kDepths[] = {PixelDepth::kByte, PixelDepth::kFloat};

// The source reduced by the module's host, handed to the OpenFX plug-in as the region of the
// full-resolution source, and rendered over the pixels that its region covers at 1/factor:
// the module's frame at that downsampling, of the same size, origin and pixels.
void expectTheModulesFrame(EffectPair& pair, const HostImage& source, int factor) {
    const pqhost::Image aeSource = aeImageOf(source);
    pqhost::FrameOptions options;
    options.downsample = factor;
    const pqhost::FrameResult module = pair.aex().renderFrame(aeSource, options);
    ASSERT_EQ(module.err, PF_Err_NONE);

    const pqhost::Image reduced = pqhost::downsample(aeSource, factor);
    const HostImage scaledSource =
        ofxImageOf(reduced, {0, 0, reduced.width(), reduced.height()}, RowOrder::kBottomUp);
    pair.instance().connectSource(&scaledSource, 1.0, pqofx::canonicalRegion(source.bounds(), 1.0));
    const double scale = 1.0 / factor;
    const HostImage frame =
        pair.renderOfx(source.depth(), RowOrder::kBottomUp, {0.0, {scale, scale}});
    ASSERT_EQ(frame.width(), module.output.width());
    ASSERT_EQ(frame.height(), module.output.height());
    EXPECT_EQ(-frame.bounds().x1, module.origin.h);
    EXPECT_EQ(frame.bounds().y2 - reduced.height(), module.origin.v);
    EXPECT_TRUE(imagesEqual(aeImageOf(frame), module.output));
}

using ReducedCase = std::tuple<int, PixelDepth>;

class ReducedScale : public WithEffectPair<::testing::TestWithParam<ReducedCase>> {};

TEST_P(ReducedScale, FramesEqualTheModulesDownsampledFrames) {
    const auto [option, depth] = GetParam();
    for (int width = 1; width <= 20; ++width) {
        const int height = 1 + (width * 7) % 20;
        const HostImage source = randomOfxImage(depth, {0, 0, width, height}, RowOrder::kBottomUp,
                                                static_cast<unsigned>(width * 100 + height));
        for (const auto& amounts : kAmounts) {
            pair->apply({option, 37.5, amounts[0], amounts[1], amounts[2], amounts[3]});
            for (const int factor : kFactors) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " at 1/" +
                             std::to_string(factor) + ", amounts " + std::to_string(amounts[0]) +
                             " " + std::to_string(amounts[1]) + " " + std::to_string(amounts[2]) +
                             " " + std::to_string(amounts[3]));
                expectTheModulesFrame(*pair, source, factor);
                if (HasFatalFailure() || HasNonfatalFailure()) return;
            }
        }
    }
}

class ReducedCap : public WithEffectPair<::testing::Test> {};

// The module holds its downsampled layer to 30000 pixels a side: a frame over that at full
// resolution may fit whole at 1/N, and one over it at 1/N is cut there, on the right and the
// bottom, after the reduced layer's partial column or row.
TEST_F(ReducedCap, TheReducedFrameIsHeldAsTheModuleHoldsIt) {
    struct CapCase {
        int width;
        int height;
        int amounts[4];
        int factor;
    };
    const CapCase cases[] = {
        {13, 9, {20000, 20000, 0, 0}, 1},    {13, 9, {20000, 20000, 0, 0}, 3},
        {25001, 2, {20000, 20000, 0, 0}, 2}, {25001, 2, {20000, 20000, 0, 0}, 3},
        {3, 13, {0, 0, 20000, 20000}, 1},    {3, 13, {0, 0, 20000, 20000}, 3},
        {2, 25001, {0, 0, 20000, 20000}, 2},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at 1/" +
                     std::to_string(c.factor));
        pair->apply({0, 37.5, c.amounts[0], c.amounts[1], c.amounts[2], c.amounts[3]});
        const HostImage source =
            randomOfxImage(PixelDepth::kByte, {0, 0, c.width, c.height}, RowOrder::kBottomUp, 9);
        expectTheModulesFrame(*pair, source, c.factor);
    }
}

std::string reducedCaseName(const ::testing::TestParamInfo<ReducedCase>& c) {
    const auto [option, depth] = c.param;
    return "Option" + std::to_string(option) + "_" + pqofx::depthProperty(depth);
}

INSTANTIATE_TEST_SUITE_P(PlainSquareTurnedUnblendedAndShifted, ReducedScale,
                         ::testing::Combine(::testing::ValuesIn(kOptions),
                                            ::testing::ValuesIn(kDepths)),
                         reducedCaseName);

}  // namespace
