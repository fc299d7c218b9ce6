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
#include "test_image.h"
#include "tile_coordinate.h"

namespace {

// Positions are formed in 64 bits and wrapped to 32, as the plane wraps at its far ends.
A_long wrap(std::int64_t position) { return static_cast<A_long>(position); }

// The smoothstep in the evaluation order that the results are defined by.
double smooth(double w) { return w <= 0.0 ? 0.0 : w >= 1.0 ? 1.0 : (3.0 - (w + w)) * (w * w); }

// What one axis adds to a pixel: how far away in the plane the neighbour's sample lies, and its
// weight before smoothing. The defaults stand for a pixel outside both bands.
struct Band {
    bool active = false;
    std::int64_t offset = 0;
    double weight = 0.0;
};

// The left band mirrors across the seam: local 1 gets offset -3 and lands on -2, the neighbour's
// second column from its end. The right band counts distance from 1: local 7 of 8 gets offset 2
// and lands on 9, the neighbour's column 1. A width of 0 fails both tests, since local stays
// within 0 to size - 1, so invWidth is then unused.
Band band(A_long local, A_long size, double width, double invWidth) {
    if (local < width) return {true, -2 * std::int64_t{local} - 1, 1.0 - local * invWidth};
    const A_long distance = size - local;
    if (local > size - width) return {true, 2 * std::int64_t{distance}, 1.0 - distance * invWidth};
    return {};
}

template <typename Pixel>
double store(double value, bool alpha) {
    if constexpr (kIsFloat<Pixel>) {
        if (alpha) value = std::fmin(std::fmax(value, 0.0), 1.0);
        // The pass through float rounds the expected value to the precision a float pixel can
        // hold.
        return static_cast<double>(static_cast<float>(value));
    } else {
        // Truncated with a slack of 2^-20, so that a mean's rounding error never drops a level.
        const double top = sizeof(Pixel) == 4 ? 255.0 : 32768.0;
        // The slack is added before the clamp, so a full channel still ends at top. A mean of
        // 37.9999999 becomes 38, while 150.5 stays 150.
        return std::trunc(std::fmin(std::fmax(value + 0x1p-20, 0.0), top));
    }
}

template <typename Pixel>
Pixel referencePixel(const pqhost::Image& input, const TileRenderInfo& info, A_long x, A_long y) {
    // The sum is formed in 64 bits because an offset near INT_MAX plus x can leave the 32-bit
    // range.
    const std::int64_t px = std::int64_t{x} + info.offsetX, py = std::int64_t{y} + info.offsetY;
    // Wraps only after the band offset has been added, then maps afresh, so a neighbour's sample
    // follows the flip or turn of the tile it falls in.
    const auto sample = [&](std::int64_t sx, std::int64_t sy, TilePoint& local) {
        TilePoint pos{wrap(sx), wrap(sy)};
        mapTileCoordinate(info.mode, pos, local, info.tileWidth, info.tileHeight);
        return input.at<Pixel>(pos.x, pos.y);
    };
    TilePoint local{}, ignored{};
    const Pixel p = sample(px, py, local);
    if (!info.blendEnabled) return p;

    const Band h = band(local.x, info.tileWidth, info.blendWidthX, info.invBlendWidthX);
    const Band v = band(local.y, info.tileHeight, info.blendWidthY, info.invBlendWidthY);
    // Returns before store, which would clamp a float alpha of 1.5 to 1 in a pixel that no band
    // touches.
    if (h.weight == 0.0 && v.weight == 0.0) return p;
    // An inactive band leaves a zero pixel, which its weight of 0 then keeps out of the mean.
    const Pixel pH = h.active ? sample(px + h.offset, py, ignored) : Pixel{};
    const Pixel pV = v.active ? sample(px, py + v.offset, ignored) : Pixel{};
    const double sH = smooth(h.weight), sV = smooth(v.weight);
    const double sHV = sH * sV > 0.0 ? sH * sV : 0.0;
    const Pixel pHV = sHV > 0.0 ? sample(px + h.offset, py + v.offset, ignored) : Pixel{};

    const double r = 1.0 / (1.0 + sH + sV + sHV);
    // The centre has weight 1 and r divides by the sum of the weights: c = 20 and cH = 60 at sH =
    // 0.5 give (30 + 20) / 1.5 = 33.33. Keep the order of the terms, since floating-point sums in
    // another order can differ in the last bits.
    const auto mean = [&](double c, double cH, double cV, double cHV) {
        return (cH * sH + c + cV * sV + cHV * sHV) * r;
    };
    const auto d = [](auto channel) { return static_cast<double>(channel); };
    return makePixel<Pixel>(
        store<Pixel>(mean(d(p.alpha), d(pH.alpha), d(pV.alpha), d(pHV.alpha)), true),
        store<Pixel>(mean(d(p.red), d(pH.red), d(pV.red), d(pHV.red)), false),
        store<Pixel>(mean(d(p.green), d(pH.green), d(pV.green), d(pHV.green)), false),
        store<Pixel>(mean(d(p.blue), d(pH.blue), d(pV.blue), d(pHV.blue)), false));
}

// Gives 0 to bound - 1; bound must be above 0, as it is the divisor.
A_long below(std::mt19937& rng, A_long bound) {
    return static_cast<A_long>(rng() % static_cast<std::uint32_t>(bound));
}

// A band width of 0, a quarter pixel, the largest the driver allows, or anything between.
double randomBandWidth(std::mt19937& rng, A_long size) {
    // At a quarter of the tile per side, the two bands of an axis cannot meet.
    const double largest = size / 4.0;
    switch (rng() % 4) {
        case 0: return 0.0;
        case 1: return largest >= 0.25 ? 0.25 : largest;
        case 2: return largest;
        default: return largest * static_cast<double>(rng() % 1000) / 1000.0;
    }
}

// Half the draws fall within 64 of an end of the 32-bit range, so that output pixels and band
// offsets can cross it; the rest give -100 to 99.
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
    // The seed is fixed and differs by depth, so each depth gets its own sequence of rounds.
    std::mt19937 rng(2024u + sizeof(Pixel));
    RandomPixels pixels(sizeof(Pixel));
    for (int round = 0; round < 400; ++round) {
        const A_long width = 1 + below(rng, 14), height = 1 + below(rng, 14);
        pqhost::Image input = sentinelImage<Pixel>(width, height, below(rng, 8));
        pixels.fill(input);

        // Gives -1 to 18, which takes in values without a layout of their own.
        const TilingMode mode = below(rng, 20) - 1;
        const bool square = needsSquareTiles(mode);
        // The shorter side keeps a square tile inside the input, so mapped positions can be read
        // directly.
        const A_long side = width < height ? width : height;
        // Zeroed, so the one round in five that skips withBlend runs with blending off.
        TileRenderInfo info{};
        info.tileWidth = square ? side : width;
        info.tileHeight = square ? side : height;
        info.mode = mode;
        info.offsetX = randomOffset(rng);
        info.offsetY = randomOffset(rng);
        if (rng() % 5 != 0) {
            info = withBlend(info, randomBandWidth(rng, info.tileWidth),
                             randomBandWidth(rng, info.tileHeight));
        }

        const A_long outWidth = 1 + below(rng, 40), outHeight = 1 + below(rng, 40);
        const pqhost::Image output = renderWithKernel(input, info, outWidth, outHeight);
        pqhost::Image expected = sentinelImage<Pixel>(outWidth, outHeight);
        fillWith<Pixel>(
            expected, [&](A_long x, A_long y) { return referencePixel<Pixel>(input, info, x, y); });
        // Stops at the first mismatch and prints the drawn values needed to rebuild that round by
        // hand.
        ASSERT_TRUE(imagesEqual(output, expected))
            << "round " << round << ", mode " << mode << ", input " << width << " x " << height
            << ", tile " << info.tileWidth << " x " << info.tileHeight << ", bands "
            << info.blendWidthX << " / " << info.blendWidthY << ", offset " << info.offsetX << ", "
            << info.offsetY;
        ASSERT_TRUE(output.paddingIntact());
    }
}

}  // namespace
