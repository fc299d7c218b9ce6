// A frame made ready once renders in bands of rows, each band exactly the rows of the frame
// rendered whole: through the After Effects module and the OpenFX plug-in, in every tiling
// mode, blended or not, at every depth each renders, at full and reduced resolution.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effect/effect_runner.h"
#include "effect/ofx_effect_runner.h"
#include "effect/tiling_modes.h"
#include "tool_runner.h"

namespace {

template <typename Pixel>
pqhost::Image hashed(A_long width, A_long height) {
    pqhost::Image image = cli::packedImage(pqhost::depthOf<Pixel>(), width, height);
    for (A_long y = 0; y < height; ++y)
        for (A_long x = 0; x < width; ++x) {
            const auto h = static_cast<std::uint32_t>(y * width + x + 1) * 2654435761u;
            using Channel = decltype(Pixel::alpha);
            if constexpr (std::is_same_v<Pixel, PF_PixelFloat>)
                image.at<Pixel>(x, y) = {static_cast<float>(h % 1201u) / 1000.0f,
                                         static_cast<float>(h >> 8 & 1023u) / 900.0f - 0.1f,
                                         static_cast<float>(h >> 16 & 255u) / 255.0f, 0.5f};
            else
                image.at<Pixel>(x, y) = {
                    static_cast<Channel>(h >> 4), static_cast<Channel>(h >> 12),
                    static_cast<Channel>(h >> 20), static_cast<Channel>(h >> 24)};
        }
    return image;
}

bool sameRows(const pqhost::Image& band, const pqhost::Image& whole, A_long top) {
    return band.samePixels(whole.crop(PF_LRect{0, top, whole.width(), top + band.height()}));
}

// Bands of 5 rows: the last one shorter, none of them a multiple of anything the effect uses.
// The whole frame is the module's, rendered in one call of its render, which makes the same
// pictures as the OpenFX plug-in at 8 bits and float.
void expectBandsMakeTheWholeFrame(const cli::EffectRunner& module,
                                  const cli::FrameRenderer& renderer, const pqhost::Image& input,
                                  const cli::FrameRequest& request) {
    const cli::RenderedFrame whole = module.render(input, request);
    const std::unique_ptr<cli::PreparedFrame> frame = renderer.prepare(input, request);
    const cli::FrameGeometry geometry = frame->geometry();
    ASSERT_EQ(geometry.width, whole.image.width());
    ASSERT_EQ(geometry.height, whole.image.height());
    EXPECT_EQ(geometry.origin.h, whole.origin.h);
    EXPECT_EQ(geometry.origin.v, whole.origin.v);
    ASSERT_TRUE(frame->rendersBands());
    constexpr A_long kBandRows = 5;
    for (A_long top = 0; top < geometry.height; top += kBandRows) {
        const A_long rows = std::min(kBandRows, geometry.height - top);
        std::vector<std::pair<A_long, A_long>> progress;
        const pqhost::Image band = frame->renderRows(
            top, rows, [&](A_long done, A_long total) { progress.emplace_back(done, total); });
        ASSERT_EQ(band.width(), geometry.width);
        ASSERT_EQ(band.height(), rows);
        ASSERT_TRUE(sameRows(band, whole.image, top)) << "rows from " << top;
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), std::make_pair(rows, rows));
    }
}

template <typename Pixel>
void expectEveryModeInBands(cli::EffectRunner& module, cli::FrameRenderer& renderer) {
    SCOPED_TRACE(pqhost::depthName(pqhost::depthOf<Pixel>()));
    const pqhost::Image input = hashed<Pixel>(12, 9);  // whole at 1/3 for both hosts
    for (const cli::TilingModeEntry& mode : cli::tilingModes())
        for (const double blend : {0.0, 37.5, 100.0}) {
            if (blend > 0.0 && !mode.blends) continue;
            const cli::EffectSettings settings{mode.value, 8, 5, 4, 7, blend};
            module.apply(settings);
            renderer.apply(settings);
            for (const A_long downsample : {1, 3}) {
                SCOPED_TRACE(std::string(mode.name) + ", blend " + std::to_string(blend) + ", 1/" +
                             std::to_string(downsample));
                expectBandsMakeTheWholeFrame(module, renderer, input,
                                             cli::FrameRequest{downsample, false, 2});
            }
        }
}

TEST(BandedFrames, TheModulesBandsAreTheRowsOfTheWholeFrame) {
    cli::EffectRunner module(modulePath());
    expectEveryModeInBands<PF_Pixel>(module, module);
    expectEveryModeInBands<PF_Pixel16>(module, module);
    expectEveryModeInBands<PF_PixelFloat>(module, module);
}

TEST(BandedFrames, TheOpenFxPluginsBandsAreTheRowsOfTheWholeFrame) {
    cli::EffectRunner module(modulePath());
    cli::OfxEffectRunner plugin(ofxBinaryPath());
    expectEveryModeInBands<PF_Pixel>(module, plugin);
    expectEveryModeInBands<PF_PixelFloat>(module, plugin);
}

// Frame setup and render make a frame whole, once each: made ready, it renders all its rows.
TEST(BandedFrames, AClassicFrameRendersWhole) {
    cli::EffectRunner runner(modulePath());
    runner.apply(cli::EffectSettings{TILING_CHECKER_FLIP_H, 8, 5, 4, 7, 50.0});
    const pqhost::Image input = hashed<PF_Pixel>(13, 9);
    const cli::FrameRequest request{2, true, 1};
    const cli::RenderedFrame whole = runner.render(input, request);
    const std::unique_ptr<cli::PreparedFrame> frame = runner.prepare(input, request);
    EXPECT_FALSE(frame->rendersBands());
    EXPECT_EQ(frame->geometry().origin.h, whole.origin.h);
    EXPECT_EQ(frame->geometry().origin.v, whole.origin.v);
    const pqhost::Image all = frame->renderRows(0, frame->geometry().height);
    EXPECT_TRUE(all.samePixels(whole.image));
}

}  // namespace
