// The kernel against a deliberately plain reference over random inputs, modes, tile sizes,
// band widths and offsets (near the ends of the 32-bit plane too), at every depth.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

#include "kernel_runner.h"
#include "kernel_test_pixels.h"
#include "pixel_compare.h"
#include "random_pixels.h"
#include "scalar_reference.h"
#include "test_image.h"
#include "tile_coordinate.h"

namespace {

// Reads the input at whatever position the mapping returns, without a bounds check here, so the
// tile in info must fit inside the input.
template <typename Pixel>
Pixel referencePixel(const pqhost::Image& input, const TileRenderInfo& info, A_long x, A_long y) {
    return scalarReferencePixel<Pixel>(
        info, [&](A_long sx, A_long sy) { return input.at<Pixel>(sx, sy); }, x, y);
}

// Draws from 0 to bound - 1. The bound must be above zero, since the remainder is taken by it.
A_long below(std::mt19937& rng, A_long bound) {
    return static_cast<A_long>(rng() % static_cast<std::uint32_t>(bound));
}

// A band width of 0, a quarter pixel, the largest the driver allows, or anything between.
double randomBandWidth(std::mt19937& rng, A_long size) {
    // A tile 14 wide gives 3.5, and a tile 1 wide gives 0.25, so the quarter pixel still fits the
    // smallest tile.
    const double largest = size / 4.0;
    switch (rng() % 4) {
        case 0: return 0.0;
        case 1: return largest >= 0.25 ? 0.25 : largest;
        case 2: return largest;
        default: return largest * static_cast<double>(rng() % 1000) / 1000.0;
    }
}

// Half the draws lie within 63 of an end of the 32-bit range, so adding an output column of up to
// 39 can pass INT_MAX and exercise the wrap. The rest fall in -100 to 99.
A_long randomOffset(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0: return INT_MIN + below(rng, 64);
        case 1: return INT_MAX - below(rng, 64);
        default: return below(rng, 200) - 100;
    }
}

template <typename Pixel>
class TileKernelReference : public ::testing::Test {};
using Depths = ::testing::Types<PF_Pixel, PF_Pixel16, PF_PixelFloat>;
TYPED_TEST_SUITE(TileKernelReference, Depths);

TYPED_TEST(TileKernelReference, MatchesThePlainReference) {
    using Pixel = TypeParam;
    // A fixed seed per pixel size makes a failing round repeatable, while each depth gets its own
    // sequence.
    std::mt19937 rng(2024u + sizeof(Pixel));
    RandomPixels pixels(sizeof(Pixel));
    for (int round = 0; round < 400; ++round) {
        const A_long width = 1 + below(rng, 14), height = 1 + below(rng, 14);
        pqhost::Image input = sentinelImage<Pixel>(width, height, below(rng, 8));
        pixels.fill(input);

        // Modes run from -1 to 18.
        const TilingMode mode = below(rng, 20) - 1;
        const bool square = needsSquareTiles(mode);
        // The shorter side keeps a square tile inside the input: 9 x 5 pixels give a 5 x 5 tile.
        const A_long side = width < height ? width : height;
        TileRenderInfo info{};
        info.tileWidth = square ? side : width;
        info.tileHeight = square ? side : height;
        info.mode = mode;
        info.offsetX = randomOffset(rng);
        info.offsetY = randomOffset(rng);
        // About one round in five keeps the zeroed blend fields and so checks plain tiling.
        if (rng() % 5 != 0) {
            info = withBlend(info, randomBandWidth(rng, info.tileWidth),
                             randomBandWidth(rng, info.tileHeight));
        }

        // Up to 40 pixels against tiles of at most 14, so many outputs cross several seams.
        const A_long outWidth = 1 + below(rng, 40), outHeight = 1 + below(rng, 40);
        const pqhost::Image output = renderWithKernel(input, info, outWidth, outHeight);
        pqhost::Image expected = sentinelImage<Pixel>(outWidth, outHeight);
        fillWith<Pixel>(
            expected, [&](A_long x, A_long y) { return referencePixel<Pixel>(input, info, x, y); });
        ASSERT_TRUE(imagesEqual(output, expected))
            << "round " << round << ", mode " << mode << ", input " << width << " x " << height
            << ", tile " << info.tileWidth << " x " << info.tileHeight << ", bands "
            << info.blendWidthX << " / " << info.blendWidthY << ", offset " << info.offsetX << ", "
            << info.offsetY;
        // Checked apart from the pixels, to catch writes that land outside the image's rows.
        ASSERT_TRUE(output.paddingIntact());
    }
}

}  // namespace
