// Our OpenFX host's own behaviour, through a small copying plug-in built beside the tests.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "ofx_multithread.h"
#include "ofx_property.h"
#include "pqofx/pqofx.h"

namespace {

using pqofx::Components;
using pqofx::HostImage;
using pqofx::PixelDepth;
using pqofx::RowOrder;

// Every byte of a pixel a function of its position, so that a misplaced row or column shows.
void fillByPosition(HostImage& image) {
    // Coordinates drive the pattern, not memory order: pixelAddress() absorbs the row direction,
    // so two images with the same bounds get equal pixels whichever way their rows run. The 0x7F
    // mask clears each byte's high bit, so no float made of these bytes has an all-ones exponent,
    // and none is a NaN or an infinity.
    const OfxRectI& b = image.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            std::byte* pixel = image.pixelAddress(x, y);
            for (std::size_t i = 0; i < image.pixelBytes(); ++i) {
                pixel[i] = static_cast<std::byte>((x * 31 + y * 7 + static_cast<int>(i)) & 0x7F);
            }
        }
    }
}

// The status starts as a failure, so a createInstance() that never writes it fails the check. The
// check is EXPECT because ASSERT needs a function returning void; a null instance therefore still
// reaches the caller. Callers declare the plugin first, so that the instance is destroyed before
// it.
std::unique_ptr<pqofx::Instance> copyInstance(pqofx::Plugin& plugin) {
    OfxStatus status = kOfxStatFailed;
    auto instance = plugin.createInstance(kOfxImageEffectContextFilter, status);
    EXPECT_EQ(status, kOfxStatReplyDefault);  // it keeps nothing per instance
    return instance;
}

using WindowCase = std::tuple<PixelDepth, RowOrder, RowOrder>;
// The parameter holds the depth, then the source's row order, then the output's.
class HostImages : public ::testing::TestWithParam<WindowCase> {};

// The source's region starts off the origin and rows run either way in memory; the plug-in
// copies a window through the images' own bounds and strides.
TEST_P(HostImages, CopiesAWindowThroughBoundsAndStrides) {
    const auto [depth, sourceOrder, outputOrder] = GetParam();
    pqofx::Plugin plugin(COPY_PLUGIN_PATH);
    // Stops here on a failed load, before an instance is asked of the plug-in.
    ASSERT_EQ(plugin.loadStatus(), kOfxStatOK);
    auto instance = copyInstance(plugin);
    ASSERT_NE(instance, nullptr);

    // 17 by 11 pixels. The window below is 10 by 8 and leaves a border on every side (2 columns
    // left, 5 right, 2 rows below, 1 above), so a write past any edge of it lands on a pixel that
    // is compared.
    const OfxRectI bounds{-3, 5, 14, 16};
    HostImage source(depth, Components::kRGBA, bounds, sourceOrder);
    source.fillSentinel();
    fillByPosition(source);
    HostImage output(depth, Components::kRGBA, bounds, outputOrder);
    output.fillSentinel();
    // Taken after the sentinel fill and before the render: the reference for the pixels outside
    // the window.
    const HostImage untouched = output;
    instance->connectSource(&source);

    const OfxRectI window{-1, 7, 9, 15};
    ASSERT_EQ(instance->render({}, window, output), kOfxStatOK);
    for (int y = bounds.y1; y < bounds.y2; ++y) {
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            // Both rectangles are half-open: column -1 and row 7 belong to the window, column 9
            // and row 15 do not.
            const bool inside = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
            const HostImage& expected = inside ? source : untouched;
            // Compares bytes rather than channel values, so one rule serves all three depths and a
            // float must arrive bit for bit.
            ASSERT_EQ(std::memcmp(output.pixelAddress(x, y), expected.pixelAddress(x, y),
                                  output.pixelBytes()),
                      0)
                << "pixel " << x << "," << y;
        }
    }
    EXPECT_TRUE(output.paddingIntact());
    // Each case loads its own plugin, so the counts belong to this single render: every image
    // fetched must also have been given back.
    const pqofx::ImageCounts counts = plugin.host().imageCounts();
    EXPECT_EQ(counts.fetched, 2u);
    EXPECT_EQ(counts.released, 2u);
}

// 3 depths by 2 source orders by 2 output orders make 12 cases, so copies between opposite row
// orders are covered in both directions.
INSTANTIATE_TEST_SUITE_P(
    EveryDepthAndRowOrder, HostImages,
    ::testing::Combine(::testing::Values(PixelDepth::kByte, PixelDepth::kShort, PixelDepth::kFloat),
                       ::testing::Values(RowOrder::kBottomUp, RowOrder::kTopDown),
                       ::testing::Values(RowOrder::kBottomUp, RowOrder::kTopDown)),
    [](const ::testing::TestParamInfo<WindowCase>& c) {
        const auto order = [](RowOrder o) {
            return o == RowOrder::kBottomUp ? "BottomUp" : "TopDown";
        };
        // The suffix must be unique per case and hold only letters, digits and underscores, as in
        // OfxBitDepthByte_FromBottomUp_IntoTopDown. The leading std::string makes each + a
        // concatenation.
        return std::string(pqofx::depthProperty(std::get<0>(c.param))) + "_From" +
               order(std::get<1>(c.param)) + "_Into" + order(std::get<2>(c.param));
    });

TEST(HostImage, TopDownRowsRunBackwardsFromTheBottomRow) {
    HostImage image(PixelDepth::kByte, Components::kRGBA, {2, 3, 5, 7}, RowOrder::kTopDown, 8);
    // 3 columns of 4 bytes plus the 8 bytes of padding asked for make 20; the sign says that the
    // next row up lies earlier in memory.
    EXPECT_EQ(image.rowBytes(), -(3 * 4 + 8));
    // data() is the address of pixel (x1, y1), the bottom row, which a top-down image stores last;
    // it is not the lowest address of the buffer.
    EXPECT_EQ(image.data(), image.pixelAddress(2, 3));
    EXPECT_EQ(image.pixelAddress(2, 4), image.pixelAddress(2, 3) + image.rowBytes());
    EXPECT_LT(image.pixelAddress(2, 6), image.pixelAddress(2, 3));  // the top row comes first
    // x2 and y2 are exclusive, so column 5 is already outside, as is row 2 below y1 = 3.
    EXPECT_THROW(image.pixelAddress(5, 3), std::out_of_range);
    EXPECT_THROW(image.pixelAddress(2, 2), std::out_of_range);
}

// An image may come and go at one address in another format: the clip says what is bound now.
TEST(Host, TheSourceClipDescribesTheImageBoundNow) {
    pqofx::Plugin plugin(COPY_PLUGIN_PATH);
    auto instance = copyInstance(plugin);
    // The reference is taken once and read after every connect, so the clip's property set has to
    // be updated in place rather than replaced.
    const pqofx::PropertySet& clip =
        instance->effect().findClip(kOfxImageEffectSimpleSourceClipName)->properties();
    EXPECT_EQ(clip.getInt(kOfxImageClipPropConnected), 0);
    // emplace() destroys the old image and builds the next in the same storage, so each image has
    // the address of the last. A host that told images apart by pointer would go on reporting the
    // first depth.
    std::optional<HostImage> image;
    for (const PixelDepth depth : {PixelDepth::kByte, PixelDepth::kFloat, PixelDepth::kShort}) {
        image.emplace(depth, Components::kRGBA, OfxRectI{0, 0, 2, 2});
        instance->connectSource(&*image, 2.0);
        EXPECT_EQ(clip.getString(kOfxImageEffectPropPixelDepth), pqofx::depthProperty(depth));
        EXPECT_EQ(clip.getDouble(kOfxImagePropPixelAspectRatio), 2.0);
        EXPECT_EQ(clip.getInt(kOfxImageClipPropConnected), 1);
    }
    // A null source disconnects the clip.
    instance->connectSource(nullptr);
    EXPECT_EQ(clip.getInt(kOfxImageClipPropConnected), 0);
}

TEST(Host, AnOmittedSuiteIsNotHandedOut) {
    // Leaving out one suite must not hide the others. The plug-in then refuses to load, which
    // shows in loadStatus() and not as an exception.
    pqofx::Plugin plugin(COPY_PLUGIN_PATH, {.omittedSuites = {kOfxMultiThreadSuite}});
    EXPECT_EQ(plugin.host().fetchSuite(kOfxMultiThreadSuite, 1), nullptr);
    EXPECT_NE(plugin.host().fetchSuite(kOfxPropertySuite, 1), nullptr);
    EXPECT_EQ(plugin.loadStatus(), kOfxStatErrMissingHostFeature);
}

TEST(Host, AnImageIsReleasedOnceAndOnlyByItsHandle) {
    pqofx::Plugin plugin(COPY_PLUGIN_PATH);
    auto instance = copyInstance(plugin);
    HostImage source(PixelDepth::kByte, Components::kRGBA, {0, 0, 2, 2});
    instance->connectSource(&source);
    // The test calls the suite's functions itself, as a plug-in would, so that it can pass handles
    // that the copying plug-in never would.
    const auto* suite = static_cast<const OfxImageEffectSuiteV1*>(
        plugin.host().fetchSuite(kOfxImageEffectSuite, 1));
    OfxImageClipHandle clip = nullptr;
    ASSERT_EQ(suite->clipGetHandle(instance->effect().handle(), kOfxImageEffectSimpleSourceClipName,
                                   &clip, nullptr),
              kOfxStatOK);
    OfxPropertySetHandle image = nullptr;
    ASSERT_EQ(suite->clipGetImage(clip, 0.0, nullptr, &image), kOfxStatOK);
    // A real property set of this host, but not that of a fetched image: being a valid handle is
    // not enough to be released.
    EXPECT_EQ(suite->clipReleaseImage(instance->effect().properties().handle()),
              kOfxStatErrBadHandle);
    EXPECT_EQ(suite->clipReleaseImage(image), kOfxStatOK);
    // The first release ended the handle's life. The refused calls must not count either, hence
    // one release below after three attempts.
    EXPECT_EQ(suite->clipReleaseImage(image), kOfxStatErrBadHandle);
    EXPECT_EQ(plugin.host().imageCounts().fetched, 1u);
    EXPECT_EQ(plugin.host().imageCounts().released, 1u);

    instance->connectSource(&source, 1.0, std::nullopt, pqofx::ImageFault::kNoImage);
    // Starts as a non-null handle, so the null check below proves that the failing call cleared
    // it.
    image = instance->effect().properties().handle();
    EXPECT_EQ(suite->clipGetImage(clip, 0.0, nullptr, &image), kOfxStatFailed);
    EXPECT_EQ(image, nullptr);
}

TEST(PropertySuite, AnswersTheStandardsStatusCodes) {
    pqofx::Host host;
    const auto* suite =
        static_cast<const OfxPropertySuiteV1*>(host.fetchSuite(kOfxPropertySuite, 1));
    ASSERT_NE(suite, nullptr);
    pqofx::PropertySet open;
    // A closed set accepts only the names defined on it; an open one creates a property on its
    // first set.
    pqofx::PropertySet closed(pqofx::PropertySet::Additions::kClosed);
    closed.define("Size", std::vector<int>{3, 4});
    int value = 0;
    double real = 0;
    EXPECT_EQ(suite->propSetInt(open.handle(), "New", 0, 7), kOfxStatOK);
    // "New" holds one value by now, so index 2 would leave a gap at 1. Index 0 was accepted just
    // above.
    EXPECT_EQ(suite->propSetInt(open.handle(), "New", 2, 7), kOfxStatErrBadIndex);
    EXPECT_EQ(suite->propSetInt(closed.handle(), "New", 0, 7), kOfxStatErrUnknown);
    EXPECT_EQ(suite->propGetInt(closed.handle(), "Size", 1, &value), kOfxStatOK);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(suite->propGetInt(closed.handle(), "Size", 2, &value), kOfxStatErrBadIndex);
    // The property exists but holds ints: a wrong type is a value error, not an unknown name.
    EXPECT_EQ(suite->propGetDouble(closed.handle(), "Size", 0, &real), kOfxStatErrValue);
    EXPECT_EQ(suite->propGetInt(closed.handle(), "Missing", 0, &value), kOfxStatErrUnknown);
    EXPECT_EQ(suite->propSetInt(closed.handle(), "Size", 0, 9), kOfxStatOK);
    // Reset restores the value given to define(), 3, and not the 9 just written.
    EXPECT_EQ(suite->propReset(closed.handle(), "Size"), kOfxStatOK);
    EXPECT_EQ(closed.getInt("Size"), 3);

    // Gives a non-null address that was never a property set's; it must be refused just as null
    // is.
    int notASet = 0;
    const auto foreign = reinterpret_cast<OfxPropertySetHandle>(&notASet);
    EXPECT_EQ(suite->propGetInt(foreign, "New", 0, &value), kOfxStatErrBadHandle);
    EXPECT_EQ(suite->propGetInt(nullptr, "New", 0, &value), kOfxStatErrBadHandle);
}

struct PixelBoundsCase {
    const char* name;
    OfxRectD region;
    // Used for both axes.
    double scale;
    double pixelAspect;
    OfxRectI bounds;
};

// Every pixel that the region touches, the edges that fall on whole pixels exactly there even
// where the scale is inexact in binary, and unbounded edges held to the int range.
const PixelBoundsCase kPixelBoundsCases[] = {
    {"FullScale", {-3, -2, 13, 9}, 1.0, 1.0, {-3, -2, 13, 9}},
    {"ThirdScaleRoundsOutwards", {-4, -7, 13, 11}, 1.0 / 3, 1.0, {-2, -3, 5, 4}},
    {"ThirdScaleOnWholePixels", {-3, -6, 12, 9}, 1.0 / 3, 1.0, {-1, -2, 4, 3}},
    {"ScaleInexactInBinary", {-49, 0, 98, 49 * 7}, 1.0 / 49, 1.0, {-1, 0, 2, 7}},
    {"PixelAspectTwo", {-6, 0, 26, 8}, 0.5, 2.0, {-2, 0, 7, 4}},
    {"Unbounded", {-1e12, -1e12, 1e12, 1e12}, 1.0, 1.0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
};

TEST(Coordinates, ARegionCoversThePixelsItTouches) {
    for (const PixelBoundsCase& c : kPixelBoundsCases) {
        SCOPED_TRACE(c.name);
        const OfxRectI b = pqofx::pixelBounds(c.region, {c.scale, c.scale}, c.pixelAspect);
        EXPECT_EQ(b.x1, c.bounds.x1);
        EXPECT_EQ(b.y1, c.bounds.y1);
        EXPECT_EQ(b.x2, c.bounds.x2);
        EXPECT_EQ(b.y2, c.bounds.y2);
    }
    // Every whole pixel at 1/N, in canonical units N times as many, is itself.
    for (int n = 1; n <= 64; ++n) {
        for (int pixel = -40; pixel <= 40; ++pixel) {
            // Divides by the rounded 1.0 / n instead of multiplying by n, so the rounding error of
            // the scale is in the input too.
            const double canonical = static_cast<double>(pixel) / (1.0 / n);
            // All four edges coincide, so x1 rounds down and x2 rounds up from the same number. An
            // error just below the pixel would pull x1 down by one, an error just above would push
            // x2 up by one; both must come back as the pixel.
            const OfxRectI b = pqofx::pixelBounds({canonical, canonical, canonical, canonical},
                                                  {1.0 / n, 1.0 / n}, 1.0);
            ASSERT_EQ(b.x1, pixel) << n;
            ASSERT_EQ(b.x2, pixel) << n;
        }
    }
}

TEST(Bundle, TheBinaryLiesInTheFolderOfTheSystem) {
    // The file inside takes the bundle's name without ".bundle". The expected folder ties this
    // test to 64-bit Linux.
    EXPECT_EQ(pqofx::bundleBinary("/usr/OFX/Plugins/Parquell.ofx.bundle"),
              "/usr/OFX/Plugins/Parquell.ofx.bundle/Contents/Linux-x86-64/Parquell.ofx");
}

TEST(Bundle, AMissingBinaryIsNamed) {
    // Written as try and catch because the message is examined too. A missing file throws from the
    // constructor, unlike a plug-in that loads and then refuses the host, which loadStatus()
    // reports.
    try {
        pqofx::Plugin plugin("/nonexistent/Parquell.ofx");
        FAIL() << "loaded a missing binary";
    } catch (const pqofx::BinaryError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/Parquell.ofx"), std::string::npos);
    }
}

}  // namespace
