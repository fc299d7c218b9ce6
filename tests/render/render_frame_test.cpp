// Whole frames through our host's iterate suites: the picture at every depth, on the classic
// and the smart path, on one thread and on many, equals the engine run over every position.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kernel_runner.h"
#include "output_geometry.h"
#include "render_host.h"

namespace {

using pqhost::Depth;
using pqhost::RenderPath;

// The frame's settings as the effect should derive them for a 12 x 8 input.
struct LookCase {
    const char* name;
    TilingMode mode;
    PF_Fixed blend;
    A_long tileWidth;
    A_long tileHeight;
    bool blended;
    double blendWidthX;
    double blendWidthY;
};

const LookCase kLooks[] = {
    {"Repeat100", TILING_REPEAT, 65536, 12, 8, true, 3.0, 2.0},
    {"FlipH100", TILING_CHECKER_FLIP_H, 65536, 12, 8, true, 0.0, 2.0},
    {"Flip45Half", TILING_CHECKER_FLIP_45, 32768, 8, 8, true, 1.0, 1.0},
    {"RandomNoBlend", TILING_RANDOM, 0, 8, 8, false, 0.0, 0.0},
    {"TwistFull", TILING_TWIST, 65536, 8, 8, true, 2.0, 2.0},
    {"SlideNeverBlends", TILING_SLIDE, 65536, 12, 8, false, 0.0, 0.0},
    {"BrickQuarter", TILING_BRICK, 16384, 12, 8, true, 0.75, 0.5},
};

constexpr ExpansionAmounts kExpansion{5, 3, 2, 4};  // output 20 x 14, input's (0, 0) at (3, 4)

using FrameParam = std::tuple<Depth, RenderPath, unsigned, LookCase>;

class WholeFrame : public ::testing::TestWithParam<FrameParam> {};

TEST_P(WholeFrame, EqualsTheEngineEverywhere) {
    const auto& [depth, path, threads, look] = GetParam();
    auto effect = startRenderEffect();
    setExpansion(*effect, kExpansion);
    setLook(*effect, look.mode, look.blend);
    const pqhost::Image input = randomImage(depth, 12, 8, 7);

    pqhost::FrameOptions options;
    options.path = path;
    options.call.threads = threads;
    options.layer_position = {7, -3};  // non-zero origins on the smart path
    const pqhost::FrameResult frame = effect->renderFrame(input, options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    ASSERT_TRUE(frame.render.has_value());
    ASSERT_EQ(frame.render->iterations.size(), 1u);
    const pqhost::IterateCall& iteration = frame.render->iterations[0];
    EXPECT_EQ(iteration.suite_depth, depth);
    // Progress runs over the output's rows; the whole output, no source image.
    EXPECT_EQ(iteration.progress_base, 0);
    EXPECT_EQ(iteration.progress_final, 14);
    EXPECT_FALSE(iteration.had_source);
    EXPECT_FALSE(iteration.area.has_value());
    EXPECT_EQ(frame.render->pixel_format_queries, 1);
    if (path == RenderPath::kSmart) {
        EXPECT_EQ(frame.render->layer_pixel_checkouts, std::vector<A_long>{kInputCheckoutId});
        EXPECT_EQ(frame.render->output_checkouts, 1);
    }
    if (threads != 1) {
        EXPECT_GT(frame.render->iterations[0].threads, 1u);
    }
    EXPECT_EQ(frame.origin.h, 3);
    EXPECT_EQ(frame.origin.v, 4);

    TileRenderInfo info{look.tileWidth, look.tileHeight, look.mode, 0, 0.0, 0.0, 0.0, 0.0, -3, -4,
                        nullptr};
    if (look.blended) info = withBlend(info, look.blendWidthX, look.blendWidthY);
    EXPECT_TRUE(imagesEqual(frame.output, renderWithKernel(input, info, 20, 14)));
    EXPECT_EQ(frame.render->suites.outstanding(), 0);
}

std::string frameName(const ::testing::TestParamInfo<FrameParam>& param) {
    const auto& [depth, path, threads, look] = param.param;
    return std::string(look.name) + "_" + pqhost::depthName(depth) +
           (path == RenderPath::kSmart ? "_Smart" : "_Classic") +
           (threads == 1 ? "_OneThread" : "_ManyThreads");
}

INSTANTIATE_TEST_SUITE_P(AllDepths, WholeFrame,
                         ::testing::Combine(::testing::Values(Depth::k8, Depth::k16, Depth::kFloat),
                                            ::testing::Values(RenderPath::kClassic,
                                                              RenderPath::kSmart),
                                            ::testing::Values(1u, 4u), ::testing::ValuesIn(kLooks)),
                         frameName);

// At half resolution the layer arrives halved and the amounts are halved with it: the input
// lands at the origin that frame setup reported, (25, 5) here.
TEST(HalfResolution, PlacesTheInputAtTheReportedOrigin) {
    auto effect = startRenderEffect();
    setExpansion(*effect, {101, 51, 21, 11});
    setLook(*effect, TILING_REPEAT, 65536);
    const pqhost::Image input = randomImage(Depth::k16, 20, 10, 3);

    pqhost::FrameOptions options;
    options.path = RenderPath::kClassic;
    options.downsample = 2;
    const pqhost::FrameResult frame = effect->renderFrame(input, options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(frame.origin.h, 25);
    EXPECT_EQ(frame.origin.v, 5);
    const pqhost::Image layer = pqhost::downsample(input, 2);
    const TileRenderInfo info = withBlend(
        TileRenderInfo{10, 5, TILING_REPEAT, 0, 0.0, 0.0, 0.0, 0.0, -25, -5, nullptr}, 2.5, 1.25);
    EXPECT_TRUE(imagesEqual(frame.output, renderWithKernel(layer, info, 85, 20)));
}

}  // namespace
