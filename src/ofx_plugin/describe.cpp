#include "describe.h"

#include <initializer_list>
#include <string_view>

#include "ofx_gpu_render.h"
#include "ofx_identity.h"
#include "parameter_definitions.h"
#include "property_set.h"

namespace {

// Descriptive properties that a host does not know are its loss, not a failure: their
// statuses are not examined. Definitions of clips and parameters are.
void setStrings(const PropertySet& properties, const char* name,
                std::initializer_list<const char*> values) {
    // The position in the list becomes the property's index, so the two contexts land at indices 0
    // and 1.
    int index = 0;
    for (const char* value : values) properties.setString(name, value, index++);
}

// The engine serves four channels, so both clips take RGBA; the host converts RGB and Alpha
// sources into it.
OfxStatus defineClip(const HostSuites& suites, OfxImageEffectHandle descriptor, const char* name) {
    // The handle starts as nullptr so that a host which reports success without filling it in is
    // noticed below. kOfxStatOK is zero, so a status that counts as true is a failure and goes
    // back unchanged.
    OfxPropertySetHandle handle = nullptr;
    if (const OfxStatus status = suites.imageEffect->clipDefine(descriptor, name, &handle)) {
        return status;
    }
    if (handle == nullptr) return kOfxStatErrBadHandle;
    const PropertySet clip(*suites.property, handle);
    clip.setString(kOfxImageEffectPropSupportedComponents, kOfxImageComponentRGBA);
    // With tiles allowed, the host may hand over an image that covers only part of the clip, so
    // its bounds have to be read rather than assumed.
    clip.setInt(kOfxImageEffectPropSupportsTiles, 1);
    return kOfxStatOK;
}

}  // namespace

OfxStatus describeEffect(const HostSuites& suites, OfxImageEffectHandle descriptor) {
    OfxPropertySetHandle handle = nullptr;
    if (const OfxStatus status = suites.imageEffect->getPropertySet(descriptor, &handle)) {
        return status;
    }
    if (handle == nullptr) return kOfxStatErrBadHandle;
    const PropertySet effect(*suites.property, handle);
    effect.setString(kOfxPropLabel, kOfxPluginLabel);
    effect.setString(kOfxImageEffectPluginPropGrouping, kOfxPluginGrouping);
    effect.setString(kOfxPropPluginDescription, kOfxPluginDescription);
    setStrings(effect, kOfxImageEffectPropSupportedContexts,
               {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral});
    setStrings(effect, kOfxImageEffectPropSupportedPixelDepths,
               {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat});
    effect.setInt(kOfxImageEffectPropSupportsMultipleClipDepths, 0);
    effect.setInt(kOfxImageEffectPropSupportsMultipleClipPARs, 0);
    effect.setInt(kOfxImageEffectPropSupportsTiles, 1);
    effect.setInt(kOfxImageEffectPropSupportsMultiResolution, 1);
    effect.setInt(kOfxImageEffectPropTemporalClipAccess, 0);
    effect.setString(kOfxImageEffectPluginRenderThreadSafety, kOfxImageEffectRenderFullySafe);
    // The plug-in splits each render over the host's threads itself.
    effect.setInt(kOfxImageEffectPluginPropHostFrameThreading, 0);
    // Renders on the host's OpenCL buffers too, and on the CPU wherever the host does not
    // enable OpenCL.
    effect.setString(kOfxImageEffectPropOpenCLRenderSupported, "true");
    return kOfxStatOK;
}

OfxStatus describeInContext(const HostSuites& suites, OfxImageEffectHandle descriptor,
                            OfxPropertySetHandle inArgs) {
    if (inArgs == nullptr) return kOfxStatErrBadHandle;
    const std::optional<std::string_view> context =
        PropertySet(*suites.property, inArgs).getString(kOfxImageEffectPropContext);
    // The optional holds a string_view, so characters are compared, not addresses. A missing
    // context is an empty optional, which differs from both names and so ends here too.
    if (context != kOfxImageEffectContextFilter && context != kOfxImageEffectContextGeneral) {
        return kOfxStatErrUnsupported;
    }
    if (const OfxStatus status =
            defineClip(suites, descriptor, kOfxImageEffectSimpleSourceClipName)) {
        return status;
    }
    if (const OfxStatus status = defineClip(suites, descriptor, kOfxImageEffectOutputClipName)) {
        return status;
    }
    OfxParamSetHandle params = nullptr;
    if (const OfxStatus status = suites.imageEffect->getParamSet(descriptor, &params)) {
        return status;
    }
    if (params == nullptr) return kOfxStatErrBadHandle;
    return defineParameters(suites, params);
}
