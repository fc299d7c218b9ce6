// Parameter UI state (PF_Cmd_USER_CHANGED_PARAM and PF_Cmd_UPDATE_PARAMS_UI): "Blend Borders"
// is greyed out while "Tiling" is a mode that renders without border blending.
#pragma once

#include "render_context.h"

// Sends the host a copy of the "Blend Borders" record with PF_PUI_DISABLED set or cleared to
// match the current "Tiling" value; the host's records in `params` are only read. Acquires "PF
// Param Utils Suite" version 2 through the basic suite for the call and releases it again;
// returns 516 if the host lacks it, else the result of PF_UpdateParamUI.
PF_Err updateBlendBordersUi(RenderContext& context, PF_ParamDef* params[]);
