/*
 * Keeps the enabled flag of one parameter in step with the value of another. Both actions end in
 * the same update, which works the flag out afresh from the current mode, so running it twice does
 * no harm. Creation runs it unconditionally, a change only when its arguments name the tiling
 * parameter.
 */
#include "instance_actions.h"

#include <string_view>

#include "effect_settings.h"
#include "ofx_param_names.h"
#include "property_set.h"
#include "tiling_options.h"

namespace {

OfxStatus updateBlendBordersEnabled(const HostSuites& suites, OfxImageEffectHandle instance) {
    const OfxParamSetHandle params = paramSetOf(suites, instance);
    if (params == nullptr) return kOfxStatErrBadHandle;
    const std::optional<TilingMode> mode = readTilingMode(suites, params);
    if (!mode) return kOfxStatErrBadHandle;

    OfxParamHandle blend = nullptr;
    OfxPropertySetHandle properties = nullptr;
    if (const OfxStatus status =
            suites.parameter->paramGetHandle(params, kBlendBordersParam, &blend, &properties)) {
        return status;
    }
    if (properties == nullptr) return kOfxStatErrBadHandle;
    // Unlike the properties set in describe.cpp, this status is returned, so a refused write fails
    // the action.
    return PropertySet(*suites.property, properties)
        .setInt(kOfxParamPropEnabled, blendBordersApplies(*mode) ? 1 : 0);
}

}  // namespace

OfxStatus createInstance(const HostSuites& suites, OfxImageEffectHandle instance) {
    return updateBlendBordersEnabled(suites, instance);
}

OfxStatus instanceChanged(const HostSuites& suites, OfxImageEffectHandle instance,
                          OfxPropertySetHandle inArgs) {
    if (inArgs == nullptr) return kOfxStatErrBadHandle;
    const PropertySet args(*suites.property, inArgs);
    // A missing type or name is an empty optional, equal to no string, and so counts as some other
    // change.
    if (args.getString(kOfxPropType) != kOfxTypeParameter ||
        args.getString(kOfxPropName) != kTilingParam) {
        return kOfxStatReplyDefault;
    }
    return updateBlendBordersEnabled(suites, instance);
}
