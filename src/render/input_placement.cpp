/*
 * Places the input by frame setup's origin when the context has no smart extra, otherwise by the
 * difference of the two images' origins.
 */
#include "input_placement.h"

InputPlacement placeInput(const RenderContext& context) {
    const PF_EffectWorld& input = *context.input;
    if (context.smartExtra == nullptr) {
        const std::int64_t dx = context.inData->output_origin_x;
        const std::int64_t dy = context.inData->output_origin_y;
        return {dx, dy, offsetRect(imageBounds(input), dx, dy)};
    }
    // Widened before subtracting, so that two 32-bit origins cannot overflow.
    const std::int64_t dx = std::int64_t{input.origin_x} - context.output->origin_x;
    const std::int64_t dy = std::int64_t{input.origin_y} - context.output->origin_y;
    return {dx, dy, offsetRect(toRect64(input.extent_hint), dx, dy)};
}
