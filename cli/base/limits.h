// The tool's limits, read by every room that checks a value against one. Those of the host and
// the effect are the module's own: the largest layer side (kMaxLayerSize, which inputs may not
// exceed) and the range of each "Expand" parameter (kMaxExpand).
#pragma once

#include "expand_range.h"
#include "host_limits.h"

namespace cli {

// The most threads a frame renders on, and so the most jobs of a run.
constexpr long kMaxThreads = 1024;

// The most frames one command renders, so that a mistyped range fails at once.
constexpr long kMaxFrames = 1000000;

}  // namespace cli
