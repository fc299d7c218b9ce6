// Global setup (PF_Cmd_GLOBAL_SETUP): the effect's version and capabilities.
#pragma once

#include "ae_effect.h"

// Sets my_version and adds the effect's flags to out_flags and out_flags2, keeping the bits
// the host has already set. Returns 0.
PF_Err globalSetup(PF_OutData* out_data);
