/*
 * Renders a small patterned layer at half resolution and checks that the expansion is scaled down
 * with it. For each depth and render path, the test sets full-resolution amounts and renders. It
 * then compares the frame with one tiled by hand from the host's own reduced copy of the layer.
 * The size and origin are checked as well as the pixels, so an amount rounded the wrong way shows
 * up even where the pattern repeats.
 */
#include "module_fixture.h"
#include "param_index.h"

#include <string>

namespace {

// A different pixel for every position, at each depth.
template <class Pixel>
Pixel patternPixel(A_long x, A_long y) {
    // Numbers the pixels of the 6-wide layer row by row, from 0 to 23. At 23 the 8-bit values are
    // 230, 16 and 529, which wraps to 17; the 16-bit values reach at most 30000, below the 32768
    // used for alpha.
    const auto n = static_cast<unsigned>(x + 6 * y);
    if constexpr (std::is_same_v<Pixel, PF_Pixel>) {
        return {255, static_cast<A_u_char>(10 * n), static_cast<A_u_char>(200 - 8 * n),
                static_cast<A_u_char>(n * n)};
    } else if constexpr (std::is_same_v<Pixel, PF_Pixel16>) {
        return {32768, static_cast<A_u_short>(1000 * n), static_cast<A_u_short>(30000 - 900 * n),
                static_cast<A_u_short>(37 * n * n)};
    } else {
        return {1.0f, 0.04f * static_cast<float>(n), 1.0f - 0.03f * static_cast<float>(n), 0.5f};
    }
}

// Right 3, left 2, down 1, up 3 at full resolution; at half resolution each is halved and
// truncated: right 1, left 1, down 0, up 1.
constexpr A_long kFullWidth = 6;
constexpr A_long kFullHeight = 4;
constexpr A_long kLeft = 1;
constexpr A_long kUp = 1;

// Repeat: output pixel (x, y) shows the reduced layer at ((x - left) mod w, (y - up) mod h).
template <class Pixel>
void expectRepeatedLayer(const pqhost::FrameResult& result, const pqhost::Image& reduced) {
    // Left 1 and right 1 around the layer's width; the height gains 0 below and 1 above. A 3 x 2
    // reduced layer therefore gives a 5 x 3 output.
    ASSERT_EQ(result.output.width(), 1 + reduced.width() + 1);
    ASSERT_EQ(result.output.height(), 0 + reduced.height() + 1);
    // The origin is where the layer's top-left pixel sits in the output, which is the expansion to
    // the left and above.
    EXPECT_EQ(result.origin.h, kLeft);
    EXPECT_EQ(result.origin.v, kUp);
    pqhost::Image expected(reduced.depth(), result.output.width(), result.output.height());
    for (A_long y = 0; y < expected.height(); ++y) {
        for (A_long x = 0; x < expected.width(); ++x) {
            // The width is added first because % keeps the sign of a negative operand in C++. With
            // width 3, x = 0 gives (0 - 1 + 3) % 3 = 2, so the left border shows the layer's last
            // column.
            const A_long u = (x - kLeft + reduced.width()) % reduced.width();
            const A_long v = (y - kUp + reduced.height()) % reduced.height();
            expected.at<Pixel>(x, y) = reduced.at<Pixel>(u, v);
        }
    }
    EXPECT_TRUE(result.output.samePixels(expected));
}

template <class Pixel>
void renderAtHalfResolution(pqhost::Effect& effect, pqhost::RenderPath path) {
    // The layer is handed over at full size; the host reduces it for the frame, and the same
    // reduction is applied below to build the expected pixels.
    pqhost::Image layer(pqhost::depthOf<Pixel>(), kFullWidth, kFullHeight);
    for (A_long y = 0; y < kFullHeight; ++y) {
        for (A_long x = 0; x < kFullWidth; ++x) {
            layer.at<Pixel>(x, y) = patternPixel<Pixel>(x, y);
        }
    }
    pqhost::FrameOptions frame;
    frame.path = path;
    frame.downsample = 2;
    const pqhost::FrameResult result = effect.renderFrame(layer, frame);
    ASSERT_EQ(result.err, PF_Err_NONE);
    // Makes sure the frame really took the requested path, so that neither path is tested twice
    // under two names.
    EXPECT_EQ(result.path, path);
    expectRepeatedLayer<Pixel>(result, pqhost::downsample(layer, 2));
}

struct FrameCase {
    pqhost::Depth depth;
    pqhost::RenderPath path;
};

class HalfResolutionTest : public ModuleTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(HalfResolutionTest, TilesTheReducedLayerIntoTheScaledFrame) {
    ASSERT_EQ(effect.start(), PF_Err_NONE);
    effect.setParam(PARAM_EXPAND_RIGHT, 3);
    effect.setParam(PARAM_EXPAND_LEFT, 2);
    effect.setParam(PARAM_EXPAND_DOWN, 1);
    effect.setParam(PARAM_EXPAND_UP, 3);
    // Turns the depth known at run time into the pixel type that the templates need at compile
    // time.
    switch (GetParam().depth) {
        case pqhost::Depth::k8: renderAtHalfResolution<PF_Pixel>(effect, GetParam().path); break;
        case pqhost::Depth::k16: renderAtHalfResolution<PF_Pixel16>(effect, GetParam().path); break;
        case pqhost::Depth::kFloat:
            renderAtHalfResolution<PF_PixelFloat>(effect, GetParam().path);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DepthsAndPaths, HalfResolutionTest,
    ::testing::Values(FrameCase{pqhost::Depth::k8, pqhost::RenderPath::kClassic},
                      FrameCase{pqhost::Depth::k8, pqhost::RenderPath::kSmart},
                      FrameCase{pqhost::Depth::k16, pqhost::RenderPath::kClassic},
                      FrameCase{pqhost::Depth::k16, pqhost::RenderPath::kSmart},
                      FrameCase{pqhost::Depth::kFloat, pqhost::RenderPath::kClassic},
                      FrameCase{pqhost::Depth::kFloat, pqhost::RenderPath::kSmart}),
    [](const auto& testInfo) {
        return std::string(pqhost::depthName(testInfo.param.depth)) +
               (testInfo.param.path == pqhost::RenderPath::kClassic ? "Classic" : "Smart");
    });

}  // namespace
