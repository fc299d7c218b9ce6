// Renders given little to work with: an empty smart request, images without pixels, and
// parameters that the host fails to hand over.
#include <gtest/gtest.h>

#include "param_index.h"
#include "render_host.h"

namespace {

using pqhost::Depth;

// A smart render command of its own, with the request rectangle given.
struct SmartRenderCall {
    explicit SmartRenderCall(const PF_LRect& request) {
        input.output_request.rect = request;
        input.bitdepth = 8;
        extra = PF_SmartRenderExtra{&input, &callbacks};
    }
    PF_SmartRenderInput input{};
    PF_SmartRenderCallbacks callbacks = pqhost::Effect::smartRenderCallbacks();
    PF_SmartRenderExtra extra{};
};

pqhost::Image sentinelImage(Depth depth, A_long width, A_long height) {
    pqhost::Image image(depth, width, height);
    image.fillSentinel();
    return image;
}

TEST(EmptySmartRequest, ClearsTheOutputWithoutReadingParameters) {
    for (const PF_Err fillError : {PF_Err_NONE, PF_Err{77}}) {
        auto effect = startRenderEffect();
        const pqhost::Image input = randomImage(Depth::k16, 4, 3, 1);
        pqhost::Image output = sentinelImage(Depth::k16, 6, 5);
        SmartRenderCall call(PF_LRect{3, 0, 3, 5});
        pqhost::RawCommand raw;
        raw.input = &input;
        raw.output = &output;
        raw.extra = &call.extra;
        raw.options.faults.fill_error = fillError;

        const pqhost::CommandResult render = effect->sendCommand(PF_Cmd_SMART_RENDER, raw);

        EXPECT_EQ(render.err, fillError);
        EXPECT_TRUE(render.param_checkouts.empty());
        EXPECT_TRUE(render.iterations.empty());
        EXPECT_EQ(render.fills.size(), 1u);
        EXPECT_TRUE(fillError != PF_Err_NONE ? untouched(output) : transparentBlack(output));
    }
}

// Any side of either image 0 pixels long: nothing to render, the output left as it was.
TEST(SmartRenderWithoutPixels, ReturnsWithoutDrawing) {
    struct Sizes {
        A_long inputWidth, inputHeight, outputWidth, outputHeight;
    };
    for (const Sizes s :
         {Sizes{0, 3, 6, 5}, Sizes{4, 0, 6, 5}, Sizes{4, 3, 0, 5}, Sizes{4, 3, 6, 0}}) {
        auto effect = startRenderEffect();
        const pqhost::Image input(Depth::k8, s.inputWidth, s.inputHeight);
        pqhost::Image output = sentinelImage(Depth::k8, s.outputWidth, s.outputHeight);
        SmartRenderCall call(PF_LRect{0, 0, 6, 5});
        pqhost::RawCommand raw;
        raw.input = &input;
        raw.output = &output;
        raw.extra = &call.extra;

        const pqhost::CommandResult render = effect->sendCommand(PF_Cmd_SMART_RENDER, raw);

        EXPECT_EQ(render.err, PF_Err_NONE);
        EXPECT_TRUE(render.fills.empty());
        EXPECT_TRUE(render.iterations.empty());
        EXPECT_TRUE(untouched(output));
    }
}

// The classic path tests no size: an input without pixels leaves nothing to tile, so the
// output is cleared, in every mode, and the clear's result returned.
TEST(ClassicRenderWithoutPixels, ClearsTheOutput) {
    for (const TilingMode mode : {TILING_REPEAT, TILING_TURN_CW, TILING_NONE}) {
        for (const PF_Err fillError : {PF_Err_NONE, PF_Err{77}}) {
            auto effect = startRenderEffect();
            setLook(*effect, mode, 65536);
            const pqhost::Image input(Depth::kFloat, 0, 4);
            pqhost::Image output = sentinelImage(Depth::kFloat, 6, 4);
            pqhost::RawCommand raw;
            raw.input = &input;
            raw.output = &output;
            raw.options.faults.fill_error = fillError;

            const pqhost::CommandResult render = effect->sendCommand(PF_Cmd_RENDER, raw);

            EXPECT_EQ(render.err, fillError);
            EXPECT_TRUE(render.iterations.empty());
            EXPECT_TRUE(render.copies.empty());
            EXPECT_TRUE(fillError != PF_Err_NONE ? untouched(output) : transparentBlack(output));
        }
    }
}

// The render reads "Blend Borders", then "Tiling", at the frame's time; when the host fills
// neither record, the frame tiles as Repeat without blending.
TEST(UnreadParameters, TileAsRepeatWithoutBlending) {
    auto effect = startRenderEffect();
    setLook(*effect, TILING_TURN_CCW, 65536);
    const pqhost::Image input = randomImage(Depth::k8, 7, 3, 4);
    pqhost::Image output = sentinelImage(Depth::k8, 12, 9);
    pqhost::RawCommand raw;
    raw.input = &input;
    raw.output = &output;
    raw.output_origin = {2, 3};
    raw.options.current_time = 41;
    raw.options.time_step = 2;
    raw.options.time_scale = 24;
    raw.options.faults.checkout_param_errors = {{PARAM_TILING, 5}, {PARAM_BLEND_BORDERS, 6}};

    const pqhost::CommandResult render = effect->sendCommand(PF_Cmd_RENDER, raw);

    ASSERT_EQ(render.err, PF_Err_NONE);
    ASSERT_EQ(render.param_checkouts.size(), 2u);
    EXPECT_EQ(render.param_checkouts[0].index, PARAM_BLEND_BORDERS);
    EXPECT_EQ(render.param_checkouts[1].index, PARAM_TILING);
    for (const pqhost::ParamCheckout& checkout : render.param_checkouts) {
        EXPECT_EQ(checkout.what_time, 41);
        EXPECT_EQ(checkout.time_step, 2);
        EXPECT_EQ(checkout.time_scale, 24u);
    }
    EXPECT_EQ(render.param_checkins, 2);
    const TileRenderInfo info{7, 3, TILING_REPEAT, 0, 0.0, 0.0, 0.0, 0.0, -2, -3, nullptr};
    EXPECT_TRUE(imagesEqual(output, renderWithKernel(input, info, 12, 9)));
}

}  // namespace
