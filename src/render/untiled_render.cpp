/*
 * Draws the input once: the whole output is cleared, and then one host copy puts the visible part
 * of the input in place. untiledCopyRects works out the source and destination for that copy, and
 * when it gives none, the cleared output is the result.
 */
#include "untiled_render.h"

namespace {

PF_LRect narrow(const Rect64& r) {
    // Only called on rectangles inside an image, whose edges fit in 32 bits.
    return {static_cast<A_long>(r.left), static_cast<A_long>(r.top), static_cast<A_long>(r.right),
            static_cast<A_long>(r.bottom)};
}

}  // namespace

std::optional<CopyRects> untiledCopyRects(const InputPlacement& placement, bool smart,
                                          const PF_EffectWorld& input,
                                          const PF_EffectWorld& output) {
    // Output pixel (x, y) receives input pixel (x - sx, y - sy).
    std::int64_t sx = placement.dx;
    std::int64_t sy = placement.dy;
    Rect64 destination = offsetRect(imageBounds(input), sx, sy);
    if (smart) {
        sx = placement.placed.left;
        sy = placement.placed.top;
        destination = isEmptyRect(placement.placed) ? imageBounds(output) : placement.placed;
    }
    destination = intersectRects(destination, imageBounds(output));
    // Clipping to the input's moved area as well keeps the source inside the input once it is
    // moved back. On the classic path, an input 100 wide at sx = -30 in an output 200 wide gives
    // destination columns 0 to 70 and source columns 30 to 100, right edges exclusive.
    destination = intersectRects(destination, offsetRect(imageBounds(input), sx, sy));
    if (isEmptyRect(destination)) return std::nullopt;
    return CopyRects{narrow(offsetRect(destination, -sx, -sy)), narrow(destination)};
}

PF_Err clearOutput(const RenderContext& context) {
    return context.inData->utils->fill(context.inData->effect_ref, nullptr, nullptr,
                                       context.output);
}

PF_Err renderUntiled(const RenderContext& context, const InputPlacement& placement) {
    if (const PF_Err err = clearOutput(context)) return err;
    std::optional<CopyRects> rects =
        untiledCopyRects(placement, context.smart, *context.input, *context.output);
    if (!rects) return PF_Err_NONE;
    return context.inData->utils->copy(context.inData->effect_ref, context.input, context.output,
                                       &rects->source, &rects->destination);
}
