// The per-command record through which geometry, render and UI handlers reach the host.
// It owns only its suite handler; every pointer refers to a host record of the call.
#pragma once

#include "ae_smart.h"
#include "ae_suite_handler.h"

struct RenderContext {
    // Throws PF_Err_BAD_CALLBACK_PARAM when the host gives no basic suite.
    RenderContext(PF_InData* in, PF_OutData* out, PF_EffectWorld* outputWorld)
        : inData(in), outData(out), output(outputWorld), suites(in->pica_basicP) {}

    PF_InData* inData;
    PF_OutData* outData;
    PF_EffectWorld* output;
    PF_EffectWorld* input = nullptr;
    PF_SmartRenderExtra* smartExtra = nullptr;
    AEGP_SuiteHandler suites;
    PF_PixelFormat pixelFormat = PF_PixelFormat_INVALID;
};
