/*
 * Answers the host's questions about the effect without touching pixels: the area it covers, the
 * source area it needs, whether it can be skipped, and the channels it works in. The region
 * actions read the time, the source clip and its region through the shared source helpers, then
 * write their result into outArgs. An unconnected source gets the default reply, while a missing
 * clip or missing outArgs is an error. The size warning on the instance is set or cleared whenever
 * an expanded region has been worked out.
 */
#include "region_actions.h"

#include <optional>
#include <string>

#include "effect_settings.h"
#include "ofx_geometry.h"
#include "property_set.h"
#include "source_clip.h"

namespace {

// OpenFX names a per-clip property by joining a prefix and the clip's name, so the RoI prefix and
// "Source" give "OfxImageClipPropRoI_Source".
std::string perClip(const char* prefix, const char* clip) { return std::string(prefix) + clip; }

// Formatted by the host: the text goes in as an argument, never as the format.
void showSizeWarning(const HostSuites& suites, OfxImageEffectHandle instance, bool capped) {
    // The message suite is optional: without it the region is still capped, only unannounced.
    if (suites.message == nullptr) return;
    if (capped) {
        suites.message->setPersistentMessage(instance, kOfxMessageWarning, "", "%s",
                                             kLayerTooLargeMessage);
    } else {
        // A persistent message stays until it is cleared, so each region that fits clears it,
        // whether or not one was showing.
        suites.message->clearPersistentMessage(instance);
    }
}

OfxStatus setRect(const HostSuites& suites, OfxPropertySetHandle set, const char* name,
                  const OfxRectD& rect) {
    // The order is the one hosts use for a rectangle property: left, bottom, right, top.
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
    // An unusable render scale ends up here; the aspect ratio was already checked by sourceClipOf.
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
    // Kept in a local because c_str() below points into it. The region is canonical, so no render
    // scale is needed for this answer.
    const std::string name =
        perClip(kOfxImageClipPropRoIPrefix, kOfxImageEffectSimpleSourceClipName);
    return setRect(suites, outArgs, name.c_str(), *sourceRegion);
}

OfxStatus isIdentity(const HostSuites& suites, OfxImageEffectHandle instance,
                     OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    if (outArgs == nullptr) return kOfxStatErrBadHandle;
    const OfxTime time = actionTime(suites, inArgs);
    const OfxPointD scale = actionRenderScale(suites, inArgs);
    // actionRenderScale hands on the host's numbers unchecked, so they are tested before the edges
    // are computed from them.
    if (!isUsableScale(scale.x) || !isUsableScale(scale.y)) return kOfxStatFailed;
    const std::optional<SourceClip> source = sourceClipOf(suites, instance);
    if (!source) return kOfxStatErrBadHandle;
    const std::optional<OfxRectD> region = sourceRegionOf(suites, *source, time);
    const std::optional<EffectSettings> settings = readEffectSettings(suites, instance, time);
    // Without a region or settings no identity can be claimed, and the default reply leaves the
    // host to render as usual.
    if (!region || !settings) return kOfxStatReplyDefault;

    // The source's size in pixels of this render. An edge inside a pixel claims no identity:
    // the host's rounding, which the plug-in cannot see, decides the source image's size there
    // (13 pixels at 1/3 are 5 in a host that rounds outwards, 4 in one that rounds to nearest).
    const double sx = scale.x / source->pixelAspect;
    // Canonical x includes the pixel aspect ratio, so it is divided out for x but not for y. At
    // scale 0.5 and aspect 2, sx is 0.25 and a canonical x of 400 is pixel 100, while a canonical
    // y of 400 is pixel 200.
    const std::optional<double> x1 = wholePixelEdge(region->x1, sx);
    const std::optional<double> y1 = wholePixelEdge(region->y1, scale.y);
    const std::optional<double> x2 = wholePixelEdge(region->x2, sx);
    const std::optional<double> y2 = wholePixelEdge(region->y2, scale.y);
    if (!x1 || !y1 || !x2 || !y2) return kOfxStatReplyDefault;
    const double width = *x2 - *x1;
    const double height = *y2 - *y1;
    // Written as a negated whole so that a NaN size, which fails every comparison, also gets the
    // default reply. The upper limits keep the casts to int below within range.
    if (!(width >= 1.0 && height >= 1.0 && width <= kMaxRegionSize && height <= kMaxRegionSize)) {
        return kOfxStatReplyDefault;
    }
    // Scaled before the test because a small amount can vanish: 1 pixel at scale 0.5 truncates to
    // 0, and the output may still equal the source.
    const ExpansionAmounts scaled = scaleExpansionAmounts(settings->amounts, scale.x, scale.y);
    if (!showsSourceUnchanged(settings->mode, settings->blendFraction, scaled,
                              static_cast<int>(width), static_cast<int>(height))) {
        return kOfxStatReplyDefault;
    }
    const PropertySet out(*suites.property, outArgs);
    if (const OfxStatus status = out.setString(kOfxPropName, kOfxImageEffectSimpleSourceClipName)) {
        return status;
    }
    // The status of this last write is also the action's answer: kOfxStatOK tells the host to use
    // the named clip at this time instead of rendering.
    return out.setDouble(kOfxPropTime, time);
}

OfxStatus getClipPreferences(const HostSuites& suites, OfxPropertySetHandle outArgs) {
    if (outArgs == nullptr) return kOfxStatErrBadHandle;
    const PropertySet out(*suites.property, outArgs);
    // The first clip that the host refuses ends the loop, and its status is returned.
    for (const char* clip : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        const std::string name = perClip(kOfxImageClipPropComponentsPrefix, clip);
        if (const OfxStatus status = out.setString(name.c_str(), kOfxImageComponentRGBA)) {
            return status;
        }
    }
    return kOfxStatOK;
}
