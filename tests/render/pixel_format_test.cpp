// Without "PF World Suite" the depth follows the output's deep flag: 16 bits with it, 8 bits
// without; a suite handed out together with an error is still given back.
#include <gtest/gtest.h>

#include <tuple>

#include "ae_suites.h"
#include "render_host.h"

namespace {

using pqhost::Depth;
using pqhost::SuiteFault;

using FallbackParam = std::tuple<SuiteFault, Depth>;

// Each case pairs one way for the suite to be unavailable with one pixel depth.
class WorldSuiteFallback : public ::testing::TestWithParam<FallbackParam> {};

TEST_P(WorldSuiteFallback, RendersAtTheDepthOfTheDeepFlag) {
    const auto& [fault, depth] = GetParam();
    auto effect = startRenderEffect();
    // Right 3 and up 2 enlarge the 6 x 5 input to 9 x 7 and move its first row down to output row
    // 2, hence the -2 in the expected render info.
    setExpansion(*effect, {3, 0, 0, 2});
    const pqhost::Image input = randomImage(depth, 6, 5, 21);
    pqhost::FrameOptions options;
    options.path = pqhost::RenderPath::kClassic;
    options.call.faults.suites[kPFWorldSuite] = fault;

    const pqhost::FrameResult frame = effect->renderFrame(input, options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    // No query shows that the depth did not come from the suite, not even when the host handed one
    // out along with an error.
    EXPECT_EQ(frame.render->pixel_format_queries, 0);
    ASSERT_EQ(frame.render->iterations.size(), 1u);
    EXPECT_EQ(frame.render->iterations[0].suite_depth, depth);
    const TileRenderInfo info{6, 5, TILING_REPEAT, 0, 0.0, 0.0, 0.0, 0.0, 0, -2, nullptr};
    EXPECT_TRUE(imagesEqual(frame.output, renderWithKernel(input, info, 9, 7)));
    // The two counts work as a pair: a suite that was handed out must be released, and one that
    // never arrived must not be.
    EXPECT_EQ(frame.render->suites.outstanding(), 0);
    EXPECT_EQ(frame.render->suites.unmatchedReleases(), 0);
}

// Three faults times two depths. Float is left out because the deep flag tells only 8 bits from
// 16.
INSTANTIATE_TEST_SUITE_P(Faults, WorldSuiteFallback,
                         ::testing::Combine(::testing::Values(SuiteFault::kMissing,
                                                              SuiteFault::kNullSuite,
                                                              SuiteFault::kErrorWithSuite),
                                            ::testing::Values(Depth::k8, Depth::k16)));

}  // namespace
