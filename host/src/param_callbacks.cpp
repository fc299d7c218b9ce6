// checkout_param, checkin_param and add_param.
#include <cstring>

#include "callback_guard.h"
#include "command_state.h"
#include "host_callbacks.h"

namespace pqhost::detail {

namespace {

// Each call is logged before it is judged, and the error is written into that entry through the
// reference, so the log shows failed checkouts too.
PF_Err checkoutParam(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_ParamDef* param) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        ParamCheckout& call = state->log.param_checkouts.emplace_back(
            ParamCheckout{index, what_time, time_step, time_scale, PF_Err_NONE});
        // An injected error is looked up by index ahead of the other checks, so it also applies to
        // an index that does not exist.
        const auto fault = state->faults().checkout_param_errors.find(index);
        if (fault != state->faults().checkout_param_errors.end()) {
            return call.err = fault->second;
        }
        if (param == nullptr) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        // The sign is tested first, because a negative index would turn into a huge one in the
        // cast.
        if (index < 0 || static_cast<std::size_t>(index) >= state->values.size()) {
            return call.err = PF_Err_INVALID_INDEX;
        }
        *param = state->values[static_cast<std::size_t>(index)];
        return PF_Err_NONE;
    });
}

// Only counts: a check-in is not matched with a checkout, and one that gets the injected error is
// counted as well.
PF_Err checkinParam(PF_ProgPtr effect_ref, PF_ParamDef* param) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr || param == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        ++state->log.param_checkins;
        return state->faults().checkin_param_error;
    });
}

PF_Err addParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr || state->cmd != PF_Cmd_PARAMS_SETUP) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        CommandResult& log = state->log;
        ++log.add_param_calls;
        // The count already includes this call and earlier refused ones, so the setting is
        // 1-based: 3 refuses the third call, and 0 refuses none.
        if (log.add_param_calls == state->faults().refuse_add_param) {
            return state->faults().add_param_error;
        }
        if (def == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // -1 appends; so does the index the next parameter will have (the layer is 0).
        const auto next = static_cast<PF_ParamIndex>(log.added_params.size() + 1);
        if (index != -1 && index != next) {
            return PF_Err_INVALID_INDEX;
        }
        ParamDefinition& added = log.added_params.emplace_back();
        added.def = *def;
        if (def->param_type == PF_Param_POPUP) {
            if (def->u.pd.u.namesptr != nullptr) {
                added.popup_choices = def->u.pd.u.namesptr;
            }
            // The stored definition must not keep the effect's pointer, which may not stay valid
            // after the call; the choices are kept in popup_choices.
            added.def.u.pd.u.namesptr = nullptr;
        }
        return PF_Err_NONE;
    });
}

}  // namespace

PF_InteractCallbacks interactCallbacks() {
    return PF_InteractCallbacks{
        .checkout_param = &checkoutParam, .checkin_param = &checkinParam, .add_param = &addParam};
}

}  // namespace pqhost::detail
