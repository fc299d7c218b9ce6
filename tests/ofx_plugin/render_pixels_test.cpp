/*
 * Runs renderPixels() on images built in memory and compares the bytes it leaves. Each test makes
 * a source and an output with makeImage(), fills the source from a fixed seed and checks every
 * output pixel, inside the window and outside it. Without blending, expectedPixel() gives an
 * independent answer for each mode. With blending there is no such reference, so the threaded
 * renders are held to the result of a single-threaded one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "render_action.h"
#include "tile_coordinate.h"
#include "tiling_mode_table.h"
#include "tiling_options.h"

namespace {

// A host image: rows stored bottom-up (rowBytes > 0) or top-down (rowBytes < 0), padded, with
// every byte of the padding and of unwritten pixels a sentinel.
struct HostImage {
    // Owns the memory that pixels.data points into. Moving the struct keeps that pointer good,
    // since a moved vector hands over its buffer; a copy's pointer would still lead to the
    // original's bytes.
    std::vector<unsigned char> bytes;
    ImagePixels pixels;

    unsigned char* at(int x, int y) {
        // The offset is computed in signed arithmetic because rowBytes may be negative. No bounds
        // are checked: x and y must lie inside the image.
        return pixels.data + std::ptrdiff_t{y - pixels.bounds.y1} * pixels.rowBytes +
               std::ptrdiff_t{x - pixels.bounds.x1} * static_cast<std::ptrdiff_t>(bytesPerPixel());
    }
    std::size_t bytesPerPixel() const { return pixelBytes(pixels.depth); }
};

constexpr unsigned char kSentinel = 0xA5;

HostImage makeImage(const OfxRectI& bounds, SampleDepth depth, bool storedTopDown) {
    const int width = bounds.x2 - bounds.x1;
    const int height = bounds.y2 - bounds.y1;
    // Three pixels of padding end every row. A float image 7 pixels wide has a stride of (7 + 3) *
    // 16 = 160 bytes.
    const auto stride =
        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(width + 3) * pixelBytes(depth));
    HostImage image;
    image.bytes.assign(static_cast<std::size_t>(stride * height), kSentinel);
    unsigned char* first = image.bytes.data();
    // data must point at the bottom row, y1, which top-down storage puts last: with 5 rows of 160
    // bytes it starts 640 bytes in. An empty image has no last row to move to.
    if (storedTopDown && height > 0) first += (height - 1) * stride;
    image.pixels = {first, bounds, storedTopDown ? -stride : stride, depth};
    return image;
}

void fillRandom(HostImage& image, unsigned seed) {
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    for (int y = image.pixels.bounds.y1; y < image.pixels.bounds.y2; ++y) {
        for (int x = image.pixels.bounds.x1; x < image.pixels.bounds.x2; ++x) {
            unsigned char* pixel = image.at(x, y);
            if (image.pixels.depth == SampleDepth::Float) {
                // Over-bright and negative values too: a copy keeps them all.
                std::uniform_real_distribution<float> value(-0.5f, 1.5f);
                for (int c = 0; c < 4; ++c) {
                    const float v = value(random);
                    std::memcpy(pixel + 4 * c, &v, 4);
                }
            } else {
                for (std::size_t b = 0; b < image.bytesPerPixel(); ++b) {
                    pixel[b] = static_cast<unsigned char>(random());
                }
            }
        }
    }
}

// Which source pixel the tiling shows at an output pixel, worked out directly in the
// other host's orientation: columns from the source's left, rows down from its top row.
const unsigned char* expectedPixel(HostImage& source, TilingMode mode, int x, int y) {
    // The source must not be empty. Its top row, y2 - 1, counts as row 0 and rows grow downwards:
    // for a source from -2 to 3, y = 2 is row 0 and y = 3 is row -1, in the tile above. The
    // mapping replaces the position with one inside the source, and the same subtraction turns its
    // row back.
    const OfxRectI& s = source.pixels.bounds;
    A_long tileWidth = s.x2 - s.x1;
    A_long tileHeight = s.y2 - s.y1;
    // These modes tile the square at the source's top left, its side the shorter of the two.
    if (tileShapeOf(mode) == TileShape::Square)
        tileWidth = tileHeight = std::min(tileWidth, tileHeight);
    TilePoint position{x - s.x1, (s.y2 - 1) - y};
    TilePoint local;
    mapTileCoordinate(mode, position, local, tileWidth, tileHeight);
    return source.at(s.x1 + position.x, (s.y2 - 1) - position.y);
}

bool inside(const OfxRectI& r, int x, int y) {
    return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
}

struct Layout {
    const char* name;
    OfxRectI source;
    OfxRectI output;
    // May reach beyond the output; only the part they share is rendered.
    OfxRectI window;
};

// The source off the origin, the output around it, and windows inside and across it.
constexpr Layout kLayouts[] = {
    {"landscape, whole output", {3, -2, 10, 3}, {-4, -6, 17, 9}, {-4, -6, 17, 9}},
    {"portrait, a window", {0, 0, 4, 9}, {-5, -5, 12, 16}, {-2, 1, 7, 13}},
    {"one pixel", {2, 2, 3, 3}, {0, 0, 5, 4}, {0, 0, 5, 4}},
    {"window beyond the output is held to it", {0, 0, 6, 6}, {0, 0, 9, 9}, {-3, 4, 20, 30}},
};

TEST(RenderPixels, EveryModeShowsTheTilingInTheOtherHostsOrientation) {
    for (const Layout& layout : kLayouts) {
        for (const SampleDepth depth :
             {SampleDepth::Byte, SampleDepth::Short, SampleDepth::Float}) {
            for (const bool topDown : {false, true}) {
                for (const TilingMode mode : kTilingOptions) {
                    SCOPED_TRACE(::testing::Message()
                                 << layout.name << " depth " << static_cast<int>(depth)
                                 << " top-down " << topDown << " mode " << mode);
                    HostImage source = makeImage(layout.source, depth, topDown);
                    fillRandom(source, static_cast<unsigned>(mode));
                    // Stored the opposite way round to the source, so copying rows in memory order
                    // would turn the picture upside down.
                    HostImage output = makeImage(layout.output, depth, !topDown);
                    // With no blending every output pixel is an exact copy of a source pixel or
                    // black, so comparing bytes is enough.
                    const EffectSettings settings{mode, {}, 0.0};
                    ASSERT_EQ(renderPixels(settings, source.pixels, output.pixels, layout.window,
                                           nullptr),
                              kOfxStatOK);

                    const std::size_t bytes = output.bytesPerPixel();
                    const std::vector<unsigned char> sentinel(bytes, kSentinel);
                    const std::vector<unsigned char> black(bytes, 0);
                    for (int y = layout.output.y1; y < layout.output.y2; ++y) {
                        for (int x = layout.output.x1; x < layout.output.x2; ++x) {
                            const unsigned char* want = nullptr;
                            // Comes first: outside the window the sentinel must survive in every
                            // mode.
                            if (!inside(layout.window, x, y)) {
                                want = sentinel.data();
                            } else if (mode != TILING_NONE) {
                                want = expectedPixel(source, mode, x, y);
                            } else {
                                // Untiled: the source in its place, transparent black around.
                                want = inside(layout.source, x, y) ? source.at(x, y) : black.data();
                            }
                            ASSERT_EQ(std::memcmp(output.at(x, y), want, bytes), 0)
                                << "at " << x << ", " << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(RenderPixels, AnEmptySourceClearsTheWindow) {
    // Zero columns by 4 rows: no pixel to show, though the padding still gives the image some
    // memory.
    HostImage source = makeImage({4, 4, 4, 8}, SampleDepth::Float, false);
    HostImage output = makeImage({0, 0, 6, 6}, SampleDepth::Float, false);
    const EffectSettings settings{TILING_REPEAT, {}, 1.0};
    ASSERT_EQ(renderPixels(settings, source.pixels, output.pixels, {1, 1, 5, 5}, nullptr),
              kOfxStatOK);
    const std::vector<unsigned char> black(16, 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inWindow = x >= 1 && x < 5 && y >= 1 && y < 5;
            // Checks both directions at once: black inside the window, and not black outside,
            // where the sentinel must remain.
            EXPECT_EQ(std::memcmp(output.at(x, y), black.data(), 16) == 0, inWindow)
                << x << ", " << y;
        }
    }
}

// The host's threads, each running its band at once; or a host that cannot start them.
OfxStatus runOnThreads(OfxThreadFunctionV1* function, unsigned int count, void* arg) {
    std::vector<std::thread> threads;
    for (unsigned int index = 0; index < count; ++index) {
        threads.emplace_back(function, index, count, arg);
    }
    // All threads are joined before returning: the caller may rely on every band being finished,
    // and arg has to outlive them.
    for (std::thread& thread : threads) thread.join();
    return kOfxStatOK;
}

// Never calls the function, so the render has to do all the work itself and still succeed.
OfxStatus refuseThreads(OfxThreadFunctionV1*, unsigned int, void*) { return kOfxStatFailed; }

// A fixed answer, so the number of processors reported does not depend on the machine running the
// test.
OfxStatus sevenCpus(unsigned int* count) {
    *count = 7;
    return kOfxStatOK;
}

TEST(RenderPixels, BandsOnTheHostsThreadsMatchOneThread) {
    // The entries left unset are null, so the render can call only the two assigned here.
    OfxMultiThreadSuiteV1 threaded{};
    threaded.multiThread = runOnThreads;
    threaded.multiThreadNumCPUs = sevenCpus;
    OfxMultiThreadSuiteV1 failing = threaded;
    failing.multiThread = refuseThreads;

    const OfxRectI sourceBounds{-3, 5, 37, 45};
    const OfxRectI outputBounds{-40, -30, 80, 90};
    const OfxRectI window{-35, -20, 70, 85};
    for (const SampleDepth depth : {SampleDepth::Byte, SampleDepth::Short, SampleDepth::Float}) {
        for (const TilingMode mode : {TILING_REPEAT, TILING_ROSETTE, TILING_BRICK}) {
            SCOPED_TRACE(::testing::Message()
                         << "depth " << static_cast<int>(depth) << " mode " << mode);
            HostImage source = makeImage(sourceBounds, depth, false);
            fillRandom(source, 7);
            // A blend of 0.5 makes the render compute seam pixels instead of only copying, so a
            // band that handled its edge rows differently would show.
            const EffectSettings settings{mode, {}, 0.5};
            HostImage alone = makeImage(outputBounds, depth, false);
            ASSERT_EQ(renderPixels(settings, source.pixels, alone.pixels, window, nullptr),
                      kOfxStatOK);
            for (const OfxMultiThreadSuiteV1* suite : {&threaded, &failing}) {
                HostImage banded = makeImage(outputBounds, depth, false);
                ASSERT_EQ(renderPixels(settings, source.pixels, banded.pixels, window, suite),
                          kOfxStatOK);
                // Compares the whole buffers, padding and pixels outside the window included, so a
                // stray write by any band shows too.
                EXPECT_EQ(banded.bytes, alone.bytes);
            }
        }
    }
}

}  // namespace
