// Host images: padded rows, the world record of each depth, zero sizes, typed access, copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pqhost/image.h"

namespace {

using pqhost::Depth;
using pqhost::Image;

TEST(Image, WorldOfEachDepthHasPaddedRowsWholeExtentAndDeepFlagFor16BitsOnly) {
    struct Case {
        Depth depth;
        A_long pixelBytes;
        A_long flags;
    };
    for (const Case c : {Case{Depth::k8, 4, 0}, Case{Depth::k16, 8, PF_WorldFlag_DEEP},
                         Case{Depth::kFloat, 16, 0}}) {
        const Image image(c.depth, 7, 3);
        const PF_EffectWorld& world = *image.world();
        EXPECT_EQ(world.rowbytes, 7 * c.pixelBytes + Image::kDefaultRowPadding);
        EXPECT_EQ(world.world_flags, c.flags);
        EXPECT_EQ(world.width, 7);
        EXPECT_EQ(world.height, 3);
        EXPECT_EQ(world.extent_hint.right, 7);
        EXPECT_EQ(world.extent_hint.bottom, 3);
        EXPECT_EQ(world.origin_x, 0);
        EXPECT_NE(world.data, nullptr);
    }
    EXPECT_EQ(Image(Depth::k8, 7, 3, 0).rowbytes(), 28);
}

TEST(Image, RejectsNegativeSizesAndMisalignedPadding) {
    EXPECT_THROW(Image(Depth::k8, -1, 3), std::invalid_argument);
    EXPECT_THROW(Image(Depth::k8, 3, -1), std::invalid_argument);
    // Rows of 3 * 4 + 6 = 18 bytes would start row 1 off the pixel's 4-byte grid.
    EXPECT_THROW(Image(Depth::k8, 3, 3, 6), std::invalid_argument);
    // The size is valid in itself, but a row of 0x7FFFFFFF pixels of 16 bytes is about 32 GiB,
    // more than a 32-bit rowbytes can hold; hence the other exception type.
    EXPECT_THROW(Image(Depth::kFloat, 0x7FFFFFFF, 1), std::length_error);
}

TEST(Image, ZeroSizedImagesOwnNoPixelsAndStaySafeToUse) {
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        Image image(Depth::kFloat, w, h);
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.world()->data, nullptr);
        image.fillSentinel();
        EXPECT_TRUE(image.samePixels(Image(image)));
        // Cropping clips to the image and keeps the other side of a zero size: 5 x 0 stays 5 wide
        // although the rectangle asks for 10.
        EXPECT_EQ(image.crop(PF_LRect{0, 0, 10, 10}).width(), w);
    }
}

TEST(Image, TypedAccessChecksThePixelTypeAndTheBounds) {
    Image image(Depth::k16, 4, 2);
    image.at<PF_Pixel16>(3, 1) = PF_Pixel16{1, 2, 3, 4};
    EXPECT_EQ(image.row<PF_Pixel16>(1)[3].blue, 4);
    // std::out_of_range derives from std::logic_error, so the pixel asked for is inside the image;
    // only the wrong type can make this throw.
    EXPECT_THROW(image.at<PF_Pixel>(0, 0), std::logic_error);
    EXPECT_THROW(image.at<PF_Pixel16>(4, 0), std::out_of_range);
    EXPECT_THROW(image.at<PF_Pixel16>(0, -1), std::out_of_range);
}

TEST(Image, SentinelIsNoValueARenderWrites) {
    Image deep(Depth::k16, 2, 2);
    deep.fillSentinel();
    EXPECT_GT(deep.at<PF_Pixel16>(1, 1).alpha, PF_MAX_CHAN16);
    Image flt(Depth::kFloat, 2, 2);
    flt.fillSentinel();
    EXPECT_TRUE(std::isnan(flt.at<PF_PixelFloat>(1, 1).red));
    EXPECT_TRUE(flt.samePixels(flt));  // NaN compares equal bit for bit
    // Not the NaN that arithmetic makes, so a computed NaN never passes as unwritten.
    const float computed = std::numeric_limits<float>::quiet_NaN();
    Image made(Depth::kFloat, 2, 2);
    made.fill(PF_PixelFloat{computed, computed, computed, computed});
    EXPECT_FALSE(made.samePixels(flt));
}

TEST(Image, SentinelFillsThePaddingAndShowsAWriteBeyondARow) {
    Image image(Depth::kFloat, 5, 2, 48);
    // A new image's padding does not hold the sentinel yet, so paddingIntact means something only
    // after fillSentinel.
    EXPECT_FALSE(image.paddingIntact());
    image.fillSentinel();
    EXPECT_TRUE(image.paddingIntact());
    // One pixel past the end of row 0 is padding.
    (&image.at<PF_PixelFloat>(4, 0))[1].red = 0.0f;
    // at() throws beyond the row, hence the step by pointer above; the row's pixels end at byte 80
    // and the write lands in the 48 bytes after them.
    EXPECT_FALSE(image.paddingIntact());
}

TEST(Image, CopiesAreDeepAndCropsKeepTheirPlace) {
    Image image(Depth::k8, 4, 3);
    image.fill(PF_Pixel{1, 1, 1, 1});
    image.at<PF_Pixel>(2, 1) = PF_Pixel{9, 9, 9, 9};
    image.setOrigin(10, 20);
    Image copy = image;
    EXPECT_NE(copy.world()->data, image.world()->data);
    EXPECT_TRUE(copy.samePixels(image));
    copy.at<PF_Pixel>(0, 0).red = 7;
    EXPECT_FALSE(copy.samePixels(image));

    // The rectangle reaches past the 4 x 3 image and is cut to it: 4 - 2 = 2 wide, 3 - 1 = 2 high.
    // The origin moves along with the crop, from (10, 20) to (12, 21).
    const Image crop = image.crop(PF_LRect{2, 1, 9, 9});
    EXPECT_EQ(crop.width(), 2);
    EXPECT_EQ(crop.height(), 2);
    EXPECT_EQ(crop.at<PF_Pixel>(0, 0).red, 9);
    EXPECT_EQ(crop.world()->origin_x, 12);
    EXPECT_EQ(crop.world()->origin_y, 21);

    Image moved = std::move(copy);
    EXPECT_EQ(moved.at<PF_Pixel>(0, 0).red, 7);
    EXPECT_EQ(copy.width(), 0);  // NOLINT(bugprone-use-after-move): moved-from is 0 x 0
}

}  // namespace

// An image that cannot be allocated is named with its size, in the unit that shows it.
TEST(Image, AnAllocationFailureNamesTheSizeInAUnitThatShowsIt) {
    const struct {
        Depth depth;
        // Passed to the failure on its own, so the text must show this number and not one worked
        // out from the 4000x3000 size.
        std::size_t bytes;
        // Units are powers of 1024, rounded to one decimal: 48,000,000 bytes / 1024^2 = 45.8 MiB,
        // and 1500 / 1024 = 1.5 KiB. The 400 bytes, less than 1 KiB, are shown whole, and GiB goes
        // on past 1024.
        const char* needs;
    } cases[] = {
        {Depth::k8, 4000ull * 3000 * 4, "needs 45.8 MiB"},
        {Depth::kFloat, 16064ull * 16064 * 16, "needs 3.8 GiB"},
        {Depth::k16, 30000ull * 30000 * 8 * 200, "needs 1341.1 GiB"},
        {Depth::k8, 1500, "needs 1.5 KiB"},
        {Depth::k8, 400, "needs 400 bytes"},
    };
    for (const auto& c : cases) {
        const std::string message =
            pqhost::ImageAllocationFailure(4000, 3000, c.depth, c.bytes).what();
        EXPECT_NE(message.find(c.needs), std::string::npos) << message;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(message.rfind("out of memory: a 4000x3000 image of ", 0), 0u) << message;
    }
}
