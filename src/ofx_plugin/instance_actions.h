// The instance's own state in the host's parameters: "Blend Borders" is enabled exactly when
// the "Tiling" mode has seams to soften, set when the instance is made and whenever "Tiling"
// changes. The plug-in keeps nothing of its own.
#pragma once

#include "host_suites.h"

OfxStatus createInstance(const HostSuites& suites, OfxImageEffectHandle instance);

// kOfxStatOK after a change of "Tiling"; kOfxStatReplyDefault for every other change.
OfxStatus instanceChanged(const HostSuites& suites, OfxImageEffectHandle instance,
                          OfxPropertySetHandle inArgs);
