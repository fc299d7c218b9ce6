// Classic frame setup: the enlarged size and origin, scaled to the downsampling, the size
// limit tested on the full-resolution layer and applied to the answer.
#include <gtest/gtest.h>

#include <limits>

#include "param_index.h"
#include "render_host.h"
#include "render_test_util.h"

namespace {

using pqhost::Depth;

// An amount this large cannot be added to a layer side within A_long. The rows that use it still
// expect 30000, so they fail if the sum wraps.
constexpr A_long kMax = std::numeric_limits<A_long>::max();
constexpr const char* kSizeMessage = "The layer exceeds maximum size";

// One table row: the layer, the downsampling and the amounts go in, and the remaining fields are
// the expected answer. The limit is 30000 pixels a side.
struct FrameSetupCase {
    const char* name;
    A_long layerWidth;  // full resolution, PF_InData's width and height
    A_long layerHeight;
    A_long downsample;  // the input image is the layer divided by it
    // The order is right, left, down, up, in full-resolution pixels. {100, 50, 20, 10} on 1920 x
    // 1080 gives 1920 + 150 = 2070 by 1080 + 30 = 1110.
    ExpansionAmounts amounts;
    // Each amount is divided and truncated by itself: at downsample 2, 101 and 51 become 50 and
    // 25, so the width is 960 + 75 = 1035. Halving their sum of 152 would give 1036. A negative
    // size is answered as 0, as with 1920 - 5000.
    A_long width;
    A_long height;
    // The left and up amounts after downsampling. Unlike the size they are not clamped, so kMax
    // and -5000 come back as they are.
    PF_Point origin;
    // Independent of capping: 1920 + 40000 is over the limit at full resolution, so the message
    // appears, while the half-resolution answer of 20960 stays uncapped.
    bool message;
};

// clang-format off
const FrameSetupCase kFrameSetupCases[] = {
    {"full resolution", 1920, 1080, 1, {100, 50, 20, 10}, 2070, 1110, {50, 10}, false},
    {"half resolution", 1920, 1080, 2, {101, 51, 21, 11}, 1035, 555, {25, 5}, false},
    {"no expansion", 1920, 1080, 1, {0, 0, 0, 0}, 1920, 1080, {0, 0}, false},
    {"exactly the limit", 1920, 1080, 1, {14040, 14040, 0, 0}, 30000, 1080, {14040, 0}, false},
    {"one over the limit", 1920, 1080, 1, {14041, 14040, 0, 0}, 30000, 1080, {14040, 0}, true},
    {"one over in height", 1920, 1080, 1, {0, 0, 14461, 14460}, 1920, 30000, {0, 14460}, true},
    {"half resolution over, not capped", 1920, 1080, 2, {20000, 20000, 0, 0}, 20960, 540,
     {10000, 0}, true},
    {"corrupt huge amounts", 1920, 1080, 1, {kMax, kMax, kMax, kMax}, 30000, 30000,
     {kMax, kMax}, true},
    {"corrupt negative amounts", 1920, 1080, 1, {0, -5000, -1000, 0}, 0, 80, {-5000, 0},
     false},
};
// clang-format on

class FrameSetup : public ::testing::TestWithParam<FrameSetupCase> {};

TEST_P(FrameSetup, AnswersTheEnlargedSize) {
    const FrameSetupCase& c = GetParam();
    auto effect = startRenderEffect();
    setExpansion(*effect, c.amounts);
    // The image has the downsampled size, while raw keeps the full-resolution one; the handler
    // needs the first for the answer and the second for the limit.
    const pqhost::Image input(Depth::k8, c.layerWidth / c.downsample, c.layerHeight / c.downsample);
    pqhost::RawCommand raw;
    raw.input = &input;
    raw.layer_width = c.layerWidth;
    raw.layer_height = c.layerHeight;
    raw.downsample = c.downsample;

    const pqhost::CommandResult setup = effect->sendCommand(PF_Cmd_FRAME_SETUP, raw);

    // Going over the limit is not an error: the message is the only sign of it.
    EXPECT_EQ(setup.err, PF_Err_NONE);
    EXPECT_EQ(setup.out_data.width, c.width);
    EXPECT_EQ(setup.out_data.height, c.height);
    EXPECT_EQ(setup.out_data.origin.h, c.origin.h);
    EXPECT_EQ(setup.out_data.origin.v, c.origin.v);
    EXPECT_EQ(setup.return_msg, c.message ? kSizeMessage : "");
    EXPECT_EQ(setup.out_data.out_flags, 0);
    EXPECT_EQ(setup.suites.totalAcquired(), 0);
}

// Row names must stay distinct after CaseName replaces spaces and commas, because GoogleTest
// rejects duplicate test names.
INSTANTIATE_TEST_SUITE_P(Cases, FrameSetup, ::testing::ValuesIn(kFrameSetupCases), CaseName());

// Both geometry commands read left, right, up, down at the call's time, each checked straight
// back in; a record that the host fails to fill counts as no expansion. The pre-render checks
// out the layer at that time too.
TEST(ExpansionReads, GoLeftRightUpDownAtTheCallsTime) {
    for (const PF_Cmd cmd : {PF_Cmd_FRAME_SETUP, PF_Cmd_SMART_PRE_RENDER}) {
        auto effect = startRenderEffect();
        setExpansion(*effect, {1, 2, 3, 4});
        const pqhost::Image input(Depth::k8, 10, 10);
        PF_PreRenderInput preInput{};
        preInput.output_request.rect = PF_LRect{0, 0, 100, 100};
        PF_PreRenderOutput preOutput{};
        PF_PreRenderCallbacks callbacks = pqhost::Effect::preRenderCallbacks();
        PF_PreRenderExtra extra{&preInput, &preOutput, &callbacks};
        pqhost::RawCommand raw;
        raw.input = &input;
        raw.layer_width = 10;
        raw.layer_height = 10;
        raw.extra = &extra;
        // Three different values, so that a mix-up of time, step and scale shows in the checkouts.
        raw.options.current_time = 90;
        raw.options.time_step = 3;
        raw.options.time_scale = 25;
        // Only the up amount fails. Had its 4 been read, the height would be 17 and the origin's v
        // 4.
        raw.options.faults.checkout_param_errors = {{PARAM_EXPAND_UP, 9}};

        const pqhost::CommandResult result = effect->sendCommand(cmd, raw);

        ASSERT_EQ(result.err, PF_Err_NONE);
        // Stops the test here on a wrong count, since the loop below indexes four entries.
        ASSERT_EQ(result.param_checkouts.size(), 4u);
        const PF_ParamIndex order[] = {PARAM_EXPAND_LEFT, PARAM_EXPAND_RIGHT, PARAM_EXPAND_UP,
                                       PARAM_EXPAND_DOWN};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(result.param_checkouts[i].index, order[i]);
            EXPECT_EQ(result.param_checkouts[i].what_time, 90);
            EXPECT_EQ(result.param_checkouts[i].time_step, 3);
            EXPECT_EQ(result.param_checkouts[i].time_scale, 25u);
        }
        // The failed checkout is checked in as well, hence four and not three.
        EXPECT_EQ(result.param_checkins, 4);
        if (cmd == PF_Cmd_FRAME_SETUP) {
            EXPECT_EQ(result.out_data.height, 13);  // 3 down, no up
            EXPECT_EQ(result.out_data.origin.v, 0);
        } else {
            // Left is 0 - 2, right 10 + 1 and bottom 10 + 3; top stays 0 because the up amount was
            // not read.
            EXPECT_EQ(preOutput.max_result_rect, (PF_LRect{-2, 0, 11, 13}));
            ASSERT_EQ(result.layer_checkouts.size(), 2u);
            for (const pqhost::LayerCheckout& checkout : result.layer_checkouts) {
                EXPECT_EQ(checkout.what_time, 90);
                EXPECT_EQ(checkout.time_step, 3);
                EXPECT_EQ(checkout.time_scale, 25u);
            }
        }
    }
}

}  // namespace
