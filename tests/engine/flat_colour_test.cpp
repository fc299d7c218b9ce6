// A layer of one colour stays that colour through every tiling and every amount of blending:
// the weighted mean of equal samples is that sample, at every depth, bit for bit.
#include <gtest/gtest.h>

#include <vector>

#include "kernel_runner.h"
#include "pixel_compare.h"
#include "test_image.h"
#include "tile_coordinate.h"

namespace {

// Colours whose means come out a hair below the integer in double arithmetic at some
// weights (128 / 64 / 192 / 255 at 8 bits did), the ends of each range, and float values
// beyond 0..1 in the colour channels.
const std::vector<PF_Pixel> kColours8 = {
    {255, 128, 64, 192}, {255, 0, 1, 254}, {13, 3, 77, 200}, {0, 255, 255, 255}};
const std::vector<PF_Pixel16> kColours16 = {
    {32768, 128, 64, 192}, {32767, 16384, 1, 0}, {257, 12345, 32768, 255}};
const std::vector<PF_PixelFloat> kColoursFloat = {
    {1.0f, 0.5f, 0.1f, 0.3f}, {0.7f, -0.25f, 2.5f, 1e-3f}, {0.0f, 1.0f / 3.0f, 0.2f, 0.9f}};

const std::vector<PF_Pixel>& colours(PF_Pixel*) { return kColours8; }
const std::vector<PF_Pixel16>& colours(PF_Pixel16*) { return kColours16; }
const std::vector<PF_PixelFloat>& colours(PF_PixelFloat*) { return kColoursFloat; }

template <typename Pixel>
class FlatColour : public ::testing::Test {};
using Depths = ::testing::Types<PF_Pixel, PF_Pixel16, PF_PixelFloat>;
TYPED_TEST_SUITE(FlatColour, Depths);

// Input 30 x 20 (square modes tile 20 x 20), output 100 x 70 from (-35, -25): several
// tiles and every kind of band. Blend amounts as fractions of the quarter tile, the way the
// render derives the band widths; every mode, and values outside 1..17.
TYPED_TEST(FlatColour, ComesThroughBlendingUnchanged) {
    using Pixel = TypeParam;
    for (const Pixel& colour : colours(static_cast<Pixel*>(nullptr))) {
        pqhost::Image input = sentinelImage<Pixel>(30, 20);
        input.fill(colour);
        pqhost::Image expected = sentinelImage<Pixel>(100, 70);
        expected.fill(colour);
        for (TilingMode mode = 0; mode <= 18; ++mode) {
            const A_long side = needsSquareTiles(mode) ? 20 : 30;
            for (const double blend : {0.1, 0.37, 0.5, 0.73, 1.0}) {
                TileRenderInfo info{};
                info.tileWidth = side;
                info.tileHeight = 20;
                info.mode = mode;
                info.offsetX = -35;
                info.offsetY = -25;
                info = withBlend(info, blend * side * 0.25, blend * 20 * 0.25);
                const pqhost::Image output = renderWithKernel(input, info, 100, 70);
                EXPECT_TRUE(imagesEqual(output, expected))
                    << "mode " << mode << ", blend " << blend << ", colour "
                    << ::testing::PrintToString(colour);
            }
        }
    }
}

}  // namespace
