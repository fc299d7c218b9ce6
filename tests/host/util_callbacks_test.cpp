// fill, copy and the ansi callbacks. Rectangles are checked against both images: one that
// reaches outside an image, or two of unequal sizes, is an error and nothing is written.
#include <gtest/gtest.h>

#include <optional>

#include "fake_effect.h"

namespace {

using pqhost::Depth;
using pqhost::Image;
using pqhost::RawCommand;

// Calls copy (input to output) or fill (output) with the rectangles and colour it is given.
struct UtilEffect {
    // An empty optional reaches the callback as a null rectangle, which the cases below use to
    // mean the whole image.
    std::optional<PF_Rect> srcRect;
    std::optional<PF_Rect> dstRect;
    std::optional<PF_Pixel> color;
    bool doFill = false;
    bool copyOntoItself = false;

    PF_Err operator()(PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef* params[],
                      PF_LayerDef* output, void*) {
        // Other commands succeed before params or output is read, because only the render command
        // is sent with images to work on.
        if (cmd != PF_Cmd_RENDER) {
            return PF_Err_NONE;
        }
        // The pointer refers to this object's own member, so the rectangle stays valid for the
        // length of the callback.
        PF_Rect* dst = dstRect ? &*dstRect : nullptr;
        // With no colour set the callback gets null, which the fill test expects to give
        // transparent black.
        if (doFill) {
            return in->utils->fill(in->effect_ref, color ? &*color : nullptr, dst, output);
        }
        // When copying an image onto itself, params is not read at all, so that case can be sent
        // without an input image.
        PF_EffectWorld* src = copyOntoItself ? output : &params[0]->u.ld;
        return in->utils->copy(in->effect_ref, src, output, srcRect ? &*srcRect : nullptr, dst);
    }
};

Image numbered(Depth depth, A_long w, A_long h) {
    Image image(depth, w, h);
    for (A_long y = 0; y < h; ++y) {
        for (A_long x = 0; x < w; ++x) {
            // The value is the pixel's row-major position. In a 4 x 3 image, (1, 2) gets 2 * 4 + 1
            // = 9. The cast keeps 8 bits, so values stay distinct only up to 256 pixels.
            const auto v = static_cast<A_u_char>(y * w + x);
            if (depth == Depth::k8) {
                image.at<PF_Pixel>(x, y) = PF_Pixel{v, v, v, v};
            } else {
                // Anything that is not k8 is written as 16-bit pixels, so a float image must not
                // be asked for here.
                image.at<PF_Pixel16>(x, y) = PF_Pixel16{v, v, v, v};
            }
        }
    }
    return image;
}

// Runs one render command and returns its error. The command holds pointers to the caller's
// images, so the result is read from `output` afterwards; `input` may be null when the effect does
// not read it.
PF_Err send(UtilEffect fx, const Image* input, Image& output) {
    pqhost::Effect effect = fake::effect(fx);
    RawCommand raw;
    raw.input = input;
    raw.output = &output;
    return effect.sendCommand(PF_Cmd_RENDER, raw).err;
}

// Right and bottom are exclusive: {1, 1, 4, 3} is 3 x 2 and just touches the input's far edges.
// The inverted pair agrees in size (-2 wide each) and is still an error, while the empty pair (0 x
// 2 each) succeeds and writes nothing.
TEST(Copy, RectanglesOutsideEitherImageOrOfUnequalSizeAreErrorsAndWriteNothing) {
    struct Case {
        const char* what;
        std::optional<PF_Rect> src;
        std::optional<PF_Rect> dst;
        PF_Err expected;
    };
    // Input 4 x 3, output 6 x 5.
    const Case cases[] = {
        {"inside both", PF_Rect{1, 1, 4, 3}, PF_Rect{3, 2, 6, 4}, PF_Err_NONE},
        {"whole input onto a rectangle", std::nullopt, PF_Rect{2, 2, 6, 5}, PF_Err_NONE},
        {"source past the input's right", PF_Rect{2, 0, 5, 2}, PF_Rect{0, 0, 3, 2},
         PF_Err_BAD_CALLBACK_PARAM},
        {"source above the input", PF_Rect{0, -1, 2, 1}, PF_Rect{0, 0, 2, 2},
         PF_Err_BAD_CALLBACK_PARAM},
        {"destination past the output's bottom", PF_Rect{0, 0, 2, 3}, PF_Rect{0, 3, 2, 6},
         PF_Err_BAD_CALLBACK_PARAM},
        {"destination left of the output", PF_Rect{0, 0, 2, 2}, PF_Rect{-1, 0, 1, 2},
         PF_Err_BAD_CALLBACK_PARAM},
        {"whole input onto the larger output", std::nullopt, std::nullopt,
         PF_Err_BAD_CALLBACK_PARAM},
        {"unequal sizes", PF_Rect{0, 0, 2, 2}, PF_Rect{0, 0, 3, 2}, PF_Err_BAD_CALLBACK_PARAM},
        {"inverted rectangles", PF_Rect{2, 0, 0, 2}, PF_Rect{4, 0, 2, 2},
         PF_Err_BAD_CALLBACK_PARAM},
        {"empty rectangles", PF_Rect{1, 1, 1, 3}, PF_Rect{5, 0, 5, 2}, PF_Err_NONE},
    };
    const Image input = numbered(Depth::k8, 4, 3);
    for (const Case& c : cases) {
        // Each case gets a fresh output, so pixels copied by an earlier case cannot hide a missing
        // or stray write.
        Image output(Depth::k8, 6, 5);
        output.fillSentinel();
        const Image before = output;
        UtilEffect fx;
        fx.srcRect = c.src;
        fx.dstRect = c.dst;
        ASSERT_EQ(send(fx, &input, output), c.expected) << c.what;
        // A missing rectangle is replaced by the whole image, 4 x 3 for the input and 6 x 5 for
        // the output, to match what null means to the callback.
        const PF_Rect s = c.src.value_or(PF_Rect{0, 0, 4, 3});
        const PF_Rect d = c.dst.value_or(PF_Rect{0, 0, 6, 5});
        for (A_long y = 0; y < 5; ++y) {
            for (A_long x = 0; x < 6; ++x) {
                // For the empty rectangle this asks for x >= 5 and x < 5, so no pixel is expected
                // to change even though the call succeeds.
                const bool copied = c.expected == PF_Err_NONE && x >= d.left && x < d.right &&
                                    y >= d.top && y < d.bottom;
                // Shifts the position from the destination rectangle to the source rectangle. In
                // the first case output (3, 2) comes from input (3 - 3 + 1, 2 - 2 + 1) = (1, 1),
                // which holds 5.
                const PF_Pixel want =
                    copied ? input.at<PF_Pixel>(x - d.left + s.left, y - d.top + s.top)
                           : before.at<PF_Pixel>(x, y);
                // One channel is enough for copied pixels, because `numbered` puts the same value
                // in all four.
                ASSERT_EQ(output.at<PF_Pixel>(x, y).red, want.red)
                    << c.what << " at " << x << "," << y;
            }
        }
    }
}

// The source columns 0 to 3 land on columns 1 to 4 of the same row. A plain left-to-right copy
// would read pixels it had already overwritten and spread the first value along the row; the row
// must end as 0, 0, 1, 2, 3.
TEST(Copy, OverlappingRectanglesOfOneImageAndMismatchedDepths) {
    Image image = numbered(Depth::k8, 5, 1);
    UtilEffect fx;
    fx.copyOntoItself = true;
    fx.srcRect = PF_Rect{0, 0, 4, 1};
    fx.dstRect = PF_Rect{1, 0, 5, 1};
    ASSERT_EQ(send(fx, nullptr, image), PF_Err_NONE);
    for (A_long x = 1; x < 5; ++x) {
        EXPECT_EQ(image.at<PF_Pixel>(x, 0).red, x - 1);
    }

    const Image deep = numbered(Depth::k16, 5, 1);
    Image output(Depth::k8, 5, 1);
    // Both images are 5 x 1 and no rectangles are given, so the depth is the only thing that
    // differs and the only reason to refuse.
    EXPECT_EQ(send(UtilEffect{}, &deep, output), PF_Err_BAD_CALLBACK_PARAM);
}

TEST(Fill, WholeImageTransparentBlackOrAColourInARectangleAtItsDepth) {
    Image flt(Depth::kFloat, 3, 2);
    flt.fillSentinel();
    // Neither colour nor rectangle is set, so the fill covers the whole image with zeros.
    UtilEffect clear;
    clear.doFill = true;
    ASSERT_EQ(send(clear, nullptr, flt), PF_Err_NONE);
    // This image is never written: the comparison relies on a new Image starting out as zeros.
    Image zero(Depth::kFloat, 3, 2);
    EXPECT_TRUE(flt.samePixels(zero));

    Image deep(Depth::k16, 4, 3);
    deep.fillSentinel();
    UtilEffect paint;
    paint.doFill = true;
    // The members are in the order alpha, red, green, blue, so red is 128 and blue is 1.
    paint.color = PF_Pixel{255, 128, 0, 1};
    // Covers columns 1 and 2 of rows 1 and 2, so (2, 2) is its last pixel, while (0, 1) and (3, 2)
    // lie just outside its left and right edges.
    paint.dstRect = PF_Rect{1, 1, 3, 3};
    ASSERT_EQ(send(paint, nullptr, deep), PF_Err_NONE);
    const PF_Pixel16 inside = deep.at<PF_Pixel16>(2, 2);
    EXPECT_EQ(inside.alpha, 32768);
    EXPECT_EQ(inside.red, 16448);  // 128 * 32768 / 255, rounded
    EXPECT_EQ(inside.green, 0);
    // 1 * 32768 / 255 is about 128.502, so this value tells rounding from truncation, which would
    // give 128.
    EXPECT_EQ(inside.blue, 129);
    // Pixels outside the rectangle still hold the sentinel.
    EXPECT_EQ(deep.at<PF_Pixel16>(0, 1).alpha, 0xA5A5);
    EXPECT_EQ(deep.at<PF_Pixel16>(3, 2).alpha, 0xA5A5);
}

TEST(Fill, ARectangleOutsideTheImageIsAnErrorAndWritesNothing) {
    // Against a 4 x 3 image the first rectangle ends one column too far right and the second
    // starts one column too far left. The third stays within the image but is inverted, with top 2
    // past bottom 1.
    for (const PF_Rect rect : {PF_Rect{0, 0, 5, 1}, PF_Rect{-1, 0, 1, 1}, PF_Rect{0, 2, 1, 1}}) {
        Image image(Depth::k8, 4, 3);
        image.fillSentinel();
        const Image before = image;
        UtilEffect fx;
        fx.doFill = true;
        fx.dstRect = rect;
        EXPECT_EQ(send(fx, nullptr, image), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_TRUE(image.samePixels(before));
    }
}

TEST(FillAndCopy, InjectedErrorsAreReturnedAndNothingIsWritten) {
    const Image input = numbered(Depth::k8, 2, 2);
    for (const bool doFill : {true, false}) {
        // The positional values leave both rectangles and the colour empty and set doFill;
        // copyOntoItself keeps its default, so the copy reads the input.
        pqhost::Effect effect =
            fake::effect(UtilEffect{std::nullopt, std::nullopt, std::nullopt, doFill});
        Image output(Depth::k8, 2, 2);
        output.fillSentinel();
        const Image before = output;
        RawCommand raw;
        raw.input = &input;
        raw.output = &output;
        (doFill ? raw.options.faults.fill_error : raw.options.faults.copy_error) =
            PF_Err_OUT_OF_MEMORY;
        const auto result = effect.sendCommand(PF_Cmd_RENDER, raw);
        EXPECT_EQ(result.err, PF_Err_OUT_OF_MEMORY);
        // The failed call is still recorded, which shows that the error came from the callback
        // under test.
        EXPECT_EQ(doFill ? result.fills.size() : result.copies.size(), 1u);
        EXPECT_TRUE(output.samePixels(before));
    }
}

TEST(Ansi, SprintfAndStrcpyHaveCSemantics) {
    A_char buffer[32] = {};
    PF_Err checked = PF_Err_NONE;
    // The lambda returns no error whatever it finds; its findings leave through `checked`,
    // captured by reference and tested after the command.
    pqhost::Effect effect = fake::effect([&](PF_Cmd, PF_InData* in, PF_OutData* out, PF_ParamDef**,
                                             PF_LayerDef*, void*) {
        // The count leaves out the terminator: "KX, " is 4, "v1.10" is 5, the carriage return and
        // "x" are 1 each, 11 in all.
        const A_long written = in->utils->ansi.sprintf(buffer, "%s, v%d.%d\r%s", "KX", 1, 10, "x");
        if (written != 11) {
            checked = PF_Err_INTERNAL_STRUCT_DAMAGED;
        }
        // As in C, strcpy returns its destination, and the copied text must then come back as the
        // command's message.
        if (in->utils->ansi.strcpy(out->return_msg, buffer) != out->return_msg) {
            checked = PF_Err_INTERNAL_STRUCT_DAMAGED;
        }
        return PF_Err_NONE;
    });
    const auto result = effect.about();
    EXPECT_EQ(checked, PF_Err_NONE);
    EXPECT_EQ(result.return_msg, "KX, v1.10\rx");
}

}  // namespace
