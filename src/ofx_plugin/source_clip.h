// The effect's one input, the "Source" clip: its handle, its region and its pixel aspect ratio,
// and the arguments of time and scale that the actions about it receive.
#pragma once

#include <optional>

#include "host_suites.h"

struct SourceClip {
    OfxImageClipHandle clip;
    double pixelAspect;  // 1 where the host does not say
};

// Nothing when the instance has no source clip or its aspect ratio is unusable.
std::optional<SourceClip> sourceClipOf(const HostSuites& suites, OfxImageEffectHandle instance);

// The source's region of definition in canonical coordinates; nothing when the host has none
// (an unconnected source).
std::optional<OfxRectD> sourceRegionOf(const HostSuites& suites, const SourceClip& source,
                                       OfxTime time);

// The action's time and render scale; 0 and (1, 1) where the host does not say.
OfxTime actionTime(const HostSuites& suites, OfxPropertySetHandle inArgs);
OfxPointD actionRenderScale(const HostSuites& suites, OfxPropertySetHandle inArgs);
