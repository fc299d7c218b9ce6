// The smart pre-render's checkout_layer and the smart render's image checkouts.
#include "callback_guard.h"
#include "command_state.h"
#include "host_callbacks.h"
#include "rects.h"

namespace pqhost::detail {

namespace {

// The layer's extent in the host's coordinates at the render's resolution.
PF_LRect layerExtent(const CommandState& state) {
    // The caller must have checked that the layer isn't null. A 100 by 50 layer at position (10,
    // 20) gives left 10, top 20, right 110, bottom 70.
    const A_long left = state.layerPosition.h;
    const A_long top = state.layerPosition.v;
    return PF_LRect{left, top, left + state.layer->width(), top + state.layer->height()};
}

// Answers with rectangles and sizes only; pixels are handed out later by checkoutLayerPixels.
// Calls that belong to no command, or to one other than the smart pre-render, are refused without
// being logged.
PF_Err checkoutLayer(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                     const PF_RenderRequest* req, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_CheckoutResult* checkout_result) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr || state->cmd != PF_Cmd_SMART_PRE_RENDER) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // Logged before the arguments are checked, so refused calls appear too, with their error
        // in `err`. The reference is written to until the end of the call, so don't add another
        // entry in between.
        LayerCheckout& call = state->log.layer_checkouts.emplace_back();
        call.index = index;
        call.checkout_id = checkout_idL;
        if (req != nullptr) {
            call.request = *req;
        }
        call.what_time = what_time;
        call.time_step = time_step;
        call.time_scale = time_scale;
        // Faults are chosen by checkout id and come before the argument checks: a configured id
        // gets its error even with a null request, and the result struct stays untouched.
        const auto fault = state->faults().checkout_layer_errors.find(checkout_idL);
        if (fault != state->faults().checkout_layer_errors.end()) {
            return call.err = fault->second;
        }
        if (req == nullptr || checkout_result == nullptr || state->layer == nullptr) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        // Index 0 is the one layer served here; other indices are logged and refused.
        if (index != 0) {
            return call.err = PF_Err_INVALID_INDEX;
        }
        const PF_LRect extent = layerExtent(*state);
        PF_CheckoutResult result{};
        // With a layer covering (10, 20) to (110, 70), a request for (0, 0) to (50, 50) yields
        // (10, 20) to (50, 50). A request that misses the layer yields (0, 0, 0, 0), while
        // max_result_rect still reports the full extent.
        result.result_rect = intersect(req->rect, extent);
        result.max_result_rect = extent;
        result.par = PF_RationalScale{1, 1};
        result.ref_width = state->layer->width();
        result.ref_height = state->layer->height();
        *checkout_result = result;
        return PF_Err_NONE;
    });
}

// Finds the pixels for a checkout id in order: a configured fault, a world already handed out for
// that id, then the pre-render's pixels or the layer itself. A null `pixels` is refused before
// logging.
PF_Err checkoutLayerPixels(PF_ProgPtr effect_ref, A_long checkout_idL, PF_EffectWorld** pixels) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr || state->cmd != PF_Cmd_SMART_RENDER || pixels == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        state->log.layer_pixel_checkouts.push_back(checkout_idL);
        *pixels = nullptr;
        // `null_image` without an error returns PF_Err_NONE with the pointer still null, so the
        // effect sees a success that brought no image.
        const CheckoutFault& fault = state->faults().checkout_layer_pixels;
        if (fault.error != PF_Err_NONE || fault.null_image) {
            return fault.error;
        }
        // A repeated checkout of one id gets the same world pointer as the first, instead of a
        // second handOut.
        if (const auto known = state->checkedOutPixels.find(checkout_idL);
            known != state->checkedOutPixels.end()) {
            *pixels = known->second;
            return PF_Err_NONE;
        }
        // When layerPixels is set, the id must be in it. Otherwise the id isn't checked and the
        // whole layer is handed out.
        if (state->layerPixels) {
            const auto found = state->layerPixels->find(checkout_idL);
            if (found == state->layerPixels->end()) {
                return PF_Err_BAD_CALLBACK_PARAM;  // never checked out in the pre-render
            }
            *pixels = state->handOut(found->second.world, found->second.depth);
        } else if (state->layer != nullptr) {
            *pixels = state->handOut(*state->layer->world(), state->layer->depth());
        } else {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // Reached on success alone, so failed or faulted checkouts leave nothing to be found by
        // the lookup above.
        state->checkedOutPixels[checkout_idL] = *pixels;
        return PF_Err_NONE;
    });
}

// Checks the handle and releases nothing. The entry in checkedOutPixels stays, so checking the id
// out again afterwards gives the same world.
PF_Err checkinLayerPixels(PF_ProgPtr effect_ref, A_long /*checkout_idL*/) {
    return commandFor(effect_ref) != nullptr ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err checkoutOutput(PF_ProgPtr effect_ref, PF_EffectWorld** output) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr || state->cmd != PF_Cmd_SMART_RENDER || output == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // Counts attempts, including those that a fault or a missing output turns down below.
        ++state->log.output_checkouts;
        *output = nullptr;
        const CheckoutFault& fault = state->faults().checkout_output;
        // As for the layer's pixels, a null image may come with PF_Err_NONE. Unlike there, no
        // earlier result is reused: each successful call goes through handOut again.
        if (fault.error != PF_Err_NONE || fault.null_image) {
            return fault.error;
        }
        if (state->output == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        *output = state->handOut(*state->output->world(), state->output->depth());
        return PF_Err_NONE;
    });
}

}  // namespace

PF_PreRenderCallbacks preRenderCallbacks() {
    return PF_PreRenderCallbacks{.checkout_layer = &checkoutLayer};
}

PF_SmartRenderCallbacks smartRenderCallbacks() {
    return PF_SmartRenderCallbacks{.checkout_layer_pixels = &checkoutLayerPixels,
                                   .checkin_layer_pixels = &checkinLayerPixels,
                                   .checkout_output = &checkoutOutput};
}

}  // namespace pqhost::detail
