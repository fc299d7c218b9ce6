// Injected host failures: each reaches the effect as the host would give it, and the ledger
// counts only suites that were handed out.
#include <gtest/gtest.h>

#include "fake_effect.h"

namespace {

using pqhost::Depth;
using pqhost::HostFaults;
using pqhost::Image;
using pqhost::RawCommand;
using pqhost::SuiteFault;

// What the effect saw during the call. The error and the pointer are kept apart because a fault
// can set either without the other.
struct Acquisition {
    SPErr err = kSPNoError;
    bool gotSuite = false;
    bool basicSuite = true;
};

// Acquires the world suite once and releases it only if one was handed out.
Acquisition acquireWorldSuite(const HostFaults& faults, pqhost::SuiteLedger* ledger = nullptr) {
    Acquisition seen;
    // The handler captures seen by reference, so the command has to be sent before this function
    // returns.
    pqhost::Effect effect =
        fake::effect([&](PF_Cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) {
            seen.basicSuite = in->pica_basicP != nullptr;
            // With no basic suite there is nothing to call through, so the handler stops after
            // noting its absence.
            if (in->pica_basicP == nullptr) {
                return PF_Err_NONE;
            }
            const void* suite = nullptr;
            seen.err = in->pica_basicP->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &suite);
            seen.gotSuite = suite != nullptr;
            // The release follows the pointer and not the error code: kErrorWithSuite reports a
            // failure yet hands out a suite, which would stay outstanding if the error decided.
            if (suite != nullptr) {
                in->pica_basicP->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
            }
            return PF_Err_NONE;
        });
    pqhost::CallOptions options;
    options.faults = faults;
    const auto result = effect.about(options);
    if (ledger != nullptr) {
        *ledger = result.suites;
    }
    return seen;
}

// Covers the four pairings of error and pointer. The ledger goes by the pointer alone: kNullSuite
// answers without an error but counts as refused, and kErrorWithSuite answers with an error but
// counts as acquired.
TEST(Faults, SuiteAcquisitionAnswersAsInjected) {
    struct Case {
        SuiteFault fault;
        bool errs;
        bool suite;
    };
    for (const Case c :
         {Case{SuiteFault::kNone, false, true}, Case{SuiteFault::kMissing, true, false},
          Case{SuiteFault::kNullSuite, false, false},
          Case{SuiteFault::kErrorWithSuite, true, true}}) {
        HostFaults faults;
        faults.suites[kPFWorldSuite] = c.fault;
        pqhost::SuiteLedger ledger;
        const Acquisition seen = acquireWorldSuite(faults, &ledger);
        EXPECT_EQ(seen.err != kSPNoError, c.errs);
        EXPECT_EQ(seen.gotSuite, c.suite);
        EXPECT_EQ(ledger.acquired(kPFWorldSuite, kPFWorldSuiteVersion2), c.suite ? 1 : 0);
        EXPECT_EQ(ledger.refused(kPFWorldSuite, kPFWorldSuiteVersion2), c.suite ? 0 : 1);
        EXPECT_EQ(ledger.outstanding(), 0);
    }
    HostFaults noBasic;
    noBasic.no_basic_suite = true;
    EXPECT_FALSE(acquireWorldSuite(noBasic).basicSuite);
}

// A fault has two independent parts, the error returned and an optional format to write. The last
// row writes an unknown format without an error, which an effect can notice only by looking at the
// value.
TEST(Faults, PixelFormatFailsWithOrWithoutWriting) {
    struct Case {
        std::optional<pqhost::PixelFormatFault> fault;
        PF_Err err;
        PF_PixelFormat seen;
    };
    // With no fault the host answers from the output image, which is kFloat and therefore ARGB128.
    const Case cases[] = {
        {std::nullopt, PF_Err_NONE, PF_PixelFormat_ARGB128},
        {pqhost::PixelFormatFault{PF_Err_BAD_CALLBACK_PARAM, std::nullopt},
         PF_Err_BAD_CALLBACK_PARAM, PF_PixelFormat_INVALID},
        {pqhost::PixelFormatFault{PF_Err_BAD_CALLBACK_PARAM, PF_PixelFormat_ARGB32},
         PF_Err_BAD_CALLBACK_PARAM, PF_PixelFormat_ARGB32},
        {pqhost::PixelFormatFault{PF_Err_NONE, 0x12345678}, PF_Err_NONE, 0x12345678},
    };
    for (const Case& c : cases) {
        // Starting from INVALID shows whether the host wrote at all: the second row must leave it
        // untouched, while the third overwrites it although the call fails.
        PF_PixelFormat seen = PF_PixelFormat_INVALID;
        PF_Err err = PF_Err_NONE;
        pqhost::Effect effect = fake::effect(
            [&](PF_Cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef* output, void*) {
                const auto* suite =
                    fake::acquire<PF_WorldSuite2>(in, kPFWorldSuite, kPFWorldSuiteVersion2);
                err = suite->PF_GetPixelFormat(output, &seen);
                in->pica_basicP->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
                return PF_Err_NONE;
            });
        Image output(Depth::kFloat, 2, 2);
        RawCommand raw;
        raw.output = &output;
        if (c.fault) {
            raw.options.faults.pixel_format = *c.fault;
        }
        // The command goes out by itself with only an output image, so no frame setup runs and the
        // handler is the only source of format queries. A failed query counts as well.
        const auto result = effect.sendCommand(PF_Cmd_RENDER, raw);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(result.pixel_format_queries, 1);
    }
}

TEST(Faults, ParameterCheckoutFailureLeavesTheRecordAsItWas) {
    PF_Err err = PF_Err_NONE;
    PF_ParamDef record{};
    pqhost::Effect effect = fake::effect(
        [&](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) {
            if (cmd == PF_Cmd_PARAMS_SETUP) {
                PF_ParamDef def{};
                def.param_type = PF_Param_SLIDER;
                def.u.sd.value = 5;
                return in->inter.add_param(in->effect_ref, -1, &def);
            }
            // The marker is written anew at each command, so the 5 seen at the end must come from
            // the host and not from an earlier checkout.
            record.u.sd.value = -77;
            err = in->inter.checkout_param(in->effect_ref, 1, 0, 1, 30, &record);
            return PF_Err_NONE;
        });
    ASSERT_EQ(effect.paramsSetup().err, PF_Err_NONE);
    pqhost::CallOptions options;
    // The fault is keyed by parameter index; 1 is the first added parameter, as 0 is the input
    // layer.
    options.faults.checkout_param_errors[1] = PF_Err_OUT_OF_MEMORY;
    const auto result = effect.updateParamsUi(options);
    EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(record.u.sd.value, -77);
    // The failed checkout is recorded too, together with the error it answered.
    ASSERT_EQ(result.param_checkouts.size(), 1u);
    EXPECT_EQ(result.param_checkouts[0].err, PF_Err_OUT_OF_MEMORY);
    // Faults belong to the options of one call, so the same effect gets the real value as soon as
    // a call is made without them.
    effect.updateParamsUi();
    EXPECT_EQ(record.u.sd.value, 5);
}

// The fault counts calls from 1 and hits only that one: with 3, the third parameter is refused and
// the fourth is accepted again.
TEST(Faults, AddParamRefusesTheNthParameter) {
    std::vector<PF_Err> answers;
    pqhost::Effect effect = fake::effect(
        [&](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) {
            if (cmd == PF_Cmd_PARAMS_SETUP) {
                for (A_long id = 1; id <= 4; ++id) {
                    PF_ParamDef def{};
                    def.param_type = PF_Param_SLIDER;
                    def.uu.id = id;
                    // The loop goes on after a refusal, so that the answer to the call behind it
                    // is seen as well.
                    answers.push_back(in->inter.add_param(in->effect_ref, -1, &def));
                }
            }
            return PF_Err_NONE;
        });
    pqhost::CallOptions options;
    options.faults.refuse_add_param = 3;
    const auto result = effect.paramsSetup(options);
    EXPECT_EQ(answers, (std::vector<PF_Err>{0, 0, PF_Err_INTERNAL_STRUCT_DAMAGED, 0}));
    EXPECT_EQ(result.add_param_calls, 4);
    ASSERT_EQ(result.added_params.size(), 3u);
    // A refused parameter leaves no gap in the list, so id 4 sits at index 2, although four calls
    // were counted.
    EXPECT_EQ(result.added_params[2].def.uu.id, 4);
}

// Smart commands of a fake effect that checks out the layer (id 5), its pixels and the output.
struct CheckoutEffect {
    PF_Err layerErr = PF_Err_NONE;
    PF_Err pixelsErr = PF_Err_NONE;
    PF_Err outputErr = PF_Err_NONE;
    bool gotPixels = false;
    bool gotOutput = false;

    PF_Err operator()(PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef*,
                      void* extra) {
        if (cmd == PF_Cmd_SMART_PRE_RENDER) {
            auto* pre = static_cast<PF_PreRenderExtra*>(extra);
            PF_CheckoutResult result{};
            // Layer index 0 is checked out under id 5. The two differ so that a fault keyed by id
            // cannot be mistaken for one keyed by index.
            layerErr = pre->cb->checkout_layer(in->effect_ref, 0, 5, &pre->input->output_request, 0,
                                               1, 30, &result);
            pre->output->result_rect = PF_LRect{0, 0, 2, 2};
            // Handing the error back ends the frame here, and no render command follows.
            return layerErr;
        }
        if (cmd == PF_Cmd_SMART_RENDER) {
            auto* smart = static_cast<PF_SmartRenderExtra*>(extra);
            PF_EffectWorld* pixels = nullptr;
            PF_EffectWorld* output = nullptr;
            // Both errors are stored and not returned, so the output checkout still runs when the
            // pixel checkout has failed and each fault can be judged on its own.
            pixelsErr = smart->cb->checkout_layer_pixels(in->effect_ref, 5, &pixels);
            outputErr = smart->cb->checkout_output(in->effect_ref, &output);
            gotPixels = pixels != nullptr;
            gotOutput = output != nullptr;
        }
        return PF_Err_NONE;
    }
};

TEST(Faults, SmartCheckoutsFailOrGiveNullImagesAsInjected) {
    const Image layer(Depth::k8, 2, 2);
    pqhost::FrameOptions options;
    options.path = pqhost::RenderPath::kSmart;
    {
        CheckoutEffect fx;
        // std::function copies its callable. Without std::ref the handler would fill the fields of
        // a copy and fx would keep its initial values.
        pqhost::Effect effect = fake::effect(std::ref(fx));
        options.call.faults.checkout_layer_errors[5] = PF_Err_OUT_OF_MEMORY;
        const auto frame = effect.renderFrame(layer, options);
        EXPECT_EQ(frame.err, PF_Err_OUT_OF_MEMORY);
        EXPECT_FALSE(frame.render.has_value());
        // Nothing is checked out under id 4, so this fault must not fire; the frame succeeds once
        // the entry for id 5 is gone.
        options.call.faults.checkout_layer_errors[4] = PF_Err_OUT_OF_MEMORY;
        options.call.faults.checkout_layer_errors.erase(5);
        EXPECT_EQ(effect.renderFrame(layer, options).err, PF_Err_NONE);
        EXPECT_TRUE(fx.gotPixels && fx.gotOutput);
    }
    struct Case {
        pqhost::CheckoutFault pixels;
        pqhost::CheckoutFault output;
    };
    // Each row breaks one checkout, either with an error or with success and a null image, and
    // leaves the other working.
    for (const Case c :
         {Case{{PF_Err_INTERNAL_STRUCT_DAMAGED, false}, {}}, Case{{PF_Err_NONE, true}, {}},
          Case{{}, {PF_Err_INTERNAL_STRUCT_DAMAGED, false}}, Case{{}, {PF_Err_NONE, true}}}) {
        // A new effect for each row keeps the flags set by one row from passing for the results of
        // the next.
        CheckoutEffect fx;
        pqhost::Effect effect = fake::effect(std::ref(fx));
        pqhost::FrameOptions faulty;
        faulty.path = pqhost::RenderPath::kSmart;
        faulty.call.faults.checkout_layer_pixels = c.pixels;
        faulty.call.faults.checkout_output = c.output;
        effect.renderFrame(layer, faulty);
        EXPECT_EQ(fx.pixelsErr, c.pixels.error);
        // A pointer arrives only when there is neither an error nor a null image.
        EXPECT_EQ(fx.gotPixels, c.pixels.error == PF_Err_NONE && !c.pixels.null_image);
        EXPECT_EQ(fx.outputErr, c.output.error);
        EXPECT_EQ(fx.gotOutput, c.output.error == PF_Err_NONE && !c.output.null_image);
    }
}

}  // namespace
