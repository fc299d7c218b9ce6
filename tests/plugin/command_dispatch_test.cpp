// The dispatcher's guards, through our host: a command without a handler, and a call that
// lacks a record its handling needs, answer at once and touch nothing of the host's.
#include <functional>
#include <string>
#include <vector>

#include "linked_effect.h"
#include "param_index.h"

namespace {

// The smart commands' extra records, pointing at the host's callbacks.
struct SmartExtras {
    // These records point at their neighbours in the same object, so a copy would still point into
    // the original, and the object must outlive the call that uses it.
    PF_PreRenderInput preInput{};
    PF_PreRenderOutput preOutput{};
    PF_PreRenderCallbacks preCallbacks = pqhost::Effect::preRenderCallbacks();
    PF_PreRenderExtra preRender{&preInput, &preOutput, &preCallbacks};
    PF_SmartRenderInput smartInput{};
    PF_SmartRenderCallbacks smartCallbacks = pqhost::Effect::smartRenderCallbacks();
    PF_SmartRenderExtra smartRender{&smartInput, &smartCallbacks};

    // Returns null for commands other than the two smart ones, which are the ones given an extra
    // record here.
    void* forCommand(PF_Cmd cmd) {
        if (cmd == PF_Cmd_SMART_PRE_RENDER) return &preRender;
        return cmd == PF_Cmd_SMART_RENDER ? static_cast<void*>(&smartRender) : nullptr;
    }
};

// Takes a record out of a complete call.
using RecordRemoval = std::function<void(pqhost::RawCommand&)>;

// A started effect, a layer and an output for raw commands with every record present, the out
// record filled with a pattern so that any write shows.
class DispatchTest : public LinkedEffectTest {
protected:
    static constexpr PF_Pixel kLayerPixel{255, 10, 20, 30};

    // Starts the effect first, because paramsBefore must hold the records that starting it
    // produced.
    void SetUp() override {
        ASSERT_EQ(effect.start(), PF_Err_NONE);
        input.fill(kLayerPixel);
        output.fillSentinel();
        // The raw command holds pointers to the fixture's images, so a test can compare their
        // pixels once the command has returned.
        raw.input = &input;
        raw.output = &output;
        raw.layer_width = input.width();
        raw.layer_height = input.height();
        // A nonzero pattern also reveals a handler that writes zeros, which a cleared record would
        // hide.
        std::memset(&raw.options.out_data, 0x5A, sizeof raw.options.out_data);
        paramsBefore = effect.params();
    }

    // Sends a complete call unless a removal is given. The removal runs last, since setting the
    // extra record after it would undo a case that takes that record away.
    pqhost::CommandResult send(PF_Cmd cmd, const RecordRemoval& removeRecord = {}) {
        raw.extra = extras.forCommand(cmd);
        if (removeRecord) removeRecord(raw);
        return effect.sendCommand(cmd, raw);
    }

    // What of the host's the command asked for, wrote or kept acquired; empty for nothing.
    std::string touched(const pqhost::CommandResult& result) const {
        // Collects names instead of failing at once, so one result serves both kinds of test: an
        // empty string for calls that must do nothing, a nonempty one for the control. A failure
        // also prints what was touched, such as "out record, suites".
        std::string what;
        const auto note = [&what](bool changed, const char* name) {
            if (changed) what += std::string(what.empty() ? "" : ", ") + name;
        };
        // raw.options still holds the pattern the call started from, so any differing byte counts
        // as a write.
        note(std::memcmp(&result.out_data, &raw.options.out_data, sizeof result.out_data) != 0,
             "out record");
        // Record 0 is the layer, which the host fills in for each command; its pixels stand
        // for it.
        bool records = result.params.size() != paramsBefore.size();
        // A differing record count already settles the answer and skips the loop, which would
        // otherwise index past the shorter list. The loop also ends at the first record that
        // differs.
        for (std::size_t i = PARAM_INPUT + 1; !records && i < paramsBefore.size(); ++i) {
            records = !sameRecord(result.params[i], paramsBefore[i]);
        }
        note(records, "parameter records");
        // The expected pixels are drawn afresh at the same size, so the fixture needs no saved
        // copy.
        pqhost::Image inputBefore(pqhost::Depth::k8, input.width(), input.height());
        inputBefore.fill(kLayerPixel);
        note(!input.samePixels(inputBefore), "input pixels");
        pqhost::Image outputBefore(pqhost::Depth::k8, output.width(), output.height());
        outputBefore.fillSentinel();
        note(!output.samePixels(outputBefore), "output pixels");
        // Looks at the entries and not at what is still held, so a suite that was acquired and
        // released again counts as touched.
        note(!result.suites.entries().empty(), "suites");
        note(!result.param_checkouts.empty() || result.param_checkins != 0, "parameter checkouts");
        note(result.add_param_calls != 0, "add_param");
        note(!result.ui_updates.empty(), "UI updates");
        note(!result.fills.empty() || !result.copies.empty(), "fill or copy");
        note(!result.iterations.empty(), "iterate");
        note(!result.layer_checkouts.empty() || !result.layer_pixel_checkouts.empty() ||
                 result.output_checkouts != 0,
             "layer or output checkouts");
        note(result.pixel_format_queries != 0, "pixel format");
        return what;
    }

    // The layer and the output differ in size, 4 by 3 against 6 by 4.
    pqhost::Image input{pqhost::Depth::k8, 4, 3};
    pqhost::Image output{pqhost::Depth::k8, 6, 4};
    SmartExtras extras;
    pqhost::RawCommand raw;
    std::vector<PF_ParamDef> paramsBefore;
};

class UnknownCommandTest : public DispatchTest, public ::testing::WithParamInterface<PF_Cmd> {};

TEST_P(UnknownCommandTest, AnswersSuccessAndTouchesNothing) {
    const pqhost::CommandResult result = send(GetParam());
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_EQ(touched(result), "");
}

// Includes gaps between small numbers, the largest 32-bit value and negative ones, so the
// dispatcher may not assume that a command number fits a table.
INSTANTIATE_TEST_SUITE_P(Commands, UnknownCommandTest,
                         ::testing::Values(2, 3, 5, 6, 7, 8, 9, 12, 15, 16, 17, 18, 19, 20, 21, 22,
                                           25, 26, 1000, 0x7FFFFFFF, -1, -24));

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct MissingRecordCase {
    std::string label;
    PF_Cmd cmd;
    RecordRemoval removeRecord;
};

class MissingRecordTest : public DispatchTest,
                          public ::testing::WithParamInterface<MissingRecordCase> {};

TEST_P(MissingRecordTest, Answers516WithoutRunningTheHandler) {
    const pqhost::CommandResult result = send(GetParam().cmd, GetParam().removeRecord);
    // The answer is checked together with the traces: a handler that ran partway and then failed
    // could return the same code but would leave something touched.
    EXPECT_EQ(result.err, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(touched(result), "");
}

// Builds 36 cases: 12 written by hand for records that particular commands need, then four for
// each of the six commands that need the whole call context.
std::vector<MissingRecordCase> missingRecordCases() {
    using Raw = pqhost::RawCommand;
    const auto noIn = [](Raw& r) { r.null_in_data = true; };
    const auto noOut = [](Raw& r) { r.null_out_data = true; };
    const auto noParams = [](Raw& r) { r.null_params = true; };
    const auto noBasicSuite = [](Raw& r) { r.options.faults.no_basic_suite = true; };
    const auto noParam = [](PF_ParamIndex index) {
        // The inner function keeps its own copy of the index, because it runs long after the outer
        // one has returned.
        return [index](Raw& r) { r.null_param_records = {index}; };
    };
    const auto noExtra = [](Raw& r) { r.extra = nullptr; };
    std::vector<MissingRecordCase> cases{
        {"AboutNoIn", PF_Cmd_ABOUT, noIn},
        {"AboutNoOut", PF_Cmd_ABOUT, noOut},
        {"GlobalSetupNoOut", PF_Cmd_GLOBAL_SETUP, noOut},
        {"ParamsSetupNoIn", PF_Cmd_PARAMS_SETUP, noIn},
        {"ParamsSetupNoOut", PF_Cmd_PARAMS_SETUP, noOut},
        {"FrameSetupNoInput", PF_Cmd_FRAME_SETUP, noParam(PARAM_INPUT)},
        {"RenderNoInput", PF_Cmd_RENDER, noParam(PARAM_INPUT)},
        {"RenderNoOutput", PF_Cmd_RENDER, [](Raw& r) { r.output = nullptr; }},
        {"UserChangedNoTiling", PF_Cmd_USER_CHANGED_PARAM, noParam(PARAM_TILING)},
        {"UpdateUiNoBlendBorders", PF_Cmd_UPDATE_PARAMS_UI, noParam(PARAM_BLEND_BORDERS)},
        {"SmartPreRenderNoExtra", PF_Cmd_SMART_PRE_RENDER, noExtra},
        {"SmartRenderNoExtra", PF_Cmd_SMART_RENDER, noExtra},
    };
    // These six commands need the in and out records, the parameter list and the basic suite; the
    // handwritten cases above ask less of the about and setup commands.
    const PF_Cmd contextCommands[] = {PF_Cmd_FRAME_SETUP,        PF_Cmd_RENDER,
                                      PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI,
                                      PF_Cmd_SMART_PRE_RENDER,   PF_Cmd_SMART_RENDER};
    for (const PF_Cmd cmd : contextCommands) {
        // The command number keeps the generated labels apart, since the same four suffixes repeat
        // for each command.
        const std::string name = "Command" + std::to_string(cmd);
        cases.push_back({name + "NoIn", cmd, noIn});
        cases.push_back({name + "NoOut", cmd, noOut});
        cases.push_back({name + "NoParams", cmd, noParams});
        cases.push_back({name + "NoBasicSuite", cmd, noBasicSuite});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Records, MissingRecordTest, ::testing::ValuesIn(missingRecordCases()),
                         [](const auto& testInfo) { return testInfo.param.label; });

// The control: with every record present the same call does reach its handler, which asks
// something of the host or answers in the out record.
class CompleteCallTest : public DispatchTest, public ::testing::WithParamInterface<PF_Cmd> {};

// Ignores the returned error on purpose: the question is whether the handler was reached, not
// whether it succeeded. Without this control, a dispatcher that did nothing at all would pass the
// unknown command tests.
TEST_P(CompleteCallTest, RunsTheHandler) { EXPECT_NE(touched(send(GetParam())), ""); }

INSTANTIATE_TEST_SUITE_P(Commands, CompleteCallTest,
                         ::testing::Values(PF_Cmd_ABOUT, PF_Cmd_GLOBAL_SETUP, PF_Cmd_PARAMS_SETUP,
                                           PF_Cmd_FRAME_SETUP, PF_Cmd_RENDER,
                                           PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI,
                                           PF_Cmd_SMART_PRE_RENDER, PF_Cmd_SMART_RENDER));

}  // namespace
