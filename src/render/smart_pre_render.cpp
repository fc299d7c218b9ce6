#include <algorithm>
#include <cstdint>

#include "expansion.h"
#include "layer_checkout_ids.h"
#include "output_geometry.h"
#include "param_index.h"
#include "rect_math.h"
#include "safe_arithmetic.h"

namespace {

// M enlarged by the scaled amounts; an empty M stays as it is. Edges are formed in 64 bits and
// saturated, so corrupt amounts or extents cannot overflow.
PF_LRect expandExtent(const PF_LRect& m, const ExpansionAmounts& scaled) {
    if (isEmptyRect(m)) return m;
    return {clampToLong(std::int64_t{m.left} - scaled.left),
            clampToLong(std::int64_t{m.top} - scaled.up),
            clampToLong(std::int64_t{m.right} + scaled.right),
            clampToLong(std::int64_t{m.bottom} + scaled.down)};
}

// Holds each side to kMaxLayerSize by moving only the right and bottom edges; true when a side
// was over. Since right > left + kMaxLayerSize then, the new edge fits in 32 bits.
bool capExtent(PF_LRect& e) {
    const bool wide = std::int64_t{e.right} - e.left > kMaxLayerSize;
    const bool tall = std::int64_t{e.bottom} - e.top > kMaxLayerSize;
    if (wide) e.right = e.left + kMaxLayerSize;
    if (tall) e.bottom = e.top + kMaxLayerSize;
    return wide || tall;
}

// Each edge clamped into the request's span on its axis; an empty request is answered as sent.
PF_LRect clipToRequest(const PF_LRect& e, const PF_LRect& q) {
    if (isEmptyRect(q)) return q;
    const auto into = [](A_long value, A_long low, A_long high) {
        return std::min(std::max(value, low), high);
    };
    return {into(e.left, q.left, q.right), into(e.top, q.top, q.bottom),
            into(e.right, q.left, q.right), into(e.bottom, q.top, q.bottom)};
}

}  // namespace

PF_Err smartPreRender(RenderContext& context, PF_PreRenderExtra* extra) {
    const PF_InData& in_data = *context.inData;
    const PF_LRect requested = extra->input->output_request.rect;
    PF_RenderRequest request = extra->input->output_request;

    const ExpansionAmounts scaled =
        scaleExpansionAmounts(readExpansionAmounts(in_data), in_data);

    request.rect = PF_LRect{0, 0, 1, 1};
    request.field = PF_Field_FRAME;
    request.preserve_rgb_of_zero_alpha = false;

    PF_CheckoutResult extent{};
    if (const PF_Err err = extra->cb->checkout_layer(
            in_data.effect_ref, PARAM_INPUT, kExtentCheckoutId, &request, in_data.current_time,
            in_data.time_step, in_data.time_scale, &extent)) {
        return err;
    }
    const PF_LRect m = extent.max_result_rect;

    PF_LRect e = expandExtent(m, scaled);
    if (capExtent(e)) reportLayerTooLarge(in_data, *context.outData);

    // The render receives the layer's whole extent, whatever part of the output is requested.
    request.rect = m;
    PF_CheckoutResult whole{};
    if (const PF_Err err = extra->cb->checkout_layer(
            in_data.effect_ref, PARAM_INPUT, kInputCheckoutId, &request, in_data.current_time,
            in_data.time_step, in_data.time_scale, &whole)) {
        return err;
    }

    extra->output->max_result_rect = e;
    extra->output->result_rect = clipToRequest(e, requested);
    return PF_Err_NONE;
}
