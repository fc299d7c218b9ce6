// The comparison that other suites trust to catch unwritten pixels and stray writes.
#include <gtest/gtest.h>

#include "pixel_compare.h"
#include "test_image.h"

namespace {

// The float sentinel is a NaN, so comparing unwritten with itself passes only because bits are
// compared; the float operator == would call it unequal.
TEST(ImagesEqual, TellsANanSentinelFromAValueAndSignedZeros) {
    pqhost::Image written = sentinelImage<PF_PixelFloat>(2, 2);
    const pqhost::Image unwritten = sentinelImage<PF_PixelFloat>(2, 2);
    fillWith<PF_PixelFloat>(written, [](A_long, A_long) { return PF_PixelFloat{}; });
    EXPECT_FALSE(imagesEqual(unwritten, written));
    EXPECT_TRUE(imagesEqual(unwritten, unwritten));

    pqhost::Image negativeZero = sentinelImage<PF_PixelFloat>(2, 2);
    fillWith<PF_PixelFloat>(negativeZero, [](A_long, A_long) {
        // Only the sign bit of alpha differs from the zeros in written.
        return PF_PixelFloat{-0.0f, 0.0f, 0.0f, 0.0f};
    });
    EXPECT_FALSE(imagesEqual(negativeZero, written));
}

TEST(ImagesEqual, ComparesThroughEachImagesOwnRowbytes) {
    pqhost::Image narrow = sentinelImage<PF_Pixel>(3, 2, 0);
    // Each row of 12 pixel bytes is followed by 36 of padding here and by none in narrow, so one
    // shared row step would misread the second row.
    pqhost::Image wide = sentinelImage<PF_Pixel>(3, 2, 9);
    const auto pattern = [](A_long x, A_long y) {
        return PF_Pixel{255, static_cast<A_u_char>(x), static_cast<A_u_char>(y), 7};
    };
    fillWith<PF_Pixel>(narrow, pattern);
    fillWith<PF_Pixel>(wide, pattern);
    EXPECT_TRUE(imagesEqual(narrow, wide));
    // The last pixel, one channel, by one: the smallest difference at the far corner.
    wide.at<PF_Pixel>(2, 1).blue = 8;
    EXPECT_FALSE(imagesEqual(narrow, wide));
    EXPECT_FALSE(imagesEqual(narrow, sentinelImage<PF_Pixel>(3, 3)));
    EXPECT_FALSE(imagesEqual(narrow, sentinelImage<PF_Pixel16>(3, 2)));
}

}  // namespace
