// The dispatch of the host's commands to their handlers; MainEntry is this function.
#pragma once

#include "ae_effect.h"

// Runs the handler of `cmd` and returns its result unchanged. Commands without a handler
// return PF_Err_NONE and touch nothing. Every suite a handler acquires is released before the
// return. A record that the command's handling needs but the host does not pass, the basic
// suite included, gives PF_Err_BAD_CALLBACK_PARAM without running the handler; exceptions are
// translated by runGuarded.
PF_Err dispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra);
