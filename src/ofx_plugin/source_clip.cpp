/*
 * Reads what the actions need to know about the source clip and their own arguments, substituting
 * defaults where the host leaves a time, scale or aspect ratio out.
 */
#include "source_clip.h"

#include "ofx_geometry.h"
#include "property_set.h"

std::optional<SourceClip> sourceClipOf(const HostSuites& suites, OfxImageEffectHandle instance) {
    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle properties = nullptr;
    if (suites.imageEffect->clipGetHandle(instance, kOfxImageEffectSimpleSourceClipName, &clip,
                                          &properties) != kOfxStatOK ||
        clip == nullptr) {
        return std::nullopt;
    }
    double pixelAspect = 1.0;
    // Without a property set or a ratio, pixels are taken as square.
    if (properties != nullptr) {
        pixelAspect = PropertySet(*suites.property, properties)
                          .getDouble(kOfxImagePropPixelAspectRatio)
                          .value_or(1.0);
    }
    // The ratio later divides the x scale, so a zero, negative or non-finite one is refused here
    // rather than by each caller.
    if (!isUsableScale(pixelAspect)) return std::nullopt;
    return SourceClip{clip, pixelAspect};
}

std::optional<OfxRectD> sourceRegionOf(const HostSuites& suites, const SourceClip& source,
                                       OfxTime time) {
    OfxRectD region{};
    // A failed call is how an unconnected source shows itself; callers turn the empty result into
    // a default reply.
    if (suites.imageEffect->clipGetRegionOfDefinition(source.clip, time, &region) != kOfxStatOK) {
        return std::nullopt;
    }
    return region;
}

OfxTime actionTime(const HostSuites& suites, OfxPropertySetHandle inArgs) {
    if (inArgs == nullptr) return 0.0;
    return PropertySet(*suites.property, inArgs).getDouble(kOfxPropTime).value_or(0.0);
}

OfxPointD actionRenderScale(const HostSuites& suites, OfxPropertySetHandle inArgs) {
    if (inArgs == nullptr) return {1.0, 1.0};
    const auto scale =
        PropertySet(*suites.property, inArgs).getDoubles<2>(kOfxImageEffectPropRenderScale);
    if (!scale) return {1.0, 1.0};
    // Passed on as the host gave them: isIdentity tests these numbers itself, and
    // expandRegionOfDefinition answers nothing for unusable ones.
    return {(*scale)[0], (*scale)[1]};
}
