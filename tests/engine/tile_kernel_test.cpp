// The kernel on small hand-made inputs: worked rows, the corner, the stores of each depth
// and the shapes of the blend bands.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "kernel_runner.h"
#include "kernel_test_pixels.h"
#include "pixel_compare.h"
#include "random_pixels.h"
#include "test_image.h"
#include "tile_coordinate.h"
#include "tile_kernel.h"

namespace {

TileRenderInfo tiles(A_long tileWidth, A_long tileHeight, TilingMode mode = TILING_REPEAT) {
    TileRenderInfo info{};
    info.tileWidth = tileWidth;
    info.tileHeight = tileHeight;
    info.mode = mode;
    return info;
}

// size x size, red = 10 x column + row, the other channels 0.
template <typename Pixel>
pqhost::Image gradient(A_long size) {
    pqhost::Image image = sentinelImage<Pixel>(size, size);
    fillWith<Pixel>(image, [](A_long x, A_long y) { return redPixel<Pixel>(10.0 * x + y); });
    return image;
}

template <typename Pixel>
std::vector<Pixel> row(const pqhost::Image& image, A_long y) {
    std::vector<Pixel> pixels;
    for (A_long x = 0; x < image.width(); ++x) pixels.push_back(image.at<Pixel>(x, y));
    return pixels;
}

template <typename Pixel>
std::vector<Pixel> redRow(const std::vector<double>& reds) {
    std::vector<Pixel> pixels;
    for (double red : reds) pixels.push_back(redPixel<Pixel>(red));
    return pixels;
}

// The columns of a row where the output differs from the plain tiling.
template <typename Pixel>
std::set<A_long> blendedColumns(const pqhost::Image& input, const TileRenderInfo& info,
                                A_long width, A_long y) {
    TileRenderInfo plainInfo = info;
    plainInfo.blendEnabled = 0;
    const pqhost::Image blended = renderWithKernel(input, info, width, y + 1);
    const pqhost::Image plain = renderWithKernel(input, plainInfo, width, y + 1);
    std::set<A_long> columns;
    for (A_long x = 0; x < width; ++x)
        if (!(blended.at<Pixel>(x, y) == plain.at<Pixel>(x, y))) columns.insert(x);
    return columns;
}

template <typename Pixel>
class TileKernel : public ::testing::Test {};
using Depths = ::testing::Types<PF_Pixel, PF_Pixel16, PF_PixelFloat>;
TYPED_TEST_SUITE(TileKernel, Depths);

// W = H = 8, bands 2 wide along the vertical seams only. Column 0 meets the left
// neighbour's column 7 at weight 1; column 1 its column 6 at smoothed weight 0.5; column 7
// the right neighbour's column 1 at weight 0.5; columns 2 to 6 stay plain.
TYPED_TEST(TileKernel, BlendsTheWorkedRow) {
    using Pixel = TypeParam;
    const pqhost::Image input = gradient<Pixel>(8);
    const pqhost::Image output = renderWithKernel(input, withBlend(tiles(8, 8), 2.0, 0.0), 8, 8);
    const double column1 = kIsFloat<Pixel> ? 30.6666667 : 30.0;  // (64 x 0.5 + 14) / 1.5
    EXPECT_EQ(row<Pixel>(output, 4), redRow<Pixel>({39, column1, 24, 34, 44, 54, 64, 54}));
}

// Both bands at full weight: the plain mean of 0, 70, 7 and 77.
TYPED_TEST(TileKernel, AveragesFourSamplesAtTheTileCorner) {
    using Pixel = TypeParam;
    const pqhost::Image input = gradient<Pixel>(8);
    const pqhost::Image output = renderWithKernel(input, withBlend(tiles(8, 8), 2.0, 2.0), 8, 8);
    EXPECT_EQ(output.at<Pixel>(0, 0), redPixel<Pixel>(kIsFloat<Pixel> ? 38.5 : 38.0));
}

// 100 beside 201 at weight 1: 150.5, truncated (not rounded) at the integer depths.
TYPED_TEST(TileKernel, TruncatesBlendedIntegerChannels) {
    using Pixel = TypeParam;
    pqhost::Image input = sentinelImage<Pixel>(4, 4);
    fillWith<Pixel>(input,
                    [](A_long x, A_long) { return redPixel<Pixel>(x == 3 ? 201.0 : 100.0); });
    const pqhost::Image output = renderWithKernel(input, withBlend(tiles(4, 4), 1.0, 0.0), 4, 4);
    const double mean = kIsFloat<Pixel> ? 150.5 : 150.0;
    EXPECT_EQ(row<Pixel>(output, 2), redRow<Pixel>({mean, 100, 100, 201}));
}

// Any band width above 0 blends column 0 at full weight; here the right band is empty.
TYPED_TEST(TileKernel, BlendsOnlyColumnZeroWithAQuarterPixelBand) {
    using Pixel = TypeParam;
    const pqhost::Image input = gradient<Pixel>(8);
    const pqhost::Image output = renderWithKernel(input, withBlend(tiles(8, 8), 0.25, 0.0), 16, 8);
    for (A_long y = 0; y < 8; ++y) {
        std::vector<double> reds;
        for (A_long x = 0; x < 16; ++x) {
            // Column 0 meets the left neighbour's column 7: (70 + y + y) / 2.
            reds.push_back(x % 8 == 0 ? 35.0 + y : 10.0 * (x % 8) + y);
        }
        EXPECT_EQ(row<Pixel>(output, y), redRow<Pixel>(reds)) << "row " << y;
    }
}

// With blending on and no vertical bands, pixels beside a vertical seam but outside the
// top and bottom bands are plain copies; the top band still blends.
TYPED_TEST(TileKernel, LeavesVerticalSeamsAloneWithZeroBlendWidthX) {
    using Pixel = TypeParam;
    const pqhost::Image input = gradient<Pixel>(8);
    const TileRenderInfo info = withBlend(tiles(8, 8), 0.0, 2.0);
    EXPECT_TRUE(blendedColumns<Pixel>(input, info, 16, 4).empty());
    EXPECT_EQ(blendedColumns<Pixel>(input, info, 16, 0).size(), 16u);
}

// A band 2.5 wide takes columns 0, 1 and 2 on the left, but only W-2 and W-1 on the right,
// where the distance to the seam counts from 1.
TYPED_TEST(TileKernel, GivesTheRightBandOneColumnFewer) {
    using Pixel = TypeParam;
    const pqhost::Image input = gradient<Pixel>(10);
    const TileRenderInfo info = withBlend(tiles(10, 10), 2.5, 0.0);
    EXPECT_EQ(blendedColumns<Pixel>(input, info, 20, 5),
              (std::set<A_long>{0, 1, 2, 8, 9, 10, 11, 12, 18, 19}));
}

// Without blending, every output pixel is its plain sample bit for bit, float values beyond
// 0..1 included; the same holds with blending on for a pixel outside all bands.
TYPED_TEST(TileKernel, CopiesPlainSamplesBitForBit) {
    using Pixel = TypeParam;
    pqhost::Image input = sentinelImage<Pixel>(9, 7, 5);
    RandomPixels(11).fill(input);
    for (TilingMode mode :
         {TILING_REPEAT, TILING_UNFOLD, TILING_TWIST, TILING_RANDOM, TILING_SLIDE, TILING_BRICK}) {
        const bool square = mode == TILING_TWIST || mode == TILING_RANDOM;
        TileRenderInfo info = tiles(square ? 7 : 9, 7, mode);
        info.offsetX = -23;
        info.offsetY = 5;
        const pqhost::Image output = renderWithKernel(input, info, 40, 30);
        pqhost::Image expected = sentinelImage<Pixel>(40, 30);
        fillWith<Pixel>(expected, [&](A_long x, A_long y) {
            TilePoint pos{x + info.offsetX, y + info.offsetY};
            TilePoint local{};
            mapTileCoordinate(mode, pos, local, info.tileWidth, info.tileHeight);
            return input.at<Pixel>(pos.x, pos.y);
        });
        EXPECT_TRUE(imagesEqual(output, expected)) << "mode " << mode;
    }

    // Distinct pixels, so that a stray blend would show; float alpha 1.5 must stay 1.5.
    pqhost::Image bright = sentinelImage<Pixel>(8, 8);
    fillWith<Pixel>(bright, [](A_long x, A_long y) {
        if constexpr (kIsFloat<Pixel>)
            return makePixel<Pixel>(1.5, 2.0 + x, -0.5, 0.25 * y);
        else
            return redPixel<Pixel>(10.0 * x + y);
    });
    const pqhost::Image output = renderWithKernel(bright, withBlend(tiles(8, 8), 2.0, 2.0), 8, 8);
    EXPECT_EQ(output.at<Pixel>(4, 4), bright.at<Pixel>(4, 4));
}

TEST(TileKernel16, KeepsTheTopChannelValue) {
    pqhost::Image input = sentinelImage<PF_Pixel16>(8, 8);
    input.fill(PF_Pixel16{32768, 32768, 32768, 32768});
    const pqhost::Image output = renderWithKernel(input, withBlend(tiles(8, 8), 2.0, 2.0), 8, 8);
    pqhost::Image expected = sentinelImage<PF_Pixel16>(8, 8);
    expected.fill(PF_Pixel16{32768, 32768, 32768, 32768});
    EXPECT_TRUE(imagesEqual(output, expected));
}

// Blended float pixels clamp alpha to 0..1 and leave the colours as they come.
TEST(TileKernelFloat, ClampsOnlyAlphaOfBlendedPixels) {
    const struct {
        PF_PixelFloat centre, leftNeighbour, expected;
    } cases[] = {
        {{1.5f, 2.0f, 0.0f, 0.0f}, {1.5f, 4.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}},
        {{-0.5f, -1.0f, 0.0f, 0.0f}, {-0.5f, -3.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        pqhost::Image input = sentinelImage<PF_PixelFloat>(8, 8);
        fillWith<PF_PixelFloat>(input, [&](A_long x, A_long) {
            return x == 0 ? c.centre : x == 7 ? c.leftNeighbour : PF_PixelFloat{};
        });
        const pqhost::Image output =
            renderWithKernel(input, withBlend(tiles(8, 8), 2.0, 0.0), 8, 8);
        EXPECT_EQ(output.at<PF_PixelFloat>(0, 4), c.expected);
    }
}

TEST(TileKernel8, ReportsSuccessAndWritesOnlyItsOwnPixel) {
    const pqhost::Image input = gradient<PF_Pixel>(8);
    TileRenderInfo info = withBlend(tiles(8, 8), 2.0, 2.0);
    info.input = input.world();
    deriveKernelConstants(info);
    const PF_Pixel sentinel = pqhost::sentinelPixel<PF_Pixel>();
    PF_Pixel out[3] = {sentinel, sentinel, sentinel};
    EXPECT_EQ(tileKernel8(&info, 0, 0, nullptr, &out[1]), PF_Err_NONE);
    EXPECT_EQ(out[0], sentinel);
    EXPECT_EQ(out[1], (PF_Pixel{0, 38, 0, 0}));
    EXPECT_EQ(out[2], sentinel);
}

}  // namespace
