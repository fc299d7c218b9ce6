// The effect's parameters: their definitions for the host (PF_Cmd_PARAMS_SETUP), and their UI
// state (PF_Cmd_USER_CHANGED_PARAM and PF_Cmd_UPDATE_PARAMS_UI), in which "Blend Borders" is
// greyed out while "Tiling" is a mode that renders without border blending.
#pragma once

#include "ae_effect.h"

// Adds the parameters of kParamDefinitions in order with the host's add_param and sets
// num_params to PARAM_COUNT. The first refusal is returned at once: the parameters behind it
// are not added and num_params is not written.
PF_Err paramsSetup(PF_InData* in_data, PF_OutData* out_data);

// Sends the host a copy of the "Blend Borders" record with PF_PUI_DISABLED set or cleared to
// match the current "Tiling" value; the host's records in `params` are only read. Acquires "PF
// Param Utils Suite" version 2 through the basic suite, which `in_data` must give, for the call
// and releases it again; returns 516 if the host lacks it, else the result of PF_UpdateParamUI.
PF_Err updateBlendBordersUi(const PF_InData& in_data, PF_ParamDef* params[]);
