/*
 * Declares the effect's parameters to the host and fills in their labels, defaults and ranges.
 * Each parameter passes through one helper that creates it and hands back its property set; the
 * type-specific code then writes into that set. The four amounts come from a table, followed by
 * the choice and the percentage. A failed creation or a missing property set ends the sequence at
 * once, while the statuses of the property writes are dropped.
 */
#include "parameter_definitions.h"

#include <array>
#include <string>

#include "ofx_param_names.h"
#include "property_set.h"
#include "tiling_options.h"

namespace {

struct AmountParameter {
    const char* name;
    const char* label;
};

// In the order of ExpansionAmounts: right, left, down, up.
constexpr std::array<AmountParameter, 4> kAmountParameters{{
    {kExpandRightParam, kExpandRightLabel},
    {kExpandLeftParam, kExpandLeftLabel},
    {kExpandDownParam, kExpandDownLabel},
    {kExpandUpParam, kExpandUpLabel},
}};

// As in describing the effect, properties a host does not know are not a failure.
OfxStatus define(const HostSuites& suites, OfxParamSetHandle params, const char* type,
                 const char* name, const char* label, OfxPropertySetHandle& handle) {
    // Cleared first, so that the null check below works whatever the caller passed in.
    handle = nullptr;
    // kOfxStatOK is 0, so the condition holds for a failure and passes the host's own status on.
    if (const OfxStatus status = suites.parameter->paramDefine(params, type, name, &handle)) {
        return status;
    }
    // A host may report success and still leave no property set; stopping here keeps the callers
    // from writing through a null handle.
    if (handle == nullptr) return kOfxStatErrBadHandle;
    PropertySet(*suites.property, handle).setString(kOfxPropLabel, label);
    return kOfxStatOK;
}

OfxStatus defineAmount(const HostSuites& suites, OfxParamSetHandle params,
                       const AmountParameter& amount) {
    OfxPropertySetHandle handle = nullptr;
    if (const OfxStatus status =
            define(suites, params, kOfxParamTypeInteger, amount.name, amount.label, handle)) {
        return status;
    }
    const PropertySet properties(*suites.property, handle);
    // With 0 as both default and minimum, a new instance adds nothing and an amount can grow a
    // side but not crop it.
    properties.setInt(kOfxParamPropDefault, 0);
    properties.setInt(kOfxParamPropMin, 0);
    properties.setInt(kOfxParamPropMax, kExpandMax);
    properties.setInt(kOfxParamPropDisplayMin, 0);
    properties.setInt(kOfxParamPropDisplayMax, kExpandSliderMax);
    return kOfxStatOK;
}

// Not animated: the layout holds for the whole clip, as in the other host.
OfxStatus defineTiling(const HostSuites& suites, OfxParamSetHandle params) {
    OfxPropertySetHandle handle = nullptr;
    if (const OfxStatus status =
            define(suites, params, kOfxParamTypeChoice, kTilingParam, kTilingLabel, handle)) {
        return status;
    }
    const PropertySet properties(*suites.property, handle);
    for (std::size_t option = 0; option < kTilingOptionCount; ++option) {
        // A string_view need not end in a null character, which the host's C call relies on, hence
        // the copy.
        const std::string label(tilingOptionLabel(option));
        // The option's position is also the property's index, so the host's option n is
        // kTilingOptions[n], the entry that tilingModeOfOption looks up. Counting up from 0 leaves
        // no gap in the list.
        properties.setString(kOfxParamPropChoiceOption, label.c_str(), static_cast<int>(option));
    }
    // The default of a choice is an index, here the first entry of kTilingOptions.
    properties.setInt(kOfxParamPropDefault, 0);
    properties.setInt(kOfxParamPropAnimates, 0);
    return kOfxStatOK;
}

// A plain number in percent, shown with one decimal as in the other host.
OfxStatus defineBlendBorders(const HostSuites& suites, OfxParamSetHandle params) {
    OfxPropertySetHandle handle = nullptr;
    if (const OfxStatus status = define(suites, params, kOfxParamTypeDouble, kBlendBordersParam,
                                        kBlendBordersLabel, handle)) {
        return status;
    }
    const PropertySet properties(*suites.property, handle);
    properties.setString(kOfxParamPropDoubleType, kOfxParamDoubleTypePlain);
    properties.setDouble(kOfxParamPropDefault, 0.0);
    properties.setDouble(kOfxParamPropMin, 0.0);
    properties.setDouble(kOfxParamPropMax, kBlendBordersMaxPercent);
    properties.setDouble(kOfxParamPropDisplayMin, 0.0);
    properties.setDouble(kOfxParamPropDisplayMax, kBlendBordersMaxPercent);
    properties.setDouble(kOfxParamPropIncrement, 1.0);
    properties.setInt(kOfxParamPropDigits, 1);
    return kOfxStatOK;
}

}  // namespace

OfxStatus defineParameters(const HostSuites& suites, OfxParamSetHandle params) {
    // Parameters defined before a failure stay defined; nothing here takes them back.
    for (const AmountParameter& amount : kAmountParameters) {
        if (const OfxStatus status = defineAmount(suites, params, amount)) return status;
    }
    if (const OfxStatus status = defineTiling(suites, params)) return status;
    return defineBlendBorders(suites, params);
}
