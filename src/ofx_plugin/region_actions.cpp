#include "region_actions.h"

#include <cmath>
#include <string>

#include "effect_settings.h"
#include "ofx_geometry.h"
#include "property_set.h"
#include "source_clip.h"

namespace {

std::string perClip(const char* prefix, const char* clip) { return std::string(prefix) + clip; }

// Formatted by the host: the text goes in as an argument, never as the format.
void showSizeWarning(const HostSuites& suites, OfxImageEffectHandle instance, bool capped) {
    if (suites.message == nullptr) return;
    if (capped) {
        suites.message->setPersistentMessage(instance, kOfxMessageWarning, "", "%s",
                                             kLayerTooLargeMessage);
    } else {
        suites.message->clearPersistentMessage(instance);
    }
}

OfxStatus setRect(const HostSuites& suites, OfxPropertySetHandle set, const char* name,
                  const OfxRectD& rect) {
    const double values[4]{rect.x1, rect.y1, rect.x2, rect.y2};
    return PropertySet(*suites.property, set).setDoubles(name, values, 4);
}

}  // namespace

OfxStatus getRegionOfDefinition(const HostSuites& suites, OfxImageEffectHandle instance,
                                OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    if (outArgs == nullptr) return kOfxStatErrBadHandle;
    const OfxTime time = actionTime(suites, inArgs);
    const std::optional<SourceClip> source = sourceClipOf(suites, instance);
    if (!source) return kOfxStatErrBadHandle;
    const std::optional<OfxRectD> sourceRegion = sourceRegionOf(suites, *source, time);
    if (!sourceRegion) return kOfxStatReplyDefault;
    const std::optional<EffectSettings> settings = readEffectSettings(suites, instance, time);
    if (!settings) return kOfxStatErrBadHandle;

    const std::optional<ExpandedRegion> expanded = expandRegionOfDefinition(
        *sourceRegion, settings->amounts, source->pixelAspect, actionRenderScale(suites, inArgs));
    if (!expanded) return kOfxStatFailed;
    showSizeWarning(suites, instance, expanded->capped);
    return setRect(suites, outArgs, kOfxImageEffectPropRegionOfDefinition, expanded->region);
}

OfxStatus getRegionsOfInterest(const HostSuites& suites, OfxImageEffectHandle instance,
                               OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    if (outArgs == nullptr) return kOfxStatErrBadHandle;
    const std::optional<SourceClip> source = sourceClipOf(suites, instance);
    if (!source) return kOfxStatErrBadHandle;
    const std::optional<OfxRectD> sourceRegion =
        sourceRegionOf(suites, *source, actionTime(suites, inArgs));
    if (!sourceRegion) return kOfxStatReplyDefault;
    const std::string name =
        perClip(kOfxImageClipPropRoIPrefix, kOfxImageEffectSimpleSourceClipName);
    return setRect(suites, outArgs, name.c_str(), *sourceRegion);
}

OfxStatus isIdentity(const HostSuites& suites, OfxImageEffectHandle instance,
                     OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    if (outArgs == nullptr) return kOfxStatErrBadHandle;
    const OfxTime time = actionTime(suites, inArgs);
    const OfxPointD scale = actionRenderScale(suites, inArgs);
    if (!isUsableScale(scale.x) || !isUsableScale(scale.y)) return kOfxStatFailed;
    const std::optional<SourceClip> source = sourceClipOf(suites, instance);
    if (!source) return kOfxStatErrBadHandle;
    const std::optional<OfxRectD> region = sourceRegionOf(suites, *source, time);
    const std::optional<EffectSettings> settings = readEffectSettings(suites, instance, time);
    if (!region || !settings) return kOfxStatReplyDefault;

    // The source's size in pixels of this render.
    const double width = (region->x2 - region->x1) / source->pixelAspect * scale.x;
    const double height = (region->y2 - region->y1) * scale.y;
    if (!(width >= 1.0 && height >= 1.0 && width <= kMaxRegionSize && height <= kMaxRegionSize)) {
        return kOfxStatReplyDefault;
    }
    const ExpansionAmounts scaled = scaleExpansionAmounts(settings->amounts, scale.x, scale.y);
    if (!showsSourceUnchanged(settings->mode, settings->blendFraction, scaled,
                              static_cast<int>(std::lround(width)),
                              static_cast<int>(std::lround(height)))) {
        return kOfxStatReplyDefault;
    }
    const PropertySet out(*suites.property, outArgs);
    if (const OfxStatus status = out.setString(kOfxPropName, kOfxImageEffectSimpleSourceClipName)) {
        return status;
    }
    return out.setDouble(kOfxPropTime, time);
}

OfxStatus getClipPreferences(const HostSuites& suites, OfxPropertySetHandle outArgs) {
    if (outArgs == nullptr) return kOfxStatErrBadHandle;
    const PropertySet out(*suites.property, outArgs);
    for (const char* clip : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        const std::string name = perClip(kOfxImageClipPropComponentsPrefix, clip);
        if (const OfxStatus status = out.setString(name.c_str(), kOfxImageComponentRGBA)) {
            return status;
        }
    }
    return kOfxStatOK;
}
