/*
 * Sends raw commands to the linked effect and checks that those it must not handle leave the
 * host's data alone. The fixture prepares a complete call with known pixels and a patterned out
 * record, and expectUntouched compares the state afterwards with that starting point. Unknown
 * commands must answer success, while commands that need the host's suites must answer 516 when
 * there is no basic suite. A test takes its copy of the parameter records before sending, since
 * the comparison needs their earlier state.
 */
#include "linked_effect.h"
#include "param_index.h"

#include <string>

namespace {

// A layer and an output for raw commands, with the out record filled with a pattern so that
// any write shows.
class RawCommandTest : public LinkedEffectTest {
protected:
    static constexpr PF_Pixel kLayerPixel{255, 10, 20, 30};

    void SetUp() override {
        // If the effect does not start, the rest of the setup and the test body are skipped.
        ASSERT_EQ(effect.start(), PF_Err_NONE);
        input.fill(kLayerPixel);
        output.fillSentinel();
        raw.input = &input;
        raw.output = &output;
        raw.layer_width = input.width();
        raw.layer_height = input.height();
        // Must come before the command is sent, because expectUntouched compares the returned
        // record with this same pattern.
        std::memset(&raw.options.out_data, 0x5A, sizeof raw.options.out_data);
    }

    // Nothing of the host's was asked for, written or kept acquired.
    void expectUntouched(const pqhost::CommandResult& result,
                         const std::vector<PF_ParamDef>& paramsBefore) const {
        EXPECT_EQ(std::memcmp(&result.out_data, &raw.options.out_data, sizeof result.out_data), 0);
        // Record 0 is the layer, which the host fills in for each command; its pixels stand
        // for it.
        ASSERT_EQ(result.params.size(), paramsBefore.size());
        // The assertion above makes this index valid for both lists; on a mismatch it leaves the
        // helper, and the checks below do not run.
        for (std::size_t i = PARAM_INPUT + 1; i < paramsBefore.size(); ++i) {
            EXPECT_TRUE(sameRecord(result.params[i], paramsBefore[i])) << "record " << i;
        }
        EXPECT_TRUE(output.samePixels(outputBefore()));
        EXPECT_TRUE(input.samePixels(inputBefore()));
        EXPECT_EQ(result.suites.totalAcquired(), 0);
        // Stricter than the line above in what it looks at: the host's suite log must have no
        // entries at all, whatever the acquired total says.
        EXPECT_EQ(result.suites.entries().size(), 0u);
        EXPECT_TRUE(result.param_checkouts.empty());
        EXPECT_EQ(result.param_checkins, 0);
        EXPECT_EQ(result.add_param_calls, 0);
        EXPECT_TRUE(result.ui_updates.empty());
        EXPECT_TRUE(result.fills.empty());
        EXPECT_TRUE(result.copies.empty());
        EXPECT_TRUE(result.iterations.empty());
        EXPECT_TRUE(result.layer_checkouts.empty());
        EXPECT_TRUE(result.layer_pixel_checkouts.empty());
        EXPECT_EQ(result.output_checkouts, 0);
        EXPECT_EQ(result.pixel_format_queries, 0);
    }

    // Size and colour must follow the input member and SetUp; changing one without the other makes
    // the pixel comparison fail.
    static pqhost::Image inputBefore() {
        pqhost::Image layer(pqhost::Depth::k8, 4, 3);
        layer.fill(kLayerPixel);
        return layer;
    }

    // Drawn anew for the comparison, which relies on fillSentinel giving the same pixels for the
    // same size.
    static pqhost::Image outputBefore() {
        pqhost::Image sentinel(pqhost::Depth::k8, 6, 4);
        sentinel.fillSentinel();
        return sentinel;
    }

    pqhost::Image input{pqhost::Depth::k8, 4, 3};
    pqhost::Image output{pqhost::Depth::k8, 6, 4};
    pqhost::RawCommand raw;
};

class UnknownCommandTest : public RawCommandTest, public ::testing::WithParamInterface<PF_Cmd> {};

TEST_P(UnknownCommandTest, AnswersSuccessAndTouchesNothing) {
    const std::vector<PF_ParamDef> before = effect.params();
    const pqhost::CommandResult result = effect.sendCommand(GetParam(), raw);
    EXPECT_EQ(result.err, PF_Err_NONE);
    expectUntouched(result, before);
}

// Negative numbers and the largest 32-bit value check that the command number is not used as an
// index without a range check.
INSTANTIATE_TEST_SUITE_P(Commands, UnknownCommandTest,
                         ::testing::Values(2, 3, 5, 6, 7, 8, 9, 12, 15, 16, 17, 18, 19, 20, 21, 22,
                                           25, 26, 1000, 0x7FFFFFFF, -1, -24));

// The smart commands' extra records, pointing at the host's callbacks.
struct SmartExtras {
    PF_PreRenderInput preInput{};
    PF_PreRenderOutput preOutput{};
    PF_PreRenderCallbacks preCallbacks = pqhost::Effect::preRenderCallbacks();
    // Holds the addresses of the members beside it, so the object must stay in place while a
    // command uses it.
    PF_PreRenderExtra preRender{&preInput, &preOutput, &preCallbacks};
    PF_SmartRenderInput smartInput{};
    PF_SmartRenderCallbacks smartCallbacks = pqhost::Effect::smartRenderCallbacks();
    PF_SmartRenderExtra smartRender{&smartInput, &smartCallbacks};

    // The other commands get null, and their tests here pass no extra record.
    void* forCommand(PF_Cmd cmd) {
        if (cmd == PF_Cmd_SMART_PRE_RENDER) {
            return &preRender;
        }
        return cmd == PF_Cmd_SMART_RENDER ? static_cast<void*>(&smartRender) : nullptr;
    }
};

class NoBasicSuiteTest : public RawCommandTest, public ::testing::WithParamInterface<PF_Cmd> {};

TEST_P(NoBasicSuiteTest, Answers516WithoutRunningTheHandler) {
    // Lives in the test body, so the pointer stored in raw remains valid until the command has
    // returned.
    SmartExtras extras;
    // The extra record is supplied so that the absent basic suite is the one thing wrong with a
    // smart command; otherwise the same 516 could come from the missing extra.
    raw.extra = extras.forCommand(GetParam());
    raw.options.faults.no_basic_suite = true;
    const std::vector<PF_ParamDef> before = effect.params();
    const pqhost::CommandResult result = effect.sendCommand(GetParam(), raw);
    EXPECT_EQ(result.err, PF_Err_BAD_CALLBACK_PARAM);
    // An early answer is not enough: work done before the suite was found missing would show here.
    expectUntouched(result, before);
}

INSTANTIATE_TEST_SUITE_P(ContextCommands, NoBasicSuiteTest,
                         ::testing::Values(PF_Cmd_FRAME_SETUP, PF_Cmd_RENDER,
                                           PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI,
                                           PF_Cmd_SMART_PRE_RENDER, PF_Cmd_SMART_RENDER));

}  // namespace
