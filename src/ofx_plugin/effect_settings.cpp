/*
 * Turns the host's parameter values into the plain settings that the rest of the plug-in computes
 * with. readEffectSettings finds the instance's parameter set, reads six values at one time and
 * then limits or converts each; readTilingMode reads the mode alone, at its current value. Both
 * find a parameter by name through paramOf, and a failed lookup or read gives an empty result
 * instead of a default.
 */
#include "effect_settings.h"

#include <algorithm>
#include <cmath>

#include "ofx_param_names.h"
#include "tiling_options.h"

namespace {

OfxParamHandle paramOf(const HostSuites& suites, OfxParamSetHandle params, const char* name) {
    OfxParamHandle param = nullptr;
    if (suites.parameter->paramGetHandle(params, name, &param, nullptr) != kOfxStatOK) {
        return nullptr;
    }
    return param;
}

// The host writes an int for integer and choice parameters, a double for double ones.
template <typename Value>
std::optional<Value> valueAt(const HostSuites& suites, OfxParamSetHandle params, const char* name,
                             OfxTime time) {
    const OfxParamHandle param = paramOf(suites, params, name);
    if (param == nullptr) return std::nullopt;
    // The pointer goes through a variable argument list, so the compiler cannot check it. Reading
    // a double parameter with Value = int would let the host write eight bytes into four.
    Value value{};
    if (suites.parameter->paramGetValueAtTime(param, time, &value) != kOfxStatOK) {
        return std::nullopt;
    }
    return value;
}

A_long amountIn(int value) { return std::clamp(value, 0, kExpandMax); }

// NaN counts as no blending. The After Effects host keeps "Blend Borders" as a 16.16 fraction,
// so the fraction is held to the same steps of 1/65536: one value, one picture in both hosts.
double fractionOf(double percent) {
    // The negated test also catches NaN, for which `percent <= 0.0` would be false.
    if (!(percent > 0.0)) return 0.0;
    const double fraction = std::min(percent, kBlendBordersMaxPercent) / kBlendBordersMaxPercent;
    // A fraction of 0.3 is 19660.8 steps, becomes 19661 and comes back as about 0.300003. Anything
    // under half a step becomes 0, which is no blending.
    return std::round(fraction * 65536.0) / 65536.0;
}

}  // namespace

OfxParamSetHandle paramSetOf(const HostSuites& suites, OfxImageEffectHandle instance) {
    OfxParamSetHandle params = nullptr;
    if (suites.imageEffect->getParamSet(instance, &params) != kOfxStatOK) return nullptr;
    return params;
}

std::optional<EffectSettings> readEffectSettings(const HostSuites& suites,
                                                 OfxImageEffectHandle instance, OfxTime time) {
    const OfxParamSetHandle params = paramSetOf(suites, instance);
    if (params == nullptr) return std::nullopt;
    const auto option = valueAt<int>(suites, params, kTilingParam, time);
    const auto right = valueAt<int>(suites, params, kExpandRightParam, time);
    const auto left = valueAt<int>(suites, params, kExpandLeftParam, time);
    const auto down = valueAt<int>(suites, params, kExpandDownParam, time);
    const auto up = valueAt<int>(suites, params, kExpandUpParam, time);
    const auto blend = valueAt<double>(suites, params, kBlendBordersParam, time);
    // One missing value drops them all, so a render cannot mix real settings with made-up ones.
    if (!option || !right || !left || !down || !up || !blend) return std::nullopt;
    // The amounts are given by position, as right, left, down, up, and must follow the order of
    // the members of ExpansionAmounts.
    return EffectSettings{
        .mode = tilingModeOfOption(*option),
        .amounts = {amountIn(*right), amountIn(*left), amountIn(*down), amountIn(*up)},
        .blendFraction = fractionOf(*blend),
    };
}

std::optional<TilingMode> readTilingMode(const HostSuites& suites, OfxParamSetHandle params) {
    const OfxParamHandle param = paramOf(suites, params, kTilingParam);
    if (param == nullptr) return std::nullopt;
    int option = 0;
    if (suites.parameter->paramGetValue(param, &option) != kOfxStatOK) return std::nullopt;
    return tilingModeOfOption(option);
}
