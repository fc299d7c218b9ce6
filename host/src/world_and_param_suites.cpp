// "PF World Suite" v2 (PF_GetPixelFormat) and "PF Param Utils Suite" v2 (PF_UpdateParamUI).
#include "callback_guard.h"
#include "command_state.h"
#include "host_suites.h"

namespace pqhost::detail {

namespace {

// The suite function receives no effect_ref, so the command comes from currentCommand() instead of
// commandFor().
PF_Err getPixelFormat(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP) {
    return guarded([&]() -> PF_Err {
        CommandState* state = currentCommand();
        if (state == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        ++state->log.pixel_format_queries;
        // A fault skips the world lookup. It can write a chosen format and still return
        // PF_Err_NONE, or return an error with or without writing one.
        if (const auto& fault = state->faults().pixel_format) {
            if (fault->written && pixel_formatP != nullptr) {
                *pixel_formatP = *fault->written;
            }
            return fault->error;
        }
        const WorldEntry* world = state->findWorld(worldP);
        if (world == nullptr || pixel_formatP == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        *pixel_formatP = pixelFormat(world->depth);
        return PF_Err_NONE;
    });
}

PF_Err updateParamUi(PF_ProgPtr effect_ref, PF_ParamIndex param_index, const PF_ParamDef* defP) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr || defP == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // Recorded before the index is checked, so updates for parameters that don't exist show up
        // in the log as well.
        state->log.ui_updates.push_back(ParamUiUpdate{param_index, *defP});
        // With three values, indices 0 to 2 pass, while -1 and 3 are refused.
        if (param_index < 0 || static_cast<std::size_t>(param_index) >= state->values.size()) {
            return PF_Err_INVALID_INDEX;
        }
        // The configured error applies only to calls that passed the checks above; a bad index
        // keeps its own error.
        return state->faults().update_param_ui_error;
    });
}

}  // namespace

const PF_WorldSuite2 kWorldSuite{.PF_GetPixelFormat = &getPixelFormat};
const PF_ParamUtilsSuite1 kParamUtilsSuite{.PF_UpdateParamUI = &updateParamUi};

}  // namespace pqhost::detail
