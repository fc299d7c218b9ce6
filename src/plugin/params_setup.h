// Parameter setup (PF_Cmd_PARAMS_SETUP): defines the six parameters behind the input layer.
#pragma once

#include "ae_effect.h"

// Adds the parameters of kParamDefinitions in order with the host's add_param and sets
// num_params to PARAM_COUNT. The first refusal is returned at once: the parameters behind it
// are not added and num_params is not written.
PF_Err paramsSetup(PF_InData* in_data, PF_OutData* out_data);
