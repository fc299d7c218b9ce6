// Host failures injected into a frame's render command: each gives the right code, draws
// nothing it should not, and leaves no suite acquired.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ae_suites.h"
#include "render_host.h"

namespace {

using pqhost::Depth;
using pqhost::RenderPath;
using pqhost::SuiteFault;

// What the output should hold afterwards: the host's sentinel, transparent black, or the same
// picture as a frame without faults. kCleared belongs to the failing untiled copy, since the fill
// before it has already run.
enum class Drawn { kNothing, kCleared, kFrame };

// One injected fault with the settings that reach it and the outcome expected from the render
// command.
struct FailureCase {
    const char* name;
    RenderPath path;
    TilingMode mode;
    // Changes only the fault settings, and runs after the reference frame has been rendered.
    std::function<void(pqhost::HostFaults&)> inject;
    PF_Err err;
    Drawn drawn;
};

// A code distinct from the handlers' own PF_Err_BAD_CALLBACK_PARAM, so the table can tell an error
// passed on from one chosen by the renderer.
const PF_Err kHostErr = 1234;

// Iterate suite faults turn into PF_Err_BAD_CALLBACK_PARAM, while errors from iterating, filling,
// copying and smart checkouts come back unchanged. A null image is no error: the render succeeds
// and draws nothing.
const FailureCase kFailures[] = {
    {"IterateSuiteMissing", RenderPath::kClassic, TILING_REPEAT,
     [](auto& f) { f.suites[kPFIterate8Suite] = SuiteFault::kMissing; }, PF_Err_BAD_CALLBACK_PARAM,
     Drawn::kNothing},
    {"IterateSuiteNull", RenderPath::kSmart, TILING_REPEAT,
     [](auto& f) { f.suites[kPFIterate8Suite] = SuiteFault::kNullSuite; },
     PF_Err_BAD_CALLBACK_PARAM, Drawn::kNothing},
    {"IterateSuiteWithError", RenderPath::kClassic, TILING_ROSETTE,
     [](auto& f) { f.suites[kPFIterate8Suite] = SuiteFault::kErrorWithSuite; },
     PF_Err_BAD_CALLBACK_PARAM, Drawn::kNothing},
    {"IterateFails", RenderPath::kSmart, TILING_REPEAT, [](auto& f) { f.iterate_error = kHostErr; },
     kHostErr, Drawn::kNothing},
    {"UnknownPixelFormat", RenderPath::kSmart, TILING_REPEAT,
     [](auto& f) {
         // The query itself succeeds here; it is the value that the renderer does not accept.
         f.pixel_format = pqhost::PixelFormatFault{PF_Err_NONE, 0x12345678};
     },
     PF_Err_BAD_CALLBACK_PARAM, Drawn::kNothing},
    {"PixelFormatFailsWritingNothing", RenderPath::kClassic, TILING_REPEAT,
     [](auto& f) {
         // With nothing written there is no format to use, and the result is the renderer's own
         // code instead of kHostErr.
         f.pixel_format = pqhost::PixelFormatFault{kHostErr, std::nullopt};
     },
     PF_Err_BAD_CALLBACK_PARAM, Drawn::kNothing},
    {"PixelFormatFailsAfterWriting", RenderPath::kClassic, TILING_REPEAT,
     [](auto& f) {
         // The same query error, but with a usable format written. The frame is drawn in full and
         // the error dropped, so the written value decides and not the returned code.
         f.pixel_format = pqhost::PixelFormatFault{kHostErr, PF_PixelFormat_ARGB32};
     },
     PF_Err_NONE, Drawn::kFrame},
    {"UntiledFillFails", RenderPath::kClassic, TILING_NONE,
     [](auto& f) { f.fill_error = kHostErr; }, kHostErr, Drawn::kNothing},
    {"UntiledCopyFails", RenderPath::kSmart, TILING_NONE, [](auto& f) { f.copy_error = kHostErr; },
     kHostErr, Drawn::kCleared},
    {"InputCheckoutFails", RenderPath::kSmart, TILING_REPEAT,
     [](auto& f) { f.checkout_layer_pixels.error = kHostErr; }, kHostErr, Drawn::kNothing},
    {"OutputCheckoutFails", RenderPath::kSmart, TILING_REPEAT,
     [](auto& f) { f.checkout_output.error = kHostErr; }, kHostErr, Drawn::kNothing},
    {"NullInput", RenderPath::kSmart, TILING_REPEAT,
     [](auto& f) { f.checkout_layer_pixels.null_image = true; }, PF_Err_NONE, Drawn::kNothing},
    {"NullOutput", RenderPath::kSmart, TILING_REPEAT,
     [](auto& f) { f.checkout_output.null_image = true; }, PF_Err_NONE, Drawn::kNothing},
};

class RenderFailure : public ::testing::TestWithParam<FailureCase> {};

// The faults touch nothing that the geometry commands use, so they reach the render alone.
TEST_P(RenderFailure, ReturnsTheCodeAndDrawsOnlyWhatItShould) {
    const FailureCase& c = GetParam();
    auto effect = startRenderEffect();
    setExpansion(*effect, {2, 1, 1, 2});
    setLook(*effect, c.mode, 0);
    const pqhost::Image input = randomImage(Depth::k8, 5, 4, 9);
    pqhost::FrameOptions options;
    options.path = c.path;
    // The reference for kFrame, rendered before the fault is injected. It also proves that the
    // settings work, so a later failure comes from the fault alone.
    const pqhost::FrameResult clean = effect->renderFrame(input, options);
    ASSERT_EQ(clean.err, PF_Err_NONE);

    c.inject(options.call.faults);
    const pqhost::FrameResult frame = effect->renderFrame(input, options);

    ASSERT_EQ(frame.setup.err, PF_Err_NONE);
    // The render result is optional, and the checks below dereference it.
    ASSERT_TRUE(frame.render.has_value());
    EXPECT_EQ(frame.render->err, c.err);
    // Error exits must balance their suites too: nothing stays acquired, which includes a suite
    // handed out with an error, and nothing is released that was never obtained.
    EXPECT_EQ(frame.render->suites.outstanding(), 0);
    EXPECT_EQ(frame.render->suites.unmatchedReleases(), 0);
    switch (c.drawn) {
        case Drawn::kNothing: EXPECT_TRUE(untouched(frame.output)); break;
        case Drawn::kCleared: EXPECT_TRUE(transparentBlack(frame.output)); break;
        case Drawn::kFrame: EXPECT_TRUE(imagesEqual(frame.output, clean.output)); break;
    }
}

// The names go to GoogleTest unchanged, so a new row's name must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Faults, RenderFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& param) { return std::string(param.param.name); });

// The input is checked out first: when that fails the output is never asked for, and a
// failing output checkout comes after the input's (under id 0).
TEST(SmartRenderCheckouts, TakeTheInputBeforeTheOutput) {
    for (const bool inputFails : {true, false}) {
        auto effect = startRenderEffect();
        const pqhost::Image input = randomImage(Depth::k8, 5, 4, 9);
        pqhost::FrameOptions options;
        options.path = RenderPath::kSmart;
        (inputFails ? options.call.faults.checkout_layer_pixels
                    : options.call.faults.checkout_output)
            .error = kHostErr;

        const pqhost::FrameResult frame = effect->renderFrame(input, options);

        ASSERT_TRUE(frame.render.has_value());
        EXPECT_EQ(frame.render->err, kHostErr);
        // The failed checkout is recorded as well, so the list is the same in both rounds.
        EXPECT_EQ(frame.render->layer_pixel_checkouts, std::vector<A_long>{0});
        // A failing output checkout still counts as one attempt; zero means that the handler
        // stopped after the input.
        EXPECT_EQ(frame.render->output_checkouts, inputFails ? 0 : 1);
    }
}

}  // namespace
