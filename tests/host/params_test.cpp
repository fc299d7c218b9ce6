// Parameters: definitions stored from add_param, values set by the caller and checked out by
// the effect at the times it asks, and what PF_UpdateParamUI receives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fake_effect.h"

namespace {

// Registers parameters through add_param, changes their values from the host side, and checks what
// the effect gets back when it checks them out. Most tests use ParamEffect: paramsSetup must run
// first, because it creates the records, and later commands read the one chosen by `probe` and
// pass it on to PF_UpdateParamUI. The tests then compare the effect's own fields with the
// checkouts and UI updates listed in the command's result. Index 0 is the input layer, so added
// parameters start at index 1.
PF_ParamDef named(PF_ParamType type, const char* name, A_long id) {
    PF_ParamDef def{};
    def.param_type = type;
    def.uu.id = id;
    // The record was zeroed and the last byte is left out of the copy, so a name that is too long
    // is cut but still ends in a null.
    std::strncpy(def.name, name, sizeof def.name - 1);
    return def;
}

// Params setup adds a slider, a popup and a fixed-point slider; every other command checks
// out parameter `probe` at the in record's time and hands it to PF_UpdateParamUI.
struct ParamEffect {
    PF_ParamIndex probe = 1;
    PF_ParamDef seen{};
    PF_Err checkoutErr = PF_Err_NONE;
    // Stays -1 until a PF_Cmd_USER_CHANGED_PARAM command arrives.
    PF_ParamIndex changed = -1;

    PF_Err operator()(PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*,
                      void* extra) {
        if (cmd == PF_Cmd_PARAMS_SETUP) {
            PF_ParamDef slider = named(PF_Param_SLIDER, "Amount", 1);
            slider.u.sd.value = 3;
            PF_ParamDef popup = named(PF_Param_POPUP, "Mode", 2);
            popup.u.pd.value = 2;
            popup.u.pd.u.namesptr = "First|Second";
            PF_ParamDef fixed = named(PF_Param_FIX_SLIDER, "Mix", 3);
            // Fixed-point values have 16 fraction bits, so 1 << 15 is 0.5.
            fixed.u.fd.value = 1 << 15;
            // Index -1 appends. The records are locals of this call, so the host has to copy what
            // it wants to keep.
            for (PF_ParamDef* def : {&slider, &popup, &fixed}) {
                if (const PF_Err err = in->inter.add_param(in->effect_ref, -1, def)) {
                    return err;
                }
            }
            // The count includes the input layer at index 0: 1 + 3 = 4.
            out->num_params = 4;
            return PF_Err_NONE;
        }
        // Only this command brings a PF_UserChangedParamExtra, so `extra` must not be cast for
        // others.
        if (cmd == PF_Cmd_USER_CHANGED_PARAM) {
            changed = static_cast<PF_UserChangedParamExtra*>(extra)->param_index;
        }
        // The error goes into a field instead of being returned, because the command's result
        // carries the answer of PF_UpdateParamUI.
        checkoutErr = in->inter.checkout_param(in->effect_ref, probe, in->current_time,
                                               in->time_step, in->time_scale, &seen);
        in->inter.checkin_param(in->effect_ref, &seen);
        const auto* utils =
            fake::acquire<PF_ParamUtilsSuite1>(in, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1);
        const PF_Err err = utils->PF_UpdateParamUI(in->effect_ref, probe, &seen);
        in->pica_basicP->ReleaseSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1);
        return err;
    }
};

TEST(Params, SetupStoresTheDefinitionsAndValuesStartAsDefined) {
    ParamEffect fx;
    // std::ref keeps the effect working on this very object, so the test can set `probe` and read
    // `seen` between commands.
    pqhost::Effect effect = fake::effect(std::ref(fx));
    ASSERT_EQ(effect.paramsSetup().err, PF_Err_NONE);

    const auto definitions = effect.definitions();
    // definitions() holds only what was added, while params() also has the layer in front:
    // definitions()[1] and params()[2] are both "Mode".
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_EQ(definitions[1].popup_choices, "First|Second");
    // The choices are kept as a string of the host's own and the stored record's pointer is
    // cleared, so it cannot dangle once the effect's text is gone.
    EXPECT_EQ(definitions[1].def.u.pd.u.namesptr, nullptr);
    const auto params = effect.params();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].param_type, PF_Param_LAYER);
    EXPECT_EQ(params[1].u.sd.value, 3);
    EXPECT_EQ(params[2].u.pd.value, 2);
    EXPECT_EQ(params[3].u.fd.value, 1 << 15);
    EXPECT_EQ(effect.findParam("Mode"), 2);
    EXPECT_EQ(effect.findParam("Nothing"), std::nullopt);
}

TEST(Params, CheckoutGivesTheValueSetAndRecordsTheTimesAsked) {
    ParamEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    ASSERT_EQ(effect.paramsSetup().err, PF_Err_NONE);
    struct Case {
        PF_ParamIndex index;
        A_long value;
    };
    // Values are passed on without clamping: 17 reaches the effect although the popup's text lists
    // two choices. The fixed value is 0.25 * 65536 = 16384.
    for (const Case c : {Case{1, 20000}, Case{2, 17}, Case{3, pqhost::toFixed(0.25)}}) {
        effect.setParam(c.index, c.value);
        fx.probe = c.index;
        pqhost::CallOptions options;
        options.current_time = 300;
        options.time_step = 10;
        options.time_scale = 600;
        const auto result = effect.updateParamsUi(options);
        ASSERT_EQ(fx.checkoutErr, PF_Err_NONE);
        // Each parameter type keeps its value in another member of the union, so the member read
        // must follow the type at that index.
        const A_long got = c.index == 1   ? fx.seen.u.sd.value
                           : c.index == 2 ? fx.seen.u.pd.value
                                          : fx.seen.u.fd.value;
        EXPECT_EQ(got, c.value);
        // The result lists the checkouts of this command alone, so the count is 1 on every pass of
        // the loop.
        ASSERT_EQ(result.param_checkouts.size(), 1u);
        EXPECT_EQ(result.param_checkouts[0].index, c.index);
        EXPECT_EQ(result.param_checkouts[0].what_time, 300);
        EXPECT_EQ(result.param_checkouts[0].time_step, 10);
        EXPECT_EQ(result.param_checkouts[0].time_scale, 600u);
        EXPECT_EQ(result.param_checkins, 1);
    }
    EXPECT_EQ(pqhost::toFixed(0.25), 16384);
    EXPECT_EQ(pqhost::toFixed(-1.0 / 131072.0 * 3.0), -2);  // -1.5 / 65536 rounds away from 0
    // 32768 * 65536 is 2^31, one more than a signed 32-bit value can hold.
    EXPECT_THROW(pqhost::toFixed(32768.0), std::out_of_range);
    EXPECT_THROW(pqhost::toFixed(std::nan("")), std::out_of_range);
    // Index 0 is the layer, which has no number to set, and 4 is one past the last parameter.
    EXPECT_THROW(effect.setParam(0, 1), std::out_of_range);
    EXPECT_THROW(effect.setParam(4, 1), std::out_of_range);
    fx.probe = 4;
    effect.updateParamsUi();
    EXPECT_EQ(fx.checkoutErr, PF_Err_INVALID_INDEX);
}

TEST(Params, UpdateParamUiReceivesTheRecordAndUserChangedParamNamesTheParameter) {
    ParamEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    ASSERT_EQ(effect.paramsSetup().err, PF_Err_NONE);
    // Works on a copy, so the changed flag reaches the host only through setParamRecord.
    PF_ParamDef record = effect.params()[3];
    record.ui_flags = PF_PUI_DISABLED;
    effect.setParamRecord(3, record);
    fx.probe = 3;
    pqhost::CallOptions options;
    // The injected error is what PF_UpdateParamUI answers; the effect returns it as the command's
    // error, yet the update is still recorded.
    options.faults.update_param_ui_error = PF_Err_OUT_OF_MEMORY;
    // The changed parameter, 2, differs from the probed one, 3, so a mix-up of the two indices
    // would show.
    const auto result = effect.userChangedParam(2, options);
    EXPECT_EQ(fx.changed, 2);
    EXPECT_EQ(result.err, PF_Err_OUT_OF_MEMORY);
    ASSERT_EQ(result.ui_updates.size(), 1u);
    EXPECT_EQ(result.ui_updates[0].index, 3);
    EXPECT_EQ(result.ui_updates[0].def.ui_flags, PF_PUI_DISABLED);
    EXPECT_EQ(result.suites.outstanding(), 0);
}

TEST(Params, AddParamOnlyAppendsAndOnlyDuringParamsSetup) {
    std::vector<PF_Err> answers;
    pqhost::Effect effect =
        fake::effect([&](PF_Cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) {
            PF_ParamDef def = named(PF_Param_SLIDER, "S", 1);
            answers.push_back(in->inter.add_param(in->effect_ref, 1, &def));  // the next index
            answers.push_back(in->inter.add_param(in->effect_ref, 5, &def));  // a gap
            answers.push_back(in->inter.add_param(in->effect_ref, -1, nullptr));
            return PF_Err_NONE;
        });
    effect.paramsSetup();
    // Outside params setup all three calls are refused with PF_Err_BAD_CALLBACK_PARAM, even the
    // gap at index 5 that gave PF_Err_INVALID_INDEX during setup.
    effect.about();
    EXPECT_EQ(answers, (std::vector<PF_Err>{PF_Err_NONE, PF_Err_INVALID_INDEX,
                                            PF_Err_BAD_CALLBACK_PARAM, PF_Err_BAD_CALLBACK_PARAM,
                                            PF_Err_BAD_CALLBACK_PARAM, PF_Err_BAD_CALLBACK_PARAM}));
    EXPECT_EQ(effect.definitions().size(), 1u);
}

// A raw command can take single records out of the array, as a faulty host could.
TEST(Params, RawCommandsCanLeaveRecordsOut) {
    std::vector<bool> present;
    pqhost::Effect effect = fake::effect([&](PF_Cmd cmd, PF_InData* in, PF_OutData* out,
                                             PF_ParamDef* params[], PF_LayerDef*, void*) {
        // Setup is left to a temporary ParamEffect, whose setup branch touches neither the output
        // nor `extra`, so both can be null. It gives the four records that the loop below relies
        // on.
        if (cmd == PF_Cmd_PARAMS_SETUP)
            return ParamEffect{}(cmd, in, out, params, nullptr, nullptr);
        for (int i = 0; i < 4; ++i) present.push_back(params[i] != nullptr);
        return PF_Err_NONE;
    });
    ASSERT_EQ(effect.paramsSetup().err, PF_Err_NONE);
    pqhost::RawCommand raw;
    raw.null_param_records = {0, 2};
    effect.sendCommand(PF_Cmd_RENDER, raw);
    EXPECT_EQ(present, (std::vector<bool>{false, true, false, true}));
    // The indices are 0 to 3, so 4 is rejected with an exception.
    raw.null_param_records = {4};
    EXPECT_THROW(effect.sendCommand(PF_Cmd_RENDER, raw), std::out_of_range);
}

}  // namespace
