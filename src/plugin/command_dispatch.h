// The dispatch of the host's commands to their handlers; MainEntry is this function.
#pragma once

#include "ae_effect.h"

// Runs the handler of `cmd` and returns its result unchanged. Commands without a handler
// return PF_Err_NONE and touch nothing. The frame setup and the renders (10, 11, 23, 24) run on
// a RenderContext built for the call, whose suites are released before the return; the
// parameter UI commands (13, 14) on the host's records alone. A record that the command's
// handling needs but the host does not pass, the basic suite included, gives
// PF_Err_BAD_CALLBACK_PARAM without running the handler; exceptions are translated by
// runGuarded.
PF_Err dispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra);
