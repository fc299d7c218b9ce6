/*
 * Checks out the smart render's input and output pixels, records them in the caller's context, and
 * then clears for an empty request or renders by pixel format.
 */
#include "layer_checkout_ids.h"
#include "render_driver.h"
#include "rect_math.h"
#include "untiled_render.h"

PF_Err smartRender(RenderContext& context, PF_SmartRenderExtra* extra) {
    const PF_ProgPtr effect_ref = context.inData->effect_ref;
    PF_EffectWorld* input = nullptr;
    PF_EffectWorld* output = nullptr;
    if (const PF_Err err = extra->cb->checkout_layer_pixels(effect_ref, kInputCheckoutId, &input)) {
        return err;
    }
    if (const PF_Err err = extra->cb->checkout_output(effect_ref, &output)) return err;
    if (input == nullptr || output == nullptr) return PF_Err_NONE;

    context.input = input;
    context.output = output;
    // Set before any drawing, since placeInput takes a non-null smartExtra as the sign to place by
    // the images' origins.
    context.smartExtra = extra;

    if (isEmptyRect(extra->input->output_request.rect)) return clearOutput(context);
    if (input->width > 0 && input->height > 0 && output->width > 0 && output->height > 0) {
        return renderByPixelFormat(context);
    }
    return PF_Err_NONE;
}
