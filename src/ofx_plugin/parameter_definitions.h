// The six parameters, defined for the host in the order the user sees them: the four amounts,
// "Tiling" and "Blend Borders", as in the other host.
#pragma once

#include "host_suites.h"

// The first failure of the host's paramDefine, or kOfxStatOK.
OfxStatus defineParameters(const HostSuites& suites, OfxParamSetHandle params);
