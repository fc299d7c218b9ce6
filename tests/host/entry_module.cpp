// A loadable library with both entry points: MainEntry answers global setup with a version.
#include "ae_effect.h"

extern "C" __attribute__((visibility("default"))) PF_Err MainEntry(PF_Cmd cmd, PF_InData*,
                                                                   PF_OutData* out, PF_ParamDef**,
                                                                   PF_LayerDef*, void*) {
    if (cmd == PF_Cmd_GLOBAL_SETUP) {
        out->my_version = 77;
    }
    return PF_Err_NONE;
}

extern "C" __attribute__((visibility("default"))) PF_Err PluginDataEntryFunction2(
    PF_PluginDataPtr, PF_PluginDataCB2, SPBasicSuite*, const char*, const char*) {
    return PF_Err_NONE;
}
