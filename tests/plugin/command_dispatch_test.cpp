#include "command_dispatch.h"
#include "param_index.h"

#include "ae_smart.h"
#include "ae_suites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Any call into the host counts: a handler that runs would make at least one.
int gHostCalls = 0;

PF_Err countCheckout(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, PF_ParamDef*) {
    ++gHostCalls;
    return PF_Err_NONE;
}
PF_Err countCheckin(PF_ProgPtr, PF_ParamDef*) {
    ++gHostCalls;
    return PF_Err_NONE;
}
PF_Err countAddParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr) {
    ++gHostCalls;
    return PF_Err_NONE;
}
A_long countSprintf(A_char*, const A_char*, ...) {
    ++gHostCalls;
    return 0;
}
A_char* countStrcpy(A_char* dest, const A_char*) {
    ++gHostCalls;
    return dest;
}
PF_Err countFill(PF_ProgPtr, const PF_Pixel*, const PF_Rect*, PF_EffectWorld*) {
    ++gHostCalls;
    return PF_Err_NONE;
}
PF_Err countCopy(PF_ProgPtr, PF_EffectWorld*, PF_EffectWorld*, PF_Rect*, PF_Rect*) {
    ++gHostCalls;
    return PF_Err_NONE;
}
SPErr countAcquire(const char*, A_long, const void**) {
    ++gHostCalls;
    return 1;
}
SPErr countRelease(const char*, A_long) {
    ++gHostCalls;
    return 0;
}

// One MainEntry call's arguments, complete; each case takes one record away.
struct Call {
    Call() {
        std::memset(&in, 0, sizeof in);
        std::memset(&out, 0, sizeof out);
        std::memset(&paramRecords, 0, sizeof paramRecords);
        std::memset(&world, 0, sizeof world);
        in.inter = {.checkout_param = countCheckout,
                    .checkin_param = countCheckin,
                    .add_param = countAddParam};
        utils.ansi.sprintf = countSprintf;
        utils.ansi.strcpy = countStrcpy;
        utils.fill = countFill;
        utils.copy = countCopy;
        in.utils = &utils;
        in.pica_basicP = &basic;
        for (int i = 0; i < PARAM_COUNT; ++i) {
            params[i] = &paramRecords[i];
        }
    }

    PF_UtilCallbacks utils{};
    SPBasicSuite basic{.AcquireSuite = countAcquire, .ReleaseSuite = countRelease};
    PF_InData in;
    PF_OutData out;
    PF_ParamDef paramRecords[PARAM_COUNT];
    PF_ParamDef* params[PARAM_COUNT];
    PF_EffectWorld world;
    PF_PreRenderExtra preRender{};
    PF_SmartRenderExtra smartRender{};
    PF_InData* inArg = &in;
    PF_OutData* outArg = &out;
    PF_ParamDef** paramsArg = params;
    PF_LayerDef* outputArg = &world;
    void* extraArg = nullptr;
};

struct MissingRecordCase {
    std::string label;
    PF_Cmd cmd;
    std::function<void(Call&)> removeRecord;
};

class MissingRecordTest : public ::testing::TestWithParam<MissingRecordCase> {};

TEST_P(MissingRecordTest, RefusesWithoutRunningTheHandler) {
    const MissingRecordCase& c = GetParam();
    Call call;
    if (c.cmd == PF_Cmd_SMART_PRE_RENDER) {
        call.extraArg = &call.preRender;
    } else if (c.cmd == PF_Cmd_SMART_RENDER) {
        call.extraArg = &call.smartRender;
    }
    c.removeRecord(call);
    PF_OutData outBefore;
    std::memcpy(&outBefore, &call.out, sizeof outBefore);
    gHostCalls = 0;

    EXPECT_EQ(dispatchCommand(c.cmd, call.inArg, call.outArg, call.paramsArg, call.outputArg,
                              call.extraArg),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(gHostCalls, 0);
    EXPECT_EQ(std::memcmp(&outBefore, &call.out, sizeof outBefore), 0);
}

// The control: with every record present the same call does reach its handler, which asks
// something of the host or answers in the out record.
class CompleteCallTest : public ::testing::TestWithParam<PF_Cmd> {};

TEST_P(CompleteCallTest, RunsTheHandler) {
    Call call;
    PF_OutData outBefore;
    std::memcpy(&outBefore, &call.out, sizeof outBefore);
    gHostCalls = 0;
    dispatchCommand(GetParam(), call.inArg, call.outArg, call.paramsArg, call.outputArg,
                    call.extraArg);
    EXPECT_TRUE(gHostCalls > 0 || std::memcmp(&outBefore, &call.out, sizeof outBefore) != 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, CompleteCallTest,
                         ::testing::Values(PF_Cmd_ABOUT, PF_Cmd_GLOBAL_SETUP,
                                           PF_Cmd_PARAMS_SETUP, PF_Cmd_FRAME_SETUP,
                                           PF_Cmd_RENDER, PF_Cmd_USER_CHANGED_PARAM,
                                           PF_Cmd_UPDATE_PARAMS_UI));

std::vector<MissingRecordCase> missingRecordCases() {
    const auto noIn = [](Call& c) { c.inArg = nullptr; };
    const auto noOut = [](Call& c) { c.outArg = nullptr; };
    const auto noParams = [](Call& c) { c.paramsArg = nullptr; };
    const auto noParam = [](int index) { return [index](Call& c) { c.params[index] = nullptr; }; };
    std::vector<MissingRecordCase> cases{
        {"AboutNoIn", PF_Cmd_ABOUT, noIn},
        {"AboutNoOut", PF_Cmd_ABOUT, noOut},
        {"GlobalSetupNoOut", PF_Cmd_GLOBAL_SETUP, noOut},
        {"ParamsSetupNoIn", PF_Cmd_PARAMS_SETUP, noIn},
        {"ParamsSetupNoOut", PF_Cmd_PARAMS_SETUP, noOut},
        {"FrameSetupNoInput", PF_Cmd_FRAME_SETUP, noParam(PARAM_INPUT)},
        {"RenderNoInput", PF_Cmd_RENDER, noParam(PARAM_INPUT)},
        {"RenderNoOutput", PF_Cmd_RENDER, [](Call& c) { c.outputArg = nullptr; }},
        {"UserChangedNoTiling", PF_Cmd_USER_CHANGED_PARAM, noParam(PARAM_TILING)},
        {"UpdateUiNoBlendBorders", PF_Cmd_UPDATE_PARAMS_UI, noParam(PARAM_BLEND_BORDERS)},
        {"SmartPreRenderNoExtra", PF_Cmd_SMART_PRE_RENDER, [](Call& c) { c.extraArg = nullptr; }},
        {"SmartRenderNoExtra", PF_Cmd_SMART_RENDER, [](Call& c) { c.extraArg = nullptr; }},
    };
    const PF_Cmd contextCommands[] = {PF_Cmd_FRAME_SETUP,        PF_Cmd_RENDER,
                                      PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI,
                                      PF_Cmd_SMART_PRE_RENDER,   PF_Cmd_SMART_RENDER};
    for (const PF_Cmd cmd : contextCommands) {
        const std::string name = "Command" + std::to_string(cmd);
        cases.push_back({name + "NoIn", cmd, noIn});
        cases.push_back({name + "NoOut", cmd, noOut});
        cases.push_back({name + "NoParams", cmd, noParams});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Records, MissingRecordTest, ::testing::ValuesIn(missingRecordCases()),
                         [](const auto& testInfo) { return testInfo.param.label; });

}  // namespace
