/*
 * Turns the pixel depth and component enumerators into the OFX strings that name them in
 * properties.
 */
#include "pqofx/pixels.h"

#include "ofx_core.h"
#include "ofx_image_effect.h"

namespace pqofx {

const char* depthProperty(PixelDepth depth) {
    switch (depth) {
        case PixelDepth::kByte: return kOfxBitDepthByte;
        case PixelDepth::kShort: return kOfxBitDepthShort;
        case PixelDepth::kHalf: return kOfxBitDepthHalf;
        case PixelDepth::kFloat: return kOfxBitDepthFloat;
    }
    // A value without a case ends here. With no default label, a compiler can warn when a new
    // enumerator is not handled.
    return kOfxBitDepthNone;
}

const char* componentsProperty(Components components) {
    switch (components) {
        case Components::kRGBA: return kOfxImageComponentRGBA;
        case Components::kRGB: return kOfxImageComponentRGB;
        case Components::kAlpha: return kOfxImageComponentAlpha;
    }
    return kOfxImageComponentNone;
}

}  // namespace pqofx
