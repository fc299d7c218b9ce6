// What one frame's render reads: the host's in record and the call's two images. It owns
// nothing; every pointer refers to a host record of the call.
#pragma once

#include "ae_effect.h"

struct RenderContext {
    PF_InData* inData;
    PF_EffectWorld* input;
    PF_EffectWorld* output;
    // Set by the smart render, where the images' own origins place the input; the classic
    // render places it at the origin that frame setup reported.
    bool smart;
};
