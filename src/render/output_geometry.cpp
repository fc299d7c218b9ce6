#include "output_geometry.h"

#include <algorithm>
#include <cstdint>

#include "param_checkout.h"
#include "param_index.h"
#include "rect_math.h"
#include "safe_arithmetic.h"

namespace {

double scaleOf(const PF_RationalScale& downsample) {
    return static_cast<double>(downsample.num) / static_cast<double>(downsample.den);
}

// Sums of three 32-bit values cannot overflow 64 bits; the result is held to 0..kMaxLayerSize.
A_long capSide(std::int64_t size) {
    return static_cast<A_long>(std::clamp<std::int64_t>(size, 0, kMaxLayerSize));
}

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

ExpansionAmounts readExpansionAmounts(const PF_InData& in_data) {
    ExpansionAmounts raw{};
    raw.left = checkoutSliderValue(in_data, PARAM_EXPAND_LEFT);
    raw.right = checkoutSliderValue(in_data, PARAM_EXPAND_RIGHT);
    raw.up = checkoutSliderValue(in_data, PARAM_EXPAND_UP);
    raw.down = checkoutSliderValue(in_data, PARAM_EXPAND_DOWN);
    return raw;
}

ExpansionAmounts scaleExpansionAmounts(const ExpansionAmounts& raw, const PF_InData& in_data) {
    return scaleExpansionAmounts(raw, scaleOf(in_data.downsample_x), scaleOf(in_data.downsample_y));
}

void reportLayerTooLarge(const PF_InData& in_data, PF_OutData& out_data) {
    in_data.utils->ansi.strcpy(out_data.return_msg, kLayerTooLargeMessage);
}

PF_Err frameSetup(const PF_InData& in_data, PF_OutData& out_data, const PF_EffectWorld& input) {
    const ExpansionAmounts raw = readExpansionAmounts(in_data);
    const ExpansionAmounts scaled = scaleExpansionAmounts(raw, in_data);

    const std::int64_t width = std::int64_t{scaled.right} + input.width + std::int64_t{scaled.left};
    const std::int64_t height = std::int64_t{scaled.down} + input.height + std::int64_t{scaled.up};

    // The limit applies to the layer at full resolution, so it tests the raw amounts.
    if (std::int64_t{in_data.width} + raw.right + raw.left > kMaxLayerSize ||
        std::int64_t{in_data.height} + raw.down + raw.up > kMaxLayerSize) {
        reportLayerTooLarge(in_data, out_data);
    }

    out_data.origin.h = scaled.left;
    out_data.origin.v = scaled.up;
    out_data.width = capSide(width);
    out_data.height = capSide(height);
    return PF_Err_NONE;
}

PF_Err smartPreRender(const PF_InData& in_data, PF_OutData& out_data, PF_PreRenderExtra& extra) {
    const PF_LRect requested = extra.input->output_request.rect;
    PF_RenderRequest request = extra.input->output_request;

    const ExpansionAmounts scaled = scaleExpansionAmounts(readExpansionAmounts(in_data), in_data);

    request.rect = PF_LRect{0, 0, 1, 1};
    request.field = PF_Field_FRAME;
    request.preserve_rgb_of_zero_alpha = false;

    PF_CheckoutResult extent{};
    if (const PF_Err err = extra.cb->checkout_layer(
            in_data.effect_ref, PARAM_INPUT, kExtentCheckoutId, &request, in_data.current_time,
            in_data.time_step, in_data.time_scale, &extent)) {
        return err;
    }
    const PF_LRect m = extent.max_result_rect;

    PF_LRect e = expandExtent(m, scaled);
    if (capExtent(e)) reportLayerTooLarge(in_data, out_data);

    // The render receives the layer's whole extent, whatever part of the output is requested.
    request.rect = m;
    PF_CheckoutResult whole{};
    if (const PF_Err err = extra.cb->checkout_layer(
            in_data.effect_ref, PARAM_INPUT, kInputCheckoutId, &request, in_data.current_time,
            in_data.time_step, in_data.time_scale, &whole)) {
        return err;
    }

    extra.output->max_result_rect = e;
    extra.output->result_rect = clipToRequest(e, requested);
    return PF_Err_NONE;
}
