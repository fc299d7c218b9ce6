/*
 * Builds the records for one call into the effect, makes the call and gathers its results.
 * prepareCommand must run first; its caller may then adjust the records before executeCommand
 * passes them to the module. Parameter values come from the effect's shared state, and the suite
 * counts go back into its ledger.
 */
#include <algorithm>

#include "effect_state.h"
#include "host_callbacks.h"

namespace pqhost::detail {

// Copies the world record, not its pixels. With a null world the layer record stays zeroed.
PF_ParamDef layerParam(const PF_EffectWorld* world) {
    PF_ParamDef layer{};
    layer.param_type = PF_Param_LAYER;
    if (world != nullptr) {
        layer.u.ld = *world;
    }
    return layer;
}

void prepareCommand(detail::EffectState& effect, CommandState& command,
                    const PF_EffectWorld* layerWorld, A_long downsample) {
    const CallOptions& options = command.options;
    command.utils = utilCallbacks();
    command.basic = basicSuite();

    PF_InData& in = command.in;
    in.inter = interactCallbacks();
    in.utils = &command.utils;
    in.effect_ref = command.ref();
    in.current_time = options.current_time;
    in.time_step = options.time_step;
    in.time_scale = options.time_scale;
    in.downsample_x = PF_RationalScale{1, static_cast<A_u_long>(downsample)};
    in.downsample_y = in.downsample_x;
    in.pica_basicP = options.faults.no_basic_suite ? nullptr : &command.basic;
    command.out = options.out_data;

    {
        // The values are copied under the lock, so a parameter set from another thread affects a
        // later command, not this one.
        const std::lock_guard lock(effect.mutex);
        command.values = effect.values;
    }
    // Without stored values there must still be a layer at index 0, which is written just below.
    if (command.values.empty()) {
        command.values.push_back(layerParam(nullptr));
    }
    if (layerWorld != nullptr) {
        command.values[0].u.ld = *layerWorld;
    }
    command.params = command.values;
    // The pointers refer to elements of `params`, so that vector must not grow or be reassigned
    // after this.
    for (PF_ParamDef& param : command.params) {
        command.paramPointers.push_back(&param);
    }
}

CommandResult executeCommand(detail::EffectState& effect, CommandState& command,
                             PF_LayerDef* output, void* extra, NullRecords nulls) {
    PF_Err err = PF_Err_NONE;
    {
        const CurrentCommand current(command);
        err = effect.module->mainEntry()(command.cmd, nulls.in_data ? nullptr : &command.in,
                                         nulls.out_data ? nullptr : &command.out,
                                         nulls.params ? nullptr : command.paramPointers.data(),
                                         output, extra);
    }
    CommandResult& log = command.log;
    log.err = err;
    log.out_data = command.out;
    // The search stops at the end of the array, so a message that fills it without a NUL is still
    // read within bounds.
    const char* msg = command.out.return_msg;
    log.return_msg.assign(msg, std::find(msg, msg + sizeof command.out.return_msg, '\0'));
    log.params = command.params;
    effect.ledger.merge(log.suites);
    // `log` is a reference, so a plain return would copy the records. The merge above has to come
    // before they are moved out.
    return std::move(log);
}

}  // namespace pqhost::detail
