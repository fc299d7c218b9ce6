// What the plug-in tells the host about itself: the effect as a whole (kOfxActionDescribe),
// then its clips and parameters for each context it is used in.
#pragma once

#include "host_suites.h"

OfxStatus describeEffect(const HostSuites& suites, OfxImageEffectHandle descriptor);

// For the Filter and the General context; any other is unsupported.
OfxStatus describeInContext(const HostSuites& suites, OfxImageEffectHandle descriptor,
                            OfxPropertySetHandle inArgs);
