// The helpers that other suites trust to catch unwritten pixels and stray writes.
#include <gtest/gtest.h>

#include "pixel_compare.h"
#include "test_image.h"

namespace {

TEST(TestImage, PadsRowsAndStartsAsTheSentinel) {
    TestImageFloat image(5, 2, 3);
    EXPECT_EQ(image.rowbytes(), 8 * 16);
    EXPECT_EQ(pixelAt<PF_PixelFloat>(image.world(), 4, 1), sentinelPixel<PF_PixelFloat>());
    EXPECT_TRUE(image.paddingIntact());
    // One pixel past the end of row 0 is padding.
    (&image.at(4, 0))[1].red = 0.0f;
    EXPECT_FALSE(image.paddingIntact());
}

TEST(ImagesEqual, TellsANanSentinelFromAValueAndSignedZeros) {
    TestImageFloat written(2, 2), unwritten(2, 2);
    written.fillWith([](A_long, A_long) { return PF_PixelFloat{0.0f, 0.0f, 0.0f, 0.0f}; });
    EXPECT_FALSE(imagesEqual(unwritten, written));
    EXPECT_TRUE(imagesEqual(unwritten, unwritten));

    TestImageFloat negativeZero(2, 2);
    negativeZero.fillWith([](A_long, A_long) { return PF_PixelFloat{-0.0f, 0.0f, 0.0f, 0.0f}; });
    EXPECT_FALSE(imagesEqual(negativeZero, written));
}

TEST(ImagesEqual, ComparesThroughEachImagesOwnRowbytes) {
    TestImage8 narrow(3, 2, 0), wide(3, 2, 9);
    const auto pattern = [](A_long x, A_long y) {
        return PF_Pixel{255, static_cast<A_u_char>(x), static_cast<A_u_char>(y), 7};
    };
    narrow.fillWith(pattern);
    wide.fillWith(pattern);
    EXPECT_TRUE(imagesEqual(narrow, wide));
    wide.at(2, 1).blue = 8;
    EXPECT_FALSE(imagesEqual(narrow, wide));
    EXPECT_FALSE(imagesEqual(narrow, TestImage8(3, 3)));
}

TEST(FillSentinel, FillsEveryPixelAndLeavesThePadding) {
    TestImage16 image(4, 3, 2);
    image.fillWith([](A_long, A_long) { return PF_Pixel16{1, 2, 3, 4}; });
    fillSentinel<PF_Pixel16>(image.world());
    TestImage16 fresh(4, 3);
    EXPECT_TRUE(imagesEqual(image, fresh));
    EXPECT_TRUE(image.paddingIntact());
}

}  // namespace
