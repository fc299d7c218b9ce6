/*
 * Routes one host command to its handler, after checking the records that the handler is going to
 * dereference. dispatchCommand packs the host's arguments into a CommandCall and runs runCommand
 * inside the exception guard. Setup and About commands are checked in place, while parameter UI
 * and frame commands go through commandRecordsPresent first. Frame commands then pass to
 * runFrameCommand, which relies on that check and dereferences without testing again.
 */
#include "command_dispatch.h"

#include "error_guard.h"
#include "output_geometry.h"
#include "param_index.h"
#include "parameters.h"
#include "registration.h"
#include "render_driver.h"

namespace {

// The host's arguments of one MainEntry call.
struct CommandCall {
    PF_InData* in_data;
    PF_OutData* out_data;
    PF_ParamDef** params;
    PF_LayerDef* output;
    void* extra;
};

// The records that the handling of a parameter UI, frame setup or render command reads: the
// host's basic suite, through which these handlers acquire their suites, and the command's own.
bool commandRecordsPresent(A_u_long cmd, const CommandCall& call) {
    // The array pointer is tested before the switch reads its elements. The smart commands must
    // pass this test too, although they take their records from extra.
    if (call.in_data == nullptr || call.out_data == nullptr || call.params == nullptr ||
        call.in_data->pica_basicP == nullptr) {
        return false;
    }
    switch (cmd) {
        case PF_Cmd_FRAME_SETUP: return call.params[PARAM_INPUT] != nullptr;
        case PF_Cmd_RENDER: return call.params[PARAM_INPUT] != nullptr && call.output != nullptr;
        case PF_Cmd_USER_CHANGED_PARAM:
        case PF_Cmd_UPDATE_PARAMS_UI:
            return call.params[PARAM_TILING] != nullptr &&
                   call.params[PARAM_BLEND_BORDERS] != nullptr;
        // Only the two smart commands get here; their input, output and callbacks all hang from
        // extra.
        default: return call.extra != nullptr;
    }
}

// Call only after commandRecordsPresent has accepted the same command and call.
PF_Err runFrameCommand(A_u_long cmd, const CommandCall& call) {
    PF_InData& in_data = *call.in_data;
    switch (cmd) {
        case PF_Cmd_FRAME_SETUP:
            return frameSetup(in_data, *call.out_data, call.params[PARAM_INPUT]->u.ld);
        case PF_Cmd_RENDER:
            return renderByPixelFormat({.inData = &in_data,
                                        .input = &call.params[PARAM_INPUT]->u.ld,
                                        .output = call.output,
                                        .smart = false});
        case PF_Cmd_SMART_PRE_RENDER:
            return smartPreRender(in_data, *call.out_data,
                                  *static_cast<PF_PreRenderExtra*>(call.extra));
        // Stands for PF_Cmd_SMART_RENDER, the last of the four commands that runCommand forwards.
        // A new frame command needs its own case here, or its extra would be read as a
        // PF_SmartRenderExtra.
        default: return smartRender(in_data, *static_cast<PF_SmartRenderExtra*>(call.extra));
    }
}

PF_Err runCommand(A_u_long cmd, const CommandCall& call) {
    switch (cmd) {
        case PF_Cmd_ABOUT:
            if (call.in_data == nullptr || call.out_data == nullptr) {
                return PF_Err_BAD_CALLBACK_PARAM;
            }
            return aboutBox(call.in_data, call.out_data);
        case PF_Cmd_GLOBAL_SETUP:
            // Only out_data is tested, as globalSetup takes nothing else.
            if (call.out_data == nullptr) {
                return PF_Err_BAD_CALLBACK_PARAM;
            }
            return globalSetup(call.out_data);
        case PF_Cmd_PARAMS_SETUP:
            if (call.in_data == nullptr || call.out_data == nullptr) {
                return PF_Err_BAD_CALLBACK_PARAM;
            }
            return paramsSetup(call.in_data, call.out_data);
        case PF_Cmd_USER_CHANGED_PARAM:
        case PF_Cmd_UPDATE_PARAMS_UI:
            if (!commandRecordsPresent(cmd, call)) {
                return PF_Err_BAD_CALLBACK_PARAM;
            }
            return updateBlendBordersUi(*call.in_data, call.params);
        case PF_Cmd_FRAME_SETUP:
        case PF_Cmd_RENDER:
        case PF_Cmd_SMART_PRE_RENDER:
        case PF_Cmd_SMART_RENDER:
            if (!commandRecordsPresent(cmd, call)) {
                return PF_Err_BAD_CALLBACK_PARAM;
            }
            return runFrameCommand(cmd, call);
        default:
            // Commands the effect does not handle are no failure.
            return PF_Err_NONE;
    }
}

}  // namespace

PF_Err dispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra) {
    const CommandCall call{in_data, out_data, params, output, extra};
    // The lambda holds call by reference, which is enough because runGuarded runs it before
    // returning. A negative command turns into a large unsigned value, matches no case and ends as
    // PF_Err_NONE.
    return runGuarded([&] { return runCommand(static_cast<A_u_long>(cmd), call); });
}
