/*
 * Forwards the module's two exported functions to the code that does the work, with no logic of
 * their own, so command handling changes in dispatchCommand and registration in registerEffect.
 */
#include "entry_points.h"

#include "command_dispatch.h"
#include "registration.h"

extern "C" {

PF_Err MainEntry(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                 PF_LayerDef* output, void* extra) {
    return dispatchCommand(cmd, in_data, out_data, params, output, extra);
}

PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr,
                                SPBasicSuite* /*inSPBasicSuitePtr*/, const char* /*inHostName*/,
                                const char* /*inHostVersion*/) {
    return registerEffect(inPtr, inPluginDataCallBackPtr);
}
}
