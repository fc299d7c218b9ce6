/*
 * Reads the four expansion amounts from their sliders and scales them to the current downsampling.
 * Raw and scaled amounts stay separate because frame setup sizes the output with the scaled ones
 * but tests the size limit with the raw ones.
 */
#include "expansion.h"

#include "param_checkout.h"
#include "param_index.h"
#include "safe_arithmetic.h"

namespace {

// Divides as doubles to keep the fraction: 1 / 2 gives 0.5, not 0.
double scaleOf(const PF_RationalScale& downsample) {
    return static_cast<double>(downsample.num) / static_cast<double>(downsample.den);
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

// Add sides only after scaling: at half resolution, 25 left and 25 right become 12 each, 24 in
// all, not 25.
ExpansionAmounts scaleExpansionAmounts(const ExpansionAmounts& raw, const PF_InData& in_data) {
    const double horizontal = scaleOf(in_data.downsample_x);
    const double vertical = scaleOf(in_data.downsample_y);
    // Saturating: a corrupt scale (den 0, num above den) must not make the conversion overflow.
    return {.right = truncateToLong(static_cast<double>(raw.right) * horizontal),
            .left = truncateToLong(static_cast<double>(raw.left) * horizontal),
            .down = truncateToLong(static_cast<double>(raw.down) * vertical),
            .up = truncateToLong(static_cast<double>(raw.up) * vertical)};
}

void reportLayerTooLarge(const PF_InData& in_data, PF_OutData& out_data) {
    in_data.utils->ansi.strcpy(out_data.return_msg, "The layer exceeds maximum size");
}
