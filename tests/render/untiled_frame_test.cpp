// The untiled mode through our host: the output cleared, then the input copied into place by
// the host's utilities, with no iteration.
#include <gtest/gtest.h>

#include "render_host.h"
#include "render_test_util.h"

namespace {

using pqhost::Depth;

// The expected picture: transparent black with the input's pixels at (dx, dy).
template <typename Pixel>
pqhost::Image placedInput(const pqhost::Image& input, A_long width, A_long height, A_long dx,
                          A_long dy) {
    pqhost::Image expected(input.depth(), width, height);
    expected.fill(Pixel{});
    for (A_long y = 0; y < input.height(); ++y)
        for (A_long x = 0; x < input.width(); ++x)
            if (x + dx < width && y + dy < height)
                expected.at<Pixel>(x + dx, y + dy) = input.at<Pixel>(x, y);
    return expected;
}

class UntiledFrame : public ::testing::TestWithParam<pqhost::RenderPath> {};

TEST_P(UntiledFrame, ClearsThenCopiesTheInputIntoPlace) {
    auto effect = startRenderEffect();
    setExpansion(*effect, {4, 3, 2, 1});
    setLook(*effect, TILING_NONE, 65536);
    const pqhost::Image input = randomImage(Depth::kFloat, 10, 6, 11);

    pqhost::FrameOptions options;
    options.path = GetParam();
    const pqhost::FrameResult frame = effect->renderFrame(input, options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    const pqhost::CommandResult& render = *frame.render;
    EXPECT_TRUE(render.iterations.empty());
    EXPECT_EQ(render.suites.totalAcquired(), 1);  // the world suite alone
    ASSERT_EQ(render.fills.size(), 1u);
    EXPECT_FALSE(render.fills[0].color.has_value());
    EXPECT_FALSE(render.fills[0].rect.has_value());
    ASSERT_EQ(render.copies.size(), 1u);
    EXPECT_EQ(render.copies[0].src_rect, (PF_LRect{0, 0, 10, 6}));
    EXPECT_EQ(render.copies[0].dst_rect, (PF_LRect{3, 1, 13, 7}));
    EXPECT_TRUE(imagesEqual(frame.output, placedInput<PF_PixelFloat>(input, 17, 9, 3, 1)));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, UntiledFrame,
                         ::testing::Values(pqhost::RenderPath::kClassic,
                                           pqhost::RenderPath::kSmart));

// A layer 10001 pixels wide expanded by 20000 on the left is capped to 30000: the input's
// place reaches past the output, and only the part inside is copied.
TEST(UntiledFrameCapped, CopiesOnlyWhatLiesInsideTheOutput) {
    auto effect = startRenderEffect();
    setExpansion(*effect, {0, 20000, 0, 0});
    setLook(*effect, TILING_NONE, 0);
    const pqhost::Image input = randomImage(Depth::k8, 10001, 1, 5);

    pqhost::FrameOptions options;
    options.path = pqhost::RenderPath::kClassic;
    const pqhost::FrameResult frame = effect->renderFrame(input, options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    ASSERT_EQ(frame.output.width(), 30000);
    ASSERT_EQ(frame.render->copies.size(), 1u);
    EXPECT_EQ(frame.render->copies[0].src_rect, (PF_LRect{0, 0, 10000, 1}));
    EXPECT_EQ(frame.render->copies[0].dst_rect, (PF_LRect{20000, 0, 30000, 1}));
    EXPECT_TRUE(imagesEqual(frame.output, placedInput<PF_Pixel>(input, 30000, 1, 20000, 0)));
}

}  // namespace
