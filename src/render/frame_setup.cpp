#include <algorithm>
#include <cstdint>

#include "expansion.h"
#include "output_geometry.h"

namespace {

// Sums of three 32-bit values cannot overflow 64 bits; the result is held to 0..kMaxLayerSize.
A_long capSide(std::int64_t size) {
    return static_cast<A_long>(std::clamp<std::int64_t>(size, 0, kMaxLayerSize));
}

}  // namespace

PF_Err frameSetup(RenderContext& context) {
    const PF_InData& in_data = *context.inData;
    PF_OutData& out_data = *context.outData;

    const ExpansionAmounts raw = readExpansionAmounts(in_data);
    const ExpansionAmounts scaled = scaleExpansionAmounts(raw, in_data);

    const std::int64_t width =
        std::int64_t{scaled.right} + context.input->width + std::int64_t{scaled.left};
    const std::int64_t height =
        std::int64_t{scaled.down} + context.input->height + std::int64_t{scaled.up};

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
