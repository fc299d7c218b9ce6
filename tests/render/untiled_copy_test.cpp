// The rectangles of the untiled mode's copy: the input placed at (dx, dy), both rectangles
// clipped together so that the source stays in the input and the destination in the output.
#include <gtest/gtest.h>

#include <optional>

#include "render_test_util.h"
#include "untiled_render.h"

namespace {

// One placement of the input and the pair of rectangles it must give, as left, top, right, bottom
// with right and bottom exclusive.
struct CopyCase {
    const char* name;
    bool smart;
    std::int64_t dx;
    std::int64_t dy;
    PF_LRect extentHint;  // smart only
    A_long outputWidth;
    A_long outputHeight;
    // Empty when no pixel of the placed input falls inside the output, so there is nothing to
    // copy.
    std::optional<CopyRects> expected;
};

// Input 100 x 50 throughout.
// clang-format off
const CopyCase kCopyCases[] = {
    {"classic inside", false, 10, 5, {}, 120, 60, CopyRects{{0, 0, 100, 50}, {10, 5, 110, 55}}},
    {"classic past the capped edge", false, 10, 5, {}, 100, 60,
     CopyRects{{0, 0, 90, 50}, {10, 5, 100, 55}}},
    {"classic before the origin", false, -20, -5, {}, 100, 60,
     CopyRects{{20, 5, 100, 50}, {0, 0, 80, 45}}},
    {"classic wholly outside", false, 120, 0, {}, 120, 60, std::nullopt},
    {"smart inside", true, 10, 5, {0, 0, 100, 50}, 120, 60,
     CopyRects{{0, 0, 100, 50}, {10, 5, 110, 55}}},
    {"smart clipped by the output", true, 10, 5, {0, 0, 100, 50}, 100, 60,
     CopyRects{{0, 0, 90, 50}, {10, 5, 100, 55}}},
    {"smart hint beyond the input", true, 10, 5, {0, 0, 300, 200}, 400, 400,
     CopyRects{{0, 0, 100, 50}, {10, 5, 110, 55}}},
    {"smart empty hint copies the overlap", true, 10, 5, {0, 0, 0, 0}, 60, 30,
     CopyRects{{0, 0, 50, 25}, {10, 5, 60, 30}}},
    {"smart empty hint far away", true, 500, 5, {0, 0, 0, 0}, 60, 30, std::nullopt},
};
// clang-format on

class UntiledCopy : public ::testing::TestWithParam<CopyCase> {};

// What is cut from one rectangle is cut from the other, so the copy never scales. With dx 10 and
// an output 100 wide, the place 10..110 ends at 100 and the source at 90; with dx -20 the source
// starts at 20 and the destination at 0.
TEST_P(UntiledCopy, ClipsSourceAndDestinationTogether) {
    const CopyCase& c = GetParam();
    PF_EffectWorld input{};
    input.width = 100;
    input.height = 50;
    input.extent_hint = c.extentHint;
    PF_EffectWorld output{};
    output.width = c.outputWidth;
    output.height = c.outputHeight;
    // The place is in output coordinates. The smart path takes it from the hint, which may be
    // larger than the input: 300 x 200 still has to copy only 100 x 50.
    const Rect64 placed = c.smart ? offsetRect(toRect64(c.extentHint), c.dx, c.dy)
                                  : offsetRect(imageBounds(input), c.dx, c.dy);

    const std::optional<CopyRects> rects =
        untiledCopyRects(InputPlacement{c.dx, c.dy, placed}, c.smart, input, output);

    // Has to be an ASSERT: it ends the test on a mismatch, so c.expected is known to hold a value
    // wherever it is dereferenced below.
    ASSERT_EQ(rects.has_value(), c.expected.has_value());
    if (rects) {
        EXPECT_EQ(rects->source, c.expected->source);
        EXPECT_EQ(rects->destination, c.expected->destination);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UntiledCopy, ::testing::ValuesIn(kCopyCases), CaseName());

}  // namespace
