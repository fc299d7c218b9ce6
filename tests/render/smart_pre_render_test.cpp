// Smart pre-render: the input's largest extent M enlarged to E, held to the size limit by its
// right and bottom edges, requested whole, and reported clipped to the host's request.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "output_geometry.h"
#include "render_host.h"
#include "render_test_util.h"

namespace {

using pqhost::Depth;

// Amounts this large push the right edge beyond A_long, so the row using them fails if the sum
// wraps.
constexpr A_long kMax = std::numeric_limits<A_long>::max();
constexpr const char* kSizeMessage = "The layer exceeds maximum size";
// A marker that differs from each rectangle the table expects, so a handler that leaves the output
// alone can be told from one that writes it.
constexpr PF_LRect kUntouchedRect{11, 22, 33, 44};

// One pre-render command with the host's request as given; the output starts with markers.
struct PreRenderCall {
    // Field and preserve_rgb_of_zero_alpha are set to values that the checkouts must not carry,
    // while the channel mask and reserved words must arrive there unchanged. A handler that copies
    // the request whole, or builds a new one from nothing, fails.
    explicit PreRenderCall(const PF_LRect& request) {
        input.output_request.rect = request;
        input.output_request.field = 1;
        input.output_request.channel_mask = 0x7;
        input.output_request.preserve_rgb_of_zero_alpha = true;
        input.output_request.reserved[0] = 5;
        input.output_request.reserved[3] = 8;
        input.bitdepth = 8;
        output.result_rect = output.max_result_rect = kUntouchedRect;
        // Non-default markers for fields that the handler should not write; the output's own
        // address serves as a recognizable pointer.
        output.solid = 1;
        output.flags = 3;
        output.pre_render_data = &output;
    }
    PF_PreRenderInput input{};
    PF_PreRenderOutput output{};
    PF_PreRenderCallbacks callbacks = pqhost::Effect::preRenderCallbacks();
    // Points at the members of this same object. A copy would still refer to the original's, so
    // calls are passed by reference.
    PF_PreRenderExtra extra{&input, &output, &callbacks};
};

// Sends one pre-render command for the layer. checkoutErrors maps a checkout id to the error that
// the host returns for it; an empty map means no faults.
pqhost::CommandResult preRender(pqhost::Effect& effect, PreRenderCall& call,
                                const pqhost::Image& layer, A_long downsample = 1,
                                std::map<A_long, PF_Err> checkoutErrors = {}) {
    pqhost::RawCommand raw;
    raw.input = &layer;
    raw.extra = &call.extra;
    raw.downsample = downsample;
    raw.options.faults.checkout_layer_errors = std::move(checkoutErrors);
    return effect.sendCommand(PF_Cmd_SMART_PRE_RENDER, raw);
}

// One row: the layer, the amounts and the host's request go in, and two rectangles and the message
// flag are expected.
struct PreRenderCase {
    const char* name;
    A_long layerWidth;  // as handed over, at the current resolution; M = (0, 0, w, h)
    A_long layerHeight;
    A_long downsample;
    // Right, left, down, up at full resolution, each divided on its own: at downsample 2, {101,
    // 51, 21, 11} becomes 50, 25, 10 and 5, so 960 x 540 grows to (-25, -5, 1010, 550).
    ExpansionAmounts amounts;
    PF_LRect request;
    // The limit of 30000 keeps left and top and pulls in right and bottom. With 14041 right and
    // 14040 left the right edge would be 15961, and it becomes -14040 + 30000 = 15960. An empty
    // layer extent stays empty whatever the amounts are.
    PF_LRect maxResult;  // E
    // The request clipped to maxResult. Without overlap, left and top stop at the request's right
    // and bottom, so (-100, -100, -60, -60) gives an empty rectangle at (-60, -60) and not an
    // inverted one. An already empty request comes back as it was.
    PF_LRect result;
    bool message;
};

// clang-format off
const PreRenderCase kPreRenderCases[] = {
    {"request inside", 1920, 1080, 1, {100, 50, 20, 10}, {0, 0, 960, 540},
     {-50, -10, 2020, 1100}, {0, 0, 960, 540}, false},
    {"request covering all", 1920, 1080, 1, {100, 50, 20, 10}, {-9000, -9000, 9000, 9000},
     {-50, -10, 2020, 1100}, {-50, -10, 2020, 1100}, false},
    {"request outside", 1920, 1080, 1, {100, 50, 20, 10}, {-100, -100, -60, -60},
     {-50, -10, 2020, 1100}, {-60, -60, -60, -60}, false},
    {"request empty", 1920, 1080, 1, {100, 50, 20, 10}, {7, 9, 7, 400},
     {-50, -10, 2020, 1100}, {7, 9, 7, 400}, false},
    {"half resolution", 960, 540, 2, {101, 51, 21, 11}, {-9000, -9000, 9000, 9000},
     {-25, -5, 1010, 550}, {-25, -5, 1010, 550}, false},
    {"empty extent", 0, 0, 1, {100, 50, 20, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0},
     false},
    {"one over in width, height at the limit", 1920, 1080, 1, {14041, 14040, 14460, 14460},
     {-90000, -90000, 90000, 90000}, {-14040, -14460, 15960, 15540},
     {-14040, -14460, 15960, 15540}, true},
    {"one over in height", 1920, 1080, 1, {0, 0, 14461, 14460}, {-90000, -90000, 90000, 90000},
     {0, -14460, 1920, 15540}, {0, -14460, 1920, 15540}, true},
    {"corrupt huge amounts", 1920, 1080, 1, {kMax, kMax, 0, 0}, {-kMax, 0, kMax, 10},
     {-kMax, 0, -kMax + 30000, 1080}, {-kMax, 0, -kMax + 30000, 10}, true},
};
// clang-format on

class SmartPreRender : public ::testing::TestWithParam<PreRenderCase> {};

TEST_P(SmartPreRender, ReportsTheEnlargedExtent) {
    const PreRenderCase& c = GetParam();
    auto effect = startRenderEffect();
    setExpansion(*effect, c.amounts);
    const pqhost::Image layer(Depth::k8, c.layerWidth, c.layerHeight);
    PreRenderCall call(c.request);

    const pqhost::CommandResult result = preRender(*effect, call, layer, c.downsample);

    // Rows over the limit succeed too; only the message and the shortened rectangle show it.
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_EQ(call.output.max_result_rect, c.maxResult);
    EXPECT_EQ(call.output.result_rect, c.result);
    EXPECT_EQ(result.return_msg, c.message ? kSizeMessage : "");
    EXPECT_EQ(call.output.solid, 1);
    EXPECT_EQ(call.output.flags, 3);
    EXPECT_EQ(call.output.pre_render_data, &call.output);
    // Both checkouts take place in each row, even with an empty request or an empty extent.
    EXPECT_EQ(result.layer_checkouts.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmartPreRender, ::testing::ValuesIn(kPreRenderCases), CaseName());

// First only the extent is asked for, with a one-pixel frame request; then the whole extent
// M under the id that the smart render checks out. Channels and reserved words pass as sent.
TEST(SmartPreRenderCheckouts, AskForTheExtentThenTheWholeLayer) {
    auto effect = startRenderEffect();
    setExpansion(*effect, {100, 50, 20, 10});
    const pqhost::Image layer(Depth::k8, 64, 48);
    PreRenderCall call(PF_LRect{0, 0, 10, 10});

    const pqhost::CommandResult result = preRender(*effect, call, layer);

    ASSERT_EQ(result.layer_checkouts.size(), 2u);
    // The second rectangle is the layer's full 64 x 48, although the host asked for only 10 x 10:
    // tiles outside the request may be built from any part of the layer.
    const PF_LRect requested[] = {{0, 0, 1, 1}, {0, 0, 64, 48}};
    const A_long ids[] = {kExtentCheckoutId, kInputCheckoutId};
    for (std::size_t i = 0; i < 2; ++i) {
        const pqhost::LayerCheckout& checkout = result.layer_checkouts[i];
        EXPECT_EQ(checkout.index, 0);
        EXPECT_EQ(checkout.checkout_id, ids[i]);
        EXPECT_EQ(checkout.request.rect, requested[i]);
        // The handler sets these two itself, as the host's request carries other values for both.
        EXPECT_EQ(checkout.request.field, PF_Field_FRAME);
        EXPECT_EQ(checkout.request.preserve_rgb_of_zero_alpha, 0);
        EXPECT_EQ(checkout.request.channel_mask, 0x7);
        EXPECT_EQ(checkout.request.reserved[0], 5);
        EXPECT_EQ(checkout.request.reserved[3], 8);
    }
}

// A failed checkout is returned at once and the pre-render output is left alone; after the
// second, the size message may already stand.
TEST(SmartPreRenderCheckouts, FailuresStopTheHandler) {
    // The id whose checkout fails, the number of checkouts made up to and including it, and the
    // message left by then.
    struct FailureCase {
        A_long failingId;
        std::size_t checkouts;
        const char* message;
    };
    for (const FailureCase f :
         {FailureCase{kExtentCheckoutId, 1, ""}, FailureCase{kInputCheckoutId, 2, kSizeMessage}}) {
        auto effect = startRenderEffect();
        // 64 + 40000 is over the limit, so the message is due once the extent is known. It is
        // absent when the extent checkout fails and present when the second one does, which places
        // the size check between them.
        setExpansion(*effect, {20000, 20000, 0, 0});
        const pqhost::Image layer(Depth::k8, 64, 48);
        PreRenderCall call(PF_LRect{0, 0, 10, 10});

        const pqhost::CommandResult result =
            preRender(*effect, call, layer, 1, {{f.failingId, 4321}});

        EXPECT_EQ(result.err, 4321);
        EXPECT_EQ(result.layer_checkouts.size(), f.checkouts);
        EXPECT_EQ(result.return_msg, f.message);
        // Both rectangles keep their markers, so the handler may write results only after the
        // second checkout has succeeded.
        EXPECT_EQ(call.output.result_rect, kUntouchedRect);
        EXPECT_EQ(call.output.max_result_rect, kUntouchedRect);
    }
}

}  // namespace
