/*
 * Compares pixels and images by their bytes and words the failures. The overload for pqhost images
 * checks the depths and picks the pixel type, then the template checks the sizes and walks both
 * images through pixelAt. Both it and the operators rest on sameBits, so EXPECT_EQ on a pixel and
 * imagesEqual on an image agree about what is equal.
 */
#include "pixel_compare.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

template <typename Pixel>
bool sameBits(const Pixel& a, const Pixel& b) {
    return std::memcmp(&a, &b, sizeof(Pixel)) == 0;
}

// The unary plus promotes an 8-bit channel to int; without it the stream would write 65 as the
// letter A.
template <typename Pixel>
void printChannels(const Pixel& pixel, std::ostream* os) {
    *os << "{a " << +pixel.alpha << ", r " << +pixel.red << ", g " << +pixel.green << ", b "
        << +pixel.blue << "}";
}

// Nine significant digits are enough to tell any two different floats apart, so a reported
// mismatch doesn't print two equal numbers unless they are NaNs.
std::string floatText(PF_FpShort value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

constexpr int kMismatchesShown = 5;

// The pixel at (x, y), found through the image's rowbytes.
template <typename Pixel>
Pixel pixelAt(const PF_EffectWorld& world, A_long x, A_long y) {
    const auto* row = reinterpret_cast<const unsigned char*>(world.data) +
                      std::int64_t{y} * std::int64_t{world.rowbytes};
    Pixel pixel;
    // Copied out byte by byte, which asks nothing of the row's alignment for Pixel.
    std::memcpy(&pixel, row + std::int64_t{x} * static_cast<std::int64_t>(sizeof(Pixel)),
                sizeof pixel);
    return pixel;
}

}  // namespace

// These stand in the global namespace, that of the pixel types, because GoogleTest finds
// operator== and PrintTo by argument-dependent lookup.
bool operator==(const PF_Pixel& a, const PF_Pixel& b) { return sameBits(a, b); }
bool operator==(const PF_Pixel16& a, const PF_Pixel16& b) { return sameBits(a, b); }
bool operator==(const PF_PixelFloat& a, const PF_PixelFloat& b) { return sameBits(a, b); }

void PrintTo(const PF_Pixel& pixel, std::ostream* os) { printChannels(pixel, os); }
void PrintTo(const PF_Pixel16& pixel, std::ostream* os) { printChannels(pixel, os); }
void PrintTo(const PF_PixelFloat& pixel, std::ostream* os) {
    *os << "{a " << floatText(pixel.alpha) << ", r " << floatText(pixel.red) << ", g "
        << floatText(pixel.green) << ", b " << floatText(pixel.blue) << "}";
}

template <typename Pixel>
::testing::AssertionResult imagesEqual(const PF_EffectWorld& actual,
                                       const PF_EffectWorld& expected) {
    // Must come before the loops: they run over the size of actual and would read past a smaller
    // expected.
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure()
               << "size " << actual.width << " x " << actual.height << ", expected "
               << expected.width << " x " << expected.height;
    }
    std::ostringstream shown;
    long mismatches = 0;
    for (A_long y = 0; y < actual.height; ++y) {
        for (A_long x = 0; x < actual.width; ++x) {
            const Pixel got = pixelAt<Pixel>(actual, x, y);
            const Pixel want = pixelAt<Pixel>(expected, x, y);
            if (sameBits(got, want)) continue;
            // Every mismatch is counted but only the first five are printed: with 7 differing
            // pixels the text says 7 and lists 5.
            if (mismatches++ < kMismatchesShown) {
                shown << "\n  (" << x << ", " << y << "): ";
                PrintTo(got, &shown);
                shown << ", expected ";
                PrintTo(want, &shown);
            }
        }
    }
    // Two images of the same size without pixels also end here, as equal.
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << mismatches << " of " << std::int64_t{actual.width} * actual.height << " pixels differ"
           << shown.str();
}

template ::testing::AssertionResult imagesEqual<PF_Pixel>(const PF_EffectWorld&,
                                                          const PF_EffectWorld&);
template ::testing::AssertionResult imagesEqual<PF_Pixel16>(const PF_EffectWorld&,
                                                            const PF_EffectWorld&);
template ::testing::AssertionResult imagesEqual<PF_PixelFloat>(const PF_EffectWorld&,
                                                               const PF_EffectWorld&);

::testing::AssertionResult imagesEqual(const pqhost::Image& actual, const pqhost::Image& expected) {
    // Must precede the comparison, which reads both images as the pixel type of actual; another
    // depth would be read with the wrong pixel size.
    if (actual.depth() != expected.depth()) {
        return ::testing::AssertionFailure()
               << "depth " << pqhost::depthName(actual.depth()) << ", expected "
               << pqhost::depthName(expected.depth());
    }
    // The lambda's argument serves only for its type.
    return pqhost::withPixelType(actual.depth(), [&](auto pixel) {
        return imagesEqual<decltype(pixel)>(*actual.world(), *expected.world());
    });
}
