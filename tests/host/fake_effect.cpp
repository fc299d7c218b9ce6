/*
 * Sends the commands of every fake effect to one process-wide handler; while that is empty,
 * commands answer PF_Err_NONE.
 */
#include "fake_effect.h"

namespace fake {

namespace {

PF_Err fakeMainEntry(PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                     PF_LayerDef* output, void* extra) {
    return handler() ? handler()(cmd, in, out, params, output, extra) : PF_Err_NONE;
}

PF_Err fakePluginDataEntry(PF_PluginDataPtr, PF_PluginDataCB2, SPBasicSuite*, const char*,
                           const char*) {
    return PF_Err_NONE;
}

}  // namespace

Handler& handler() {
    static Handler current;
    return current;
}

pqhost::Module module() { return pqhost::Module(&fakeMainEntry, &fakePluginDataEntry); }

pqhost::Effect effect(Handler commands) {
    // Replacing the handler also redirects effects made earlier, so tests with several effects
    // share one.
    handler() = std::move(commands);
    return pqhost::Effect(module());
}

}  // namespace fake
