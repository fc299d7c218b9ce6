// Every mode, blend, depth and input shape, with rows stored either way: each OpenFX frame is
// the After Effects module's frame of the same picture. At 16 bits, where the hosts' ranges
// differ, the layout is the module's float frame value for value at blend 0, and every frame
// is the engine's own 16-bit arithmetic at the OpenFX range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

#include "effect_pair.h"
#include "pixel_compare.h"
#include "rgba_pixels.h"
#include "tile_pixel.h"
#include "tile_settings.h"

namespace {

using pqofx::PixelDepth;
using pqofx::RowOrder;

struct Shape {
    const char* name;
    int width;
    int height;
};
constexpr Shape kShapes[] = {
    {"Landscape", 24, 13}, {"Square", 16, 16}, {"Portrait", 12, 20}, {"Dot", 1, 1}};
constexpr double kBlends[] = {0.0, 37.5, 100.0};
constexpr PixelDepth kDepths[] = {PixelDepth::kByte, PixelDepth::kShort, PixelDepth::kFloat};
constexpr RowOrder kOrders[] = {RowOrder::kBottomUp, RowOrder::kTopDown};

// Each side its own amount, so that a side mistaken for another shows. The tiles are large
// enough for the seam bands of 37.5% to be a few pixels wide, with weights between 0 and 1.
constexpr int kRight = 5, kLeft = 3, kDown = 4, kUp = 7;

// The engine's 16-bit pixels at the OpenFX range, the source seen from its top row as the
// engine works, placed in the output as the module places its input.
pqofx::HostImage engineReference16(const pqofx::HostImage& source, TilingMode mode,
                                   double blendPercent, const OfxRectI& bounds) {
    PF_EffectWorld input{};
    input.width = source.width();
    input.height = source.height();
    TileRenderInfo info = makeTileRenderInfo(blendPercent / 100.0, mode, input, kLeft, kUp);
    const TileSource top{reinterpret_cast<const unsigned char*>(
                             source.pixelAddress(source.bounds().x1, source.bounds().y2 - 1)),
                         -static_cast<std::int64_t>(source.rowBytes())};
    pqofx::HostImage reference(PixelDepth::kShort, pqofx::Components::kRGBA, bounds);
    for (int row = 0; row < bounds.y2 - bounds.y1; ++row) {
        for (int column = 0; column < bounds.x2 - bounds.x1; ++column) {
            const RgbaPixel16 pixel = tilePixel<RgbaPixel16>(mode, info, top, column, row);
            std::memcpy(reference.pixelAddress(bounds.x1 + column, bounds.y2 - 1 - row), &pixel,
                        sizeof pixel);
        }
    }
    return reference;
}

using GridCase = std::tuple<int, double, PixelDepth, Shape, RowOrder>;

class Grid : public WithEffectPair<::testing::TestWithParam<GridCase>> {};

TEST_P(Grid, FramesEqualTheModulesFrames) {
    const auto [option, blend, depth, shape, order] = GetParam();
    const TilingMode mode = tilingOptionModes()[static_cast<std::size_t>(option)];
    pair->apply({option, blend, kRight, kLeft, kDown, kUp});
    const unsigned seed = static_cast<unsigned>(shape.width * 100 + shape.height);
    const pqofx::HostImage source =
        randomOfxImage(depth, {0, 0, shape.width, shape.height}, order, seed);
    pair->instance().connectSource(&source);

    const pqofx::HostImage frame = pair->renderOfx(depth, order);
    EXPECT_TRUE(frame.paddingIntact());
    const pqofx::ImageCounts counts = ofxPlugin().host().imageCounts();
    EXPECT_EQ(counts.fetched, counts.released);

    if (depth != PixelDepth::kShort || blend == 0.0 || mode == TILING_NONE) {
        EXPECT_TRUE(imagesEqual(aeImageOf(frame), pair->renderAex(aeImageOf(source))));
    }
    if (depth == PixelDepth::kShort && mode != TILING_NONE) {
        const pqofx::HostImage reference = engineReference16(source, mode, blend, frame.bounds());
        EXPECT_TRUE(imagesEqual(aeImageOf(frame), aeImageOf(reference)));
    }
}

std::string gridCaseName(const ::testing::TestParamInfo<GridCase>& c) {
    const auto [option, blend, depth, shape, order] = c.param;
    std::string name = "Option" + std::to_string(option) + "_Blend" +
                       std::to_string(static_cast<int>(blend * 10)) + "_" +
                       pqofx::depthProperty(depth) + "_" + shape.name;
    return name + (order == RowOrder::kBottomUp ? "_BottomUp" : "_TopDown");
}

INSTANTIATE_TEST_SUITE_P(EveryModeBlendDepthShapeAndRowOrder, Grid,
                         ::testing::Combine(::testing::Range(0, 16), ::testing::ValuesIn(kBlends),
                                            ::testing::ValuesIn(kDepths),
                                            ::testing::ValuesIn(kShapes),
                                            ::testing::ValuesIn(kOrders)),
                         gridCaseName);

}  // namespace
