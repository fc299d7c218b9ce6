// What the effect tells the host about itself, all of it from effect_identity.h: registration
// (PluginDataEntryFunction2), global setup (PF_Cmd_GLOBAL_SETUP) and the About text
// (PF_Cmd_ABOUT).
#pragma once

#include "ae_effect.h"

// Calls the host's registration callback once with the effect's identity and returns its
// result; PF_Err_BAD_CALLBACK_PARAM when the host passes no callback.
PF_Err registerEffect(PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr);

// Sets my_version and adds the effect's flags to out_flags and out_flags2, keeping the bits
// the host has already set. Returns 0.
PF_Err globalSetup(PF_OutData* out_data);

// Writes the effect's About text into return_msg with the host's ansi.sprintf: family line,
// name, version and platform, description, then the text return_msg held on arrival, the whole
// cut to PF_MAX_EFFECT_MSG_LEN characters. Returns 0.
PF_Err aboutBox(PF_InData* in_data, PF_OutData* out_data);
