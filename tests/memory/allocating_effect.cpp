// A stand-in module with the fault the test looks for: it allocates on every smart render.
#include <string>
#include <vector>

#include "ae_effect.h"

namespace {
std::vector<std::string> renders;
}

extern "C" __attribute__((visibility("default"))) PF_Err MainEntry(PF_Cmd cmd, PF_InData*,
                                                                   PF_OutData*, PF_ParamDef*[],
                                                                   PF_LayerDef*, void*) {
    if (cmd == PF_Cmd_SMART_RENDER) renders.emplace_back(100, 'x');
    return PF_Err_NONE;
}

extern "C" __attribute__((visibility("default"))) PF_Err PluginDataEntryFunction2(
    PF_PluginDataPtr, PF_PluginDataCB2, SPBasicSuite*, const char*, const char*) {
    return PF_Err_NONE;
}
