// Where the frame lies and which pixels a render makes: regions of definition with a
// non-square pixel aspect and a source off the origin, renders at reduced scales, render
// windows alone and at once, and the frames that equal their source.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "effect_pair.h"
#include "pixel_compare.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;
using pqofx::RowOrder;

constexpr int kRepeat = 0;
constexpr int kTurnCw = 11;

class Geometry : public WithEffectPair<::testing::Test> {};

void expectRect(const OfxRectD& actual, const OfxRectD& expected) {
    EXPECT_EQ(actual.x1, expected.x1);
    EXPECT_EQ(actual.y1, expected.y1);
    EXPECT_EQ(actual.x2, expected.x2);
    EXPECT_EQ(actual.y2, expected.y2);
}

// With pixels twice as wide as high, the horizontal amounts count twice in canonical
// coordinates; the source's offset carries over, and the picture is the module's.
TEST_F(Geometry, RegionOfDefinitionAtPixelAspectTwoFromAnOffsetSource) {
    pair->apply({kTurnCw, 37.5, 5, 3, 4, 7});
    const OfxRectI bounds{10, -6, 22, 14};
    const HostImage source = randomOfxImage(PixelDepth::kFloat, bounds, RowOrder::kBottomUp, 7);
    pair->instance().connectSource(&source, 2.0);
    expectRect(pair->regionOfDefinition(), {20.0 - 6, -6.0 - 4, 44.0 + 10, 14.0 + 7});

    const HostImage frame = pair->renderOfx(PixelDepth::kFloat, RowOrder::kBottomUp, {}, 2.0);
    EXPECT_EQ(frame.bounds().x1, 7);
    EXPECT_EQ(frame.bounds().y1, -10);
    EXPECT_TRUE(imagesEqual(aeImageOf(frame), pair->renderAex(aeImageOf(source))));
}

// At half and quarter scale each amount is truncated as the module truncates it, and the
// frame of the reduced source is the module's frame at that downsampling.
TEST_F(Geometry, ReducedScalesRenderTheModulesReducedFrames) {
    pair->apply({kRepeat, 100.0, 9, 6, 3, 11});
    const OfxRectI full{0, 0, 16, 12};
    const HostImage source = randomOfxImage(PixelDepth::kByte, full, RowOrder::kTopDown, 11);
    for (const int divisor : {2, 4}) {
        SCOPED_TRACE(divisor);
        const double scale = 1.0 / divisor;
        const pqhost::Image reduced = pqhost::downsample(aeImageOf(source), divisor);
        const HostImage scaledSource =
            ofxImageOf(reduced, {0, 0, 16 / divisor, 12 / divisor}, RowOrder::kTopDown);
        pair->instance().connectSource(&scaledSource, 1.0, pqofx::canonicalRegion(full, 1.0));
        const pqofx::ActionArgs args{0.0, {scale, scale}};
        const OfxRectI bounds = pair->renderBounds(args);
        EXPECT_EQ(bounds.x1, -6 / divisor);
        EXPECT_EQ(bounds.x2, 16 / divisor + 9 / divisor);
        EXPECT_EQ(bounds.y1, -3 / divisor);
        EXPECT_EQ(bounds.y2, 12 / divisor + 11 / divisor);
        const HostImage frame = pair->renderOfx(PixelDepth::kByte, RowOrder::kTopDown, args);
        EXPECT_TRUE(imagesEqual(aeImageOf(frame), pair->renderAex(aeImageOf(source), divisor)));
    }
}

// Random windows, each rendered alone into a fresh output, are the whole frame's pixels
// there and leave every other pixel untouched; windows that tile the frame, rendered on
// several threads at once into one output, make the whole frame.
TEST_F(Geometry, RenderWindowsAloneAndAtOnceEqualOneWholeRender) {
    pair->apply({15, 100.0, 7, 5, 6, 4});  // Brick, whose seams blend
    const HostImage source =
        randomOfxImage(PixelDepth::kFloat, {0, 0, 13, 9}, RowOrder::kBottomUp, 3);
    pair->instance().connectSource(&source);
    const HostImage whole = pair->renderOfx(PixelDepth::kFloat, RowOrder::kBottomUp);
    const OfxRectI b = whole.bounds();

    std::mt19937 random(5);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int trial = 0; trial < 20; ++trial) {
        const int x1 = between(b.x1, b.x2 - 1), y1 = between(b.y1, b.y2 - 1);
        const OfxRectI window{x1, y1, between(x1 + 1, b.x2), between(y1 + 1, b.y2)};
        HostImage part(PixelDepth::kFloat, pqofx::Components::kRGBA, b, RowOrder::kTopDown);
        part.fillSentinel();
        const HostImage untouched = part;
        ASSERT_EQ(pair->instance().render({}, window, part), kOfxStatOK);
        for (int y = b.y1; y < b.y2; ++y) {
            for (int x = b.x1; x < b.x2; ++x) {
                const bool inside =
                    x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
                const HostImage& expected = inside ? whole : untouched;
                ASSERT_EQ(std::memcmp(part.pixelAddress(x, y), expected.pixelAddress(x, y),
                                      part.pixelBytes()),
                          0)
                    << "pixel " << x << "," << y << " of window trial " << trial;
            }
        }
    }

    std::vector<int> columns{b.x1, between(b.x1 + 1, b.x2 - 1), b.x2};
    std::vector<int> rows{b.y1, between(b.y1 + 1, b.y2 - 2), 0, b.y2};
    rows[2] = between(rows[1] + 1, b.y2 - 1);
    HostImage together(PixelDepth::kFloat, pqofx::Components::kRGBA, b, RowOrder::kBottomUp);
    together.fillSentinel();
    std::vector<std::thread> threads;
    std::vector<OfxStatus> statuses(6, kOfxStatFailed);
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
            const OfxRectI window{columns[c], rows[r], columns[c + 1], rows[r + 1]};
            OfxStatus& status = statuses[r * 2 + c];
            threads.emplace_back(
                [&, window] { status = pair->instance().render({}, window, together); });
        }
    }
    for (std::thread& thread : threads) thread.join();
    for (const OfxStatus status : statuses) EXPECT_EQ(status, kOfxStatOK);
    EXPECT_TRUE(together.samePixels(whole));
    const pqofx::ImageCounts counts = ofxPlugin().host().imageCounts();
    EXPECT_EQ(counts.fetched, counts.released);
}

struct IdentityCase {
    const char* name;
    EffectSettings settings;
    int width;
    int height;
    double scale;
    bool identity;
};

// The output equals the source where nothing grows, no seam blends and the mode shows the
// source in its place; a turning mode on a wide source shows its square only.
const IdentityCase kIdentityCases[] = {
    {"NothingToDo", {kRepeat, 0.0, 0, 0, 0, 0}, 8, 5, 1.0, true},
    {"Expanded", {kRepeat, 0.0, 1, 0, 0, 0}, 8, 5, 1.0, false},
    {"Blended", {kRepeat, 37.5, 0, 0, 0, 0}, 8, 5, 1.0, false},
    {"UntiledAndBlended", {10, 100.0, 0, 0, 0, 0}, 8, 5, 1.0, true},
    {"TurnedWide", {kTurnCw, 0.0, 0, 0, 0, 0}, 8, 5, 1.0, false},
    {"TurnedSquare", {kTurnCw, 0.0, 0, 0, 0, 0}, 6, 6, 1.0, true},
    {"AmountsBelowAPixelAtQuarterScale", {kRepeat, 0.0, 3, 3, 3, 3}, 8, 8, 0.25, true},
    // 13 x 12 is 4.33 x 4 pixels at 1/3: 5 x 4 in a host that rounds outwards, whose square
    // is not all of it, square in one that rounds to the nearest.
    {"EdgeInsideAPixelAtThirdScale", {kTurnCw, 0.0, 0, 0, 0, 0}, 13, 12, 1.0 / 3, false},
    {"WholePixelsAtThirdScale", {kTurnCw, 0.0, 0, 0, 0, 0}, 12, 12, 1.0 / 3, true},
};

TEST_F(Geometry, IsIdentityWhereTheOutputIsTheSource) {
    for (const IdentityCase& c : kIdentityCases) {
        SCOPED_TRACE(c.name);
        pair->apply(c.settings);
        const HostImage source =
            randomOfxImage(PixelDepth::kByte, {0, 0, c.width, c.height}, RowOrder::kBottomUp, 1);
        pair->instance().connectSource(&source);
        std::string clip;
        OfxTime time = -1.0;
        const OfxStatus status = pair->instance().isIdentity({0.0, {c.scale, c.scale}},
                                                             {0, 0, c.width, c.height}, clip, time);
        if (c.identity) {
            EXPECT_EQ(status, kOfxStatOK);
            EXPECT_EQ(clip, kOfxImageEffectSimpleSourceClipName);
            EXPECT_EQ(time, 0.0);
        } else {
            EXPECT_EQ(status, kOfxStatReplyDefault);
        }
    }
}

}  // namespace
