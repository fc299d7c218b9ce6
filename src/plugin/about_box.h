// The About text (PF_Cmd_ABOUT).
#pragma once

#include "ae_effect.h"

// Writes the effect's About text into return_msg with the host's ansi.sprintf: family line,
// name, version and platform, description, then the text return_msg held on arrival, the whole
// cut to PF_MAX_EFFECT_MSG_LEN characters. Returns 0.
PF_Err aboutBox(PF_InData* in_data, PF_OutData* out_data);
