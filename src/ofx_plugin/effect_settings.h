// The parameters' values as the render and the geometry use them, read from an instance at a
// time and held to their ranges, so that a damaged project cannot push them outside.
#pragma once

#include <optional>

#include "expansion_rules.h"
#include "host_suites.h"
#include "tiling_mode.h"

struct EffectSettings {
    TilingMode mode;
    ExpansionAmounts amounts;  // whole pixels at full resolution, 0 to kExpandMax
    double blendFraction;      // "Blend Borders", 0 to 1
};

// Nothing when the instance or one of its parameters cannot be had.
std::optional<EffectSettings> readEffectSettings(const HostSuites& suites,
                                                 OfxImageEffectHandle instance, OfxTime time);

// The current "Tiling" mode, for the parameters' own state; nothing as above.
std::optional<TilingMode> readTilingMode(const HostSuites& suites, OfxParamSetHandle params);

// An instance's parameter set, or nullptr.
OfxParamSetHandle paramSetOf(const HostSuites& suites, OfxImageEffectHandle instance);
